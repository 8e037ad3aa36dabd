/*
 * Checks the test driver that boots a scene or an application, feeds it fingers, keys and frames,
 * and lets a test look at the outcome. Scripted touches reach the menu first, and what it does not
 * swallow lands in a board layer that writes down what it hears. The fixture builds its scene
 * completely before booting it, and its tests compare positions, event counts and node lookups
 * with that scene. The remaining tests make a driver by hand or boot an application, to check that
 * state does not leak between drivers and that sound, bridge, HTTP, settings and log traffic is
 * recorded.
 */
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/application.h"
#include "engine/node/label.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/file_system.h"
#include "engine/services/fonts.h"
#include "engine/services/http_client.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"
#include "support/http_test_server.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Holds plain values copied out of the touches, so a record does not depend on the Touch objects
// after the event.
struct Heard {
  TouchPhase phase;
  std::vector<int> ids;
  Point at;  // of the first touch
};

// Hears the touches no menu swallowed, and the back key.
class Board : public Layer {
 public:
  bool init() override {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
  }
  void touchesBegan(const std::vector<Touch*>& t) override { hear(TouchPhase::Began, t); }
  void touchesMoved(const std::vector<Touch*>& t) override { hear(TouchPhase::Moved, t); }
  void touchesEnded(const std::vector<Touch*>& t) override { hear(TouchPhase::Ended, t); }
  void touchesCancelled(const std::vector<Touch*>& t) override { hear(TouchPhase::Cancelled, t); }
  void keyBackClicked() override { ++backs; }

  int count(TouchPhase phase) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Heard& h : heard) n += h.phase == phase;
    return n;
  }

  std::vector<Heard> heard;
  int backs = 0;

 private:
  void hear(TouchPhase phase, const std::vector<Touch*>& touches) {
    // Needs at least one touch, since the position comes from front(). A second finger in the same
    // event leaves only its id.
    Heard h{phase, {}, touches.front()->location()};
    for (const Touch* t : touches) h.ids.push_back(t->id());
    heard.push_back(h);
  }
};

constexpr int kStarTag = 7;

// A board with a picture button off the centre (so a y left unflipped misses it), a star
// and a title.
class DriverScene : public DriverTest {
 protected:
  void SetUp() override {
    // The pictures come before the sprites that name them, because a name without a picture yields
    // a placeholder texture.
    picture("button.png", 120, 60);
    picture("button_down.png", 120, 60);
    picture("star.png", 40, 40);
    auto scene = Scene::create();
    board = createNode<Board>();
    scene->addChild(board);
    button = MenuItemSprite::create(Sprite::create("button.png"), Sprite::create("button_down.png"),
                                    [this](MenuItem*) { ++pressed; });
    // Relative to the menu, whose origin is the design centre (512, 384), so the button's centre
    // ends up at (712, 484).
    button->setPosition(200, 100);
    board->addChild(Menu::create(button));
    star = Sprite::create("star.png");
    star->setPosition(100, 600);
    board->addChild(star, 0, kStarTag);
    title = Label::create("Shapes", "missing-font", 40);
    title->setPosition(512, 700);
    board->addChild(title);
    // Boots last, when the tree is complete and the members point at its nodes.
    boot(scene);
  }

  RefPtr<Board> board;
  RefPtr<MenuItemSprite> button;
  RefPtr<Sprite> star;
  RefPtr<Label> title;
  int pressed = 0;
};

TEST_F(DriverScene, TapOnAPictureButtonRunsItsCallbackAndTheMenuSwallowsIt) {
  Node* found = findByPicture("button.png");
  ASSERT_EQ(found, button.get()) << "the item, not its own picture, is what a finger taps";
  // With a design height of 768, an unflipped y would be 768 - 484 = 284, far outside the
  // 60-point-high button.
  EXPECT_EQ(centreOf(*found), (Point{712, 484}));

  tap(found);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(board->heard.empty());

  // A tap on empty space leaves the callback count alone and reaches the board as two events,
  // Began and Ended.
  tap(100, 100);
  EXPECT_EQ(pressed, 1);
  ASSERT_EQ(board->heard.size(), 2u);
  EXPECT_EQ(board->heard[0].at, (Point{100, 100}));
}

TEST_F(DriverScene, DragSendsOneMoveAFrameAlongThePathInDesignPoints) {
  const double start = now();
  // Half a second at 60 frames a second gives 30 moves; with Began and Ended that makes 32 events.
  // The path is 200 + 200 points long, so move 15 is 200 points in, exactly at the corner. Index 0
  // is Began, which makes heard[15] the 15th move.
  drag({{100, 100}, {300, 100}, {300, 300}}, 0.5);

  ASSERT_EQ(board->heard.size(), 32u);
  EXPECT_EQ(board->heard.front().phase, TouchPhase::Began);
  EXPECT_EQ(board->heard.front().at, (Point{100, 100}));
  EXPECT_EQ(board->count(TouchPhase::Moved), 30);
  EXPECT_EQ(board->heard[15].at, (Point{300, 100})) << "halfway along the path is its corner";
  EXPECT_EQ(board->heard[30].at, (Point{300, 300}));
  EXPECT_EQ(board->heard.back().phase, TouchPhase::Ended);
  EXPECT_EQ(board->heard.back().at, (Point{300, 300}));
  // Began and Ended take a frame each as well, hence 32 frames and not 30.
  EXPECT_NEAR(now() - start, 32.0 / 60.0, 1e-9);
}

TEST_F(DriverScene, SecondFingerAndCancelArriveAsTheDeviceSendsThem) {
  down(100, 100);
  down(200, 200, 1);
  move(250, 250, 1);
  // Takes no finger id: one event carries both fingers, and the dispatcher is left tracking none.
  cancel();

  ASSERT_EQ(board->heard.size(), 4u);
  EXPECT_EQ(board->heard[1].ids, std::vector<int>{1});
  EXPECT_EQ(board->heard[3].phase, TouchPhase::Cancelled);
  EXPECT_EQ(board->heard[3].ids, (std::vector<int>{0, 1}));
  EXPECT_EQ(Director::instance().touchDispatcher().activeTouchCount(), 0u);
}

TEST_F(DriverScene, FindsNodesByTypeTagPictureAndTextInDrawOrder) {
  EXPECT_EQ(runningLayer<Board>(), board.get());
  EXPECT_EQ(runningLayer<Menu>(), nullptr) << "the menu is not a child of the scene";
  EXPECT_EQ(find<Layer>(), board.get()) << "a parent comes before its children";
  // The button's normal and pressed pictures are sprites too and come before the star, because the
  // menu was added to the board first.
  const std::vector<Sprite*> sprites = findAll<Sprite>();
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[2], star.get());
  EXPECT_EQ(findByTag(kStarTag), star.get());
  EXPECT_EQ(findByPicture("star.png"), star.get());
  EXPECT_EQ(findByPicture("moon.png"), nullptr);
  EXPECT_EQ(findLabel("Shapes"), title.get());
  EXPECT_EQ(findLabel("shapes"), nullptr);
  EXPECT_NE(title->contentSize(), estimateTextSize(40, "Shapes"))
      << "labels are measured with the real font";
}

TEST(GameDriver, EachDriverStartsFromAnEmptyStoreInAFolderOfItsOwn) {
  static int resets = 0;
  // A global reset stays registered beyond one driver, so the static initialiser adds it only once
  // per process, even if the test is repeated. The comma expression makes the value true.
  static const bool registered = (GameDriver::addGlobalReset([] { ++resets; }), true);
  ASSERT_TRUE(registered);
  // Compared by difference, since the static count carries over when the test runs again in one
  // process.
  const int before = resets;
  std::string first;
  {
    GameDriver driver;
    EXPECT_EQ(resets, before + 1);
    first = driver.writableFolder();
    driver.settings().setInt("LevelNo", 5);
    ASSERT_TRUE(driver.settings().flush());
    ASSERT_TRUE(fs::exists(driver.settings().filePath()));
    driver.picture("star.png", 40, 40);
    // Moves the clock off zero, so that the check of now() on the second driver proves a fresh
    // start.
    driver.advance(1);
  }
  // The first driver ended with its block and took its folder, including the flushed settings
  // file, with it.
  EXPECT_FALSE(fs::exists(first));

  GameDriver driver;
  EXPECT_EQ(resets, before + 2);
  EXPECT_NE(driver.writableFolder(), first);
  EXPECT_TRUE(fs::is_directory(driver.writableFolder()));
  EXPECT_EQ(driver.settings().folder(), driver.writableFolder());
  // The file system reports the folder with a trailing slash, the settings without one.
  EXPECT_EQ(Director::instance().fileSystem().writableFolder(), driver.writableFolder() + "/");
  EXPECT_EQ(driver.settings().getInt("LevelNo", -1), -1);
  EXPECT_TRUE(driver.settingsWrites().empty());
  // The first driver's star.png must not be found here, neither on disk nor in the texture cache.
  EXPECT_TRUE(Director::instance().textureCache().addImage("star.png")->isPlaceholder());
  EXPECT_EQ(driver.now(), 0);
}

// Stands in for the game's delegate: its first scene is a board.
class TestApp : public Application {
 public:
  bool launch() override {
    board = createNode<Board>();
    auto scene = Scene::create();
    scene->addChild(board);
    Director::instance().runWithScene(scene);
    return true;
  }
  void didEnterBackground() override { lifecycle.push_back("background"); }
  void willEnterForeground() override { lifecycle.push_back("foreground"); }

  RefPtr<Board> board;
  std::vector<std::string> lifecycle;
};

TEST_F(DriverTest, BackKeyReachesTheLayersAndLifecycleTheApplication) {
  auto owned = std::make_unique<TestApp>();
  // Taken before ownership moves into bootApp(), so the test can still read what the application
  // recorded. Its board is null until launch() has run.
  TestApp* app = owned.get();
  ASSERT_TRUE(bootApp(std::move(owned)));
  EXPECT_EQ(runningLayer<Board>(), app->board.get());

  back();
  background();
  foreground();
  EXPECT_EQ(app->board->backs, 1);
  EXPECT_EQ(app->lifecycle, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DriverTest, RecordsAudioBridgeHttpSettingsAndLog) {
  Director& d = Director::instance();
  d.audio().playEffect("pop.mp3");
  // Effects played before the mark, here pop.mp3, are left out of effectsPlayedSince().
  const auto mark = audio().mark();
  d.audio().playEffect("star.mp3");
  d.audio().setBackgroundMusicVolume(0.2f);
  EXPECT_EQ(audio().effectsPlayedSince(mark), std::vector<std::string>{"star.mp3"});
  EXPECT_FLOAT_EQ(musicVolume(), 0.2f);
  EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);

  d.javaBridge().callStatic("org/tovimarel/app/AppActivity", "showMore", "()V");
  EXPECT_EQ(bridgeCallsTo("showMore"), 1);
  EXPECT_EQ(bridgeCalls().size(), 1u);

  settings().setBool("sound", true);
  ASSERT_EQ(settingsWrites().size(), 1u);
  EXPECT_EQ(settingsWrites()[0].key, "sound");
  EXPECT_EQ(settingsWrites()[0].value, "true");

  HttpTestServer server;
  ASSERT_TRUE(server.ok());
  long status = 0;
  // The callback writes to a local, so finishHttp() has to run it before status is read below.
  d.http().send({HttpMethod::Get, server.url("/collect?v=1"), "hit", nullptr,
                 [&status](const HttpResponse& r) { status = r.statusCode; }});
  EXPECT_TRUE(finishHttp());
  EXPECT_EQ(httpRequests(), std::vector<std::string>{server.url("/collect?v=1")});
  EXPECT_EQ(status, 200);

  log("a line for %s", "the driver");
  EXPECT_TRUE(logContains("a line for the driver"));
}

}  // namespace
}  // namespace engine::test
