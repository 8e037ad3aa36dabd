// Level 10: the monkey's run past six obstacles, each cleared by the shot of its shape.

#include "action/Phase10_Removeshapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SettingPanel.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/skeleton.h"
#include "level_kit.h"

namespace {

using namespace level_kit;
using engine::Point;

constexpr const char* kIntro = "help the monkey to reach the destination and learn about the shapes.mp3";
constexpr const char* kFirstStep = "monkey is moving ahead .mp3";
constexpr const char* kFirstStop = "to remove the obstacles tap on the similer shape .mp3";
constexpr const char* kStop = "remove the obstacles.mp3";
constexpr const char* kTap = "tap button.mp3";
constexpr const char* kBlast = "shape shoot.mp3";
constexpr const char* kDone = "you did a great job .mp3";
constexpr const char* kPraise[] = {"amazing .mp3", "correct .mp3", "doing good .mp3", "doing great .mp3",
                                   "good .mp3",    "great .mp3",   "nice .mp3",       "smart .mp3"};
/// Where the child holds a finger: the sky over the road, off the panel and the hint.
constexpr Point kHoldAt{600, 600};
constexpr const char* kShapes[] = {"square", "oval", "rectangle", "triangle", "circle", "pentagon"};

/// What tells one shape's button and obstacle from another's, as the child sees them.
std::string shapeOfPicture(const std::string& file) {
  for (const char* shape : kShapes)
    if (file.rfind(std::string("Geo_Phase10_") + shape, 0) == 0) return shape;
  return {};
}

/// Level 10 from a driver's view: the world, the obstacles still standing, the buttons by
/// the shape they show, holding and lifting a finger.
class RunDriver : public LevelDriver {
 public:
  Phase10_Removeshapes* level() const { return runningLayer<Phase10_Removeshapes>(); }

  /// The scrolling layer: the level's child at z 7 that holds the road.
  engine::Layer* world() const {
    for (const auto& child : level()->children())
      if (auto* layer = dynamic_cast<engine::Layer*>(child.get()); layer && child->zOrder() == 7) return layer;
    return nullptr;
  }
  /// The obstacles of the road (tags 2001 up), blasted ones included, in road order.
  std::vector<engine::Sprite*> obstacles() const {
    std::vector<engine::Sprite*> found;
    for (int tag = 2001; engine::Node* node = world()->childByTag(tag); ++tag)
      found.push_back(dynamic_cast<engine::Sprite*>(node));
    return found;
  }
  /// The shape of the marker standing on obstacle.
  static std::string markerShape(const engine::Sprite& obstacle) {
    for (const auto& child : obstacle.children())
      if (auto* marker = dynamic_cast<engine::Sprite*>(child.get())) return shapeOfPicture(marker->fileName());
    return {};
  }
  /// The first obstacle still standing, or null.
  engine::Sprite* nextObstacle() const {
    for (engine::Sprite* o : obstacles())
      if (o->scaleX() != 0) return o;
    return nullptr;
  }
  /// The panel's button showing shape.
  engine::MenuItemSprite* buttonOf(const std::string& shape) const {
    for (auto* item : findAll<engine::MenuItemSprite>()) {
      auto* picture = dynamic_cast<engine::Sprite*>(item->normalImage());
      if (picture && shapeOfPicture(picture->fileName()) == shape) return item;
    }
    return nullptr;
  }
  /// The particle systems shown in the world so far.
  std::vector<engine::ParticleSystem*> blasts() const {
    std::vector<engine::ParticleSystem*> found;
    for (const auto& child : world()->children())
      if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get())) found.push_back(p);
    return found;
  }
  float worldX() const { return world()->positionX(); }
  /// Holds a finger until the world has not moved for half a second (at most limit
  /// seconds), then lifts it. Returns the seconds held.
  double holdUntilStopped(double limit = 30) {
    down(kHoldAt);
    double held = 0;
    float last = worldX();
    double still = 0;
    while (held < limit && still < 0.5) {
      frames(1);
      held += kFrame;
      still = worldX() == last ? still + kFrame : 0;
      last = worldX();
    }
    up(kHoldAt);
    return held;
  }
  static bool isPraise(const std::string& file) {
    for (const char* p : kPraise)
      if (file == p) return true;
    return false;
  }
};

/// With pictures of chosen sizes: the obstacles 160 x 240 (so a bullet at y 430 meets one at
/// y 347), the panel 1000 x 220, buttons and markers 90 x 90, the bullet 40 x 40.
class Level10Test : public ::testing::Test, public RunDriver {
 protected:
  Level10Test() {
    picture("Geo_Phase10_panel.png", 1000, 220);
    picture("Geo_Phase10_tree_stand.png", 160, 240);
    picture("Geo_Phase10_bullet.png", 40, 40);
    picture("Geo_Phase10_cloud.png", 200, 100);
    picture("Geo_Phase10_sun.png", 120, 120);
    picture("Geo_Phase10_ball.png", 150, 150);
    picture("Geo_Phase10_trees.png", 600, 200);
    picture("Phase10_Removeshapes_bg-ipad.png", 2048, 768);
    picture("Phase_2_hint.png", 100, 100);
    for (const char* shape : kShapes) {
      picture(std::string("Geo_Phase10_") + shape + "1Big.png", 90, 90);
      picture(std::string("Geo_Phase10_") + shape + "1.png", 90, 90);
      picture(std::string("Geo_Phase10_") + shape + ".png", 90, 90);
    }
    gearPanelPictures(*this);
    file("nv_monkey.json", skeletonFile({"ball_idel_eyeblink", "ball_right_rotation_eyeblink", "monkey_jump_eyeblink",
                                         "monkey_play", "monkey_idel_eyeblink"}));
    file("Blast.plist", particleFile("blast_dot.png"));
    picture("blast_dot.png", 4, 4);
    standInParticles();
  }

  /// Starts the level as the chooser leaves it when level 10 is the highest unlocked one.
  Phase10_Removeshapes* bootLevel() { return startLevel<Phase10_Removeshapes>(10, 10); }
  /// Boots and waits out the intro, so holds and buttons are taken.
  Phase10_Removeshapes* bootReady() {
    bootLevel();
    advance(4.1);
    return level();
  }
  /// Presses the button of shape; true when the game took it (a bullet flies).
  bool press(const std::string& shape) {
    engine::Sprite* before = level()->bullet();
    tap(buttonOf(shape));
    return level()->bullet() != before;
  }
};

// Build ---------------------------------------------------------------------------------------

TEST_F(Level10Test, BuildLaysOutTheRoadAndItsObstaclesInOrder) {
  Phase10_Removeshapes* l = bootLevel();
  ASSERT_NE(l, nullptr);
  engine::Layer* w = world();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->position(), (Point{0, 0}));
  const struct {
    const char* marker;
    float x;
  } road[] = {{"Geo_Phase10_square1Big.png", 839},    {"Geo_Phase10_oval1Big.png", 1863},
              {"Geo_Phase10_rectangle1Big.png", 2887}, {"Geo_Phase10_triangle1Big.png", 3911},
              {"Geo_Phase10_circle1Big.png", 4935},    {"Geo_Phase10_pentagon1Big.png", 5959}};
  const std::vector<engine::Sprite*> found = obstacles();
  ASSERT_EQ(found.size(), 6u);
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(road[k].marker);
    engine::Sprite* o = found[k];
    EXPECT_EQ(o->fileName(), "Geo_Phase10_tree_stand.png");
    EXPECT_EQ(o->tag(), 2001 + static_cast<int>(k));
    EXPECT_EQ(o->position(), (Point{road[k].x, 347}));
    EXPECT_EQ(o->zOrder(), 17);
    ASSERT_EQ(o->childrenCount(), 1u);
    auto* marker = dynamic_cast<engine::Sprite*>(o->children()[0].get());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->fileName(), road[k].marker);
    EXPECT_EQ(marker->position(), (Point{0.55f * 160, 240 + 30}));
    EXPECT_EQ(marker->zOrder(), 37);
  }
  const struct {
    const char* shape;
    const char* picture;
    int tag;
    Point at;
  } buttons[] = {{"triangle", "Geo_Phase10_triangle1Big.png", 101, {137, 188}},
                 {"square", "Geo_Phase10_square1.png", 102, {280, 188}},
                 {"circle", "Geo_Phase10_circle1.png", 103, {411, 188}},
                 {"rectangle", "Geo_Phase10_rectangle1.png", 104, {552, 188}},
                 {"pentagon", "Geo_Phase10_pentagon1.png", 105, {705, 185}},
                 {"oval", "Geo_Phase10_oval1.png", 106, {852, 188}}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.shape);
    engine::MenuItemSprite* item = buttonOf(b.shape);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(item->normalImage())->fileName(), b.picture);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(item->selectedImage())->fileName(), b.picture);
    EXPECT_EQ(item->tag(), b.tag);
    EXPECT_EQ(item->position(), b.at);
    auto* menu = dynamic_cast<engine::Menu*>(item->parent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->childrenCount(), 1u) << "each button in a menu of its own";
    EXPECT_EQ(menu->position(), (Point{0, 0}));
    EXPECT_EQ(menu->zOrder(), 25);
    EXPECT_EQ(menu->parent(), l);
    EXPECT_FALSE(menu->isEnabled()) << "disabled while the intro plays";
  }
  EXPECT_EQ(l->panel()->zOrder(), 21);
  EXPECT_EQ(l->panel()->position(), (Point{506, 182}));
  EXPECT_FLOAT_EQ(l->panel()->scaleX(), 0.9f);
  engine::SkeletonAnimation* monkey = l->monkey();
  EXPECT_EQ(monkey->parent(), w);
  EXPECT_EQ(monkey->position(), (Point{128, 429}));
  EXPECT_FLOAT_EQ(monkey->scaleX(), -0.7f);
  EXPECT_FLOAT_EQ(monkey->scaleY(), 0.7f);
  EXPECT_EQ(monkey->zOrder(), 56);
  EXPECT_FLOAT_EQ(monkey->timeScale(), 0.5f);
  EXPECT_EQ(monkey->currentAnimationName(), "ball_idel_eyeblink");
  EXPECT_TRUE(monkey->current()->loop);
  auto* ball = dynamic_cast<engine::Sprite*>(findByPicture("Geo_Phase10_ball.png"));
  ASSERT_NE(ball, nullptr);
  EXPECT_FALSE(ball->isVisible());
  EXPECT_EQ(ball->position(), (Point{128, 407}));
  int backgrounds = 0;
  for (const auto& child : w->children())
    if (auto* s = dynamic_cast<engine::Sprite*>(child.get()); s && s->fileName() == "Phase10_Removeshapes_bg-ipad.png") {
      EXPECT_EQ(s->position(), (Point{1024.0f + 2048.0f * static_cast<float>(backgrounds), 384}));
      ++backgrounds;
    }
  EXPECT_EQ(backgrounds, 4);
  ASSERT_NE(ph10_settingBtns, nullptr);
  EXPECT_EQ(ph10_settingBtns->parent(), l);
  EXPECT_EQ(ph10_settingBtns->zOrder(), 505);
  EXPECT_EQ(l->celebration()->zOrder(), 100);
  engine::Node* hint = l->hintButton();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->zOrder(), 100);
  EXPECT_EQ(hint->position(), (Point{80, 700}));
}

TEST_F(Level10Test, IntroKeepsTouchesOffForFourSecondsAndTheHintBusyForThree) {
  Phase10_Removeshapes* l = bootLevel();
  EXPECT_EQ(soundsSince(0), std::vector<std::string>{kIntro});
  EXPECT_FALSE(l->isTouchEnabled());
  down(kHoldAt);
  up(kHoldAt);
  EXPECT_EQ(l->worldOffset(), -50) << "a hold during the intro";
  advance(3.0);
  EXPECT_EQ(l->hintButton()->numberOfRunningActions(), 0u) << "the hint's guard lasts 3.0 s";
  EXPECT_FALSE(l->isTouchEnabled());
  frames(framesOf(1.0) - 4);
  EXPECT_FALSE(l->isTouchEnabled());
  frames(3);
  EXPECT_TRUE(l->isTouchEnabled());
  for (const char* shape : kShapes) EXPECT_TRUE(dynamic_cast<engine::Menu*>(buttonOf(shape)->parent())->isEnabled());

  const size_t mark = audio().mark();
  down(80, 700);  // the hint button: its voice, no stop of the others, no step
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kStop});
  EXPECT_TRUE(audio().callsSince(mark).size() == 1) << "the hint stops no effects";
  EXPECT_EQ(l->hintButton()->numberOfRunningActions(), 2u) << "its guard and its jelly press";
  up(80, 700);
  EXPECT_EQ(l->worldOffset(), -50);
}

// The run -------------------------------------------------------------------------------------

TEST_F(Level10Test, HoldRollsTheWorldInStepsThatKeepTheMonkeyInPlace) {
  Phase10_Removeshapes* l = bootReady();
  engine::SkeletonAnimation* monkey = l->monkey();
  const size_t mark = audio().mark();
  down(kHoldAt);
  EXPECT_EQ(l->worldOffset(), -100) << "one step at once";
  EXPECT_EQ(monkey->currentAnimationName(), "ball_right_rotation_eyeblink");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kFirstStep});
  up(kHoldAt);
  EXPECT_EQ(monkey->currentAnimationName(), "ball_idel_eyeblink");
  frames(framesOf(0.2));
  // One step: the world 50 to the left in 0.2 s, the monkey, its ball and the sun 50 to the
  // right in it, so they stay where they are on the screen.
  EXPECT_NEAR(worldX(), -50, 1e-3);
  EXPECT_NEAR(monkey->positionX(), 178, 1e-3);
  EXPECT_NEAR(findByPicture("Geo_Phase10_ball.png")->positionX(), 178, 1e-3);
  EXPECT_NEAR(findByPicture("Geo_Phase10_sun.png")->positionX(), 825, 1e-3);
  EXPECT_EQ(l->worldOffset(), -100);

  // Held, another step every 0.17 s (a timer runs in the first frame at or past its time).
  advance(1.0);
  down(kHoldAt);
  const int before = l->worldOffset();
  frames(framesOf(1.0));
  const int steps = (before - l->worldOffset()) / 50;
  EXPECT_GE(steps, 5);
  EXPECT_LE(steps, 6);
  up(kHoldAt);
  EXPECT_EQ(monkey->currentAnimationName(), "ball_idel_eyeblink");
  const int stopped = l->worldOffset();
  advance(1.0);
  EXPECT_EQ(l->worldOffset(), stopped) << "lifting the finger stops the run";
  EXPECT_NEAR(monkey->positionX() + worldX(), 128, 1e-3);
  EXPECT_EQ(played(kFirstStep, mark), 1) << "said on the first step of the level only";
  down(kHoldAt);
  up(kHoldAt);
  EXPECT_EQ(played(kFirstStep, mark), 1);
}

TEST_F(Level10Test, HoldDoesNotStartTheRunWhenBlocked) {
  const struct {
    const char* name;
    std::function<void(Level10Test&)> before;  // what happens just before the hold
    Point at;
  } cases[] = {
      {"on the hint button", [](Level10Test&) {}, {80, 700}},
      {"on the panel", [](Level10Test&) {}, {60, 100}},
      {"0.7 s after the last hold began",
       [](Level10Test& t) {
         t.down(kHoldAt);
         t.up(kHoldAt);
         t.advance(0.5);  // the step gate is set again, the hold lock is not
       },
       kHoldAt},
      {"2.0 s after a button press",
       [](Level10Test& t) {
         t.tap(t.buttonOf("oval"));  // refused, yet it locks
         t.advance(1.8);
       },
       kHoldAt},
      {"0.21 s after the last step",
       [](Level10Test& t) {
         t.level()->moveContain();
         t.frames(5);
       },
       kHoldAt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Phase10_Removeshapes* l = bootReady();
    c.before(*this);
    const int offset = l->worldOffset();
    down(c.at);
    frames(framesOf(0.5));
    EXPECT_EQ(l->worldOffset(), offset) << "the world moved";
    up(c.at);
  }
}

TEST_F(Level10Test, RunWaitsAtEachObstacleSpeakingOnceUntilItsShapeIsFired) {
  Phase10_Removeshapes* l = bootReady();
  const struct {
    float worldX;
    int offset;
    const char* voice;
  } stops[] = {{-500, -550, kFirstStop}, {-1500, -1550, kStop}, {-2550, -2600, kStop},
               {-3550, -3600, kStop},    {-4550, -4600, kStop}, {-5550, -5600, kStop}};
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(kShapes[k]);
    size_t mark = audio().mark();
    holdUntilStopped();
    EXPECT_NEAR(worldX(), stops[k].worldX, 1e-3);
    EXPECT_EQ(l->worldOffset(), stops[k].offset) << "the world's place minus 50, inside the window";
    EXPECT_EQ(played(stops[k].voice, mark), 1);
    advance(1.0);
    mark = audio().mark();
    holdUntilStopped(2);
    EXPECT_EQ(l->worldOffset(), stops[k].offset);
    EXPECT_TRUE(soundsSince(mark).empty()) << "a second wait at a stop is silent";
    if (k == 5) break;  // the pentagon's shot ends the level
    ASSERT_TRUE(press(kShapes[k]));
    advance(2.1);  // the shot flies, the click lock ends
  }
}

TEST_F(Level10Test, EachButtonIsFirstTakenAtTheTopOfItsWindow) {
  // Walking the road by the level's own steps, the button of the next obstacle is pressed
  // at every offset: refused down to the top of its window, taken there.
  Phase10_Removeshapes* l = bootReady();
  const struct {
    const char* shape;
    int firstTaken;
  } windows[] = {{"square", -50}, {"oval", -950}, {"rectangle", -1950},
                 {"triangle", -3000}, {"circle", -4000}, {"pentagon", -5000}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.shape);
    int takenAt = 0;
    for (int i = 0; i < 40 && takenAt == 0; ++i) {
      const int offset = l->worldOffset();
      const size_t mark = audio().mark();
      if (press(w.shape)) {
        takenAt = offset;
        EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTap});
      } else {
        EXPECT_TRUE(soundsSince(mark).empty()) << "a refused press is silent";
        l->moveContain();
      }
    }
    EXPECT_EQ(takenAt, w.firstTaken);
    EXPECT_TRUE(l->isFired(l->shotKind()));
    const size_t mark = audio().mark();
    EXPECT_FALSE(press(w.shape)) << "a second press of a fired shape";
    EXPECT_TRUE(soundsSince(mark).empty());
  }
}

TEST_F(Level10Test, SquareFiredAtTheStartLetsTheRunPassItsObstacle) {
  Phase10_Removeshapes* l = bootReady();
  ASSERT_TRUE(press("square"));
  advance(2.1);
  const size_t mark = audio().mark();
  holdUntilStopped();
  EXPECT_EQ(l->worldOffset(), -1550) << "the run went on to the oval's stop";
  EXPECT_EQ(played(kFirstStop, mark), 0) << "no wait at the square";
  EXPECT_EQ(played(kStop, mark), 1);
}

// Shots ---------------------------------------------------------------------------------------

TEST_F(Level10Test, AcceptedPressShootsABulletThatBlastsItsObstacle) {
  Phase10_Removeshapes* l = bootReady();
  holdUntilStopped();
  ASSERT_EQ(l->worldOffset(), -550);
  engine::Sprite* obstacle = nextObstacle();
  ASSERT_EQ(markerShape(*obstacle), "square");
  engine::MenuItemSprite* button = buttonOf("square");

  size_t mark = audio().mark();
  tap(button);
  EXPECT_TRUE(l->clickLock());
  engine::Sprite* bullet = l->bullet();
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->fileName(), "Geo_Phase10_bullet.png");
  EXPECT_EQ(bullet->parent(), world());
  EXPECT_EQ(bullet->tag(), 1111);
  EXPECT_EQ(bullet->zOrder(), 700);
  EXPECT_TRUE(logContains("oK:) 1"));
  // It flies from world x 0 to 1024 in 2.0 s at y 430: it meets the obstacle (160 wide at
  // 839) when its right edge reaches 759, at 759 - 20 = 739 points of its way.
  const double hitAt = 739.0 / 1024.0 * 2.0;
  int frame = 0;  // a menu item acts on the lift: the bullet flies from the next frame on
  while (obstacle->scaleX() != 0 && frame < 200) {
    frames(1);
    ++frame;
  }
  EXPECT_NEAR(frame * kFrame, hitAt, 2 * kFrame);
  EXPECT_NEAR(bullet->positionY(), 430, 1e-3);
  EXPECT_EQ(bullet->opacity(), 0);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTap, kBlast}));
  const std::vector<engine::ParticleSystem*> shown = blasts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->textureFileName(), "blast_dot.png");
  EXPECT_EQ(shown[0]->position(), (Point{839 - 30, 347 + 100}));
  EXPECT_EQ(shown[0]->zOrder(), 8888);
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(button->normalImage())->fileName(), "Geo_Phase10_square.png");
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(button->selectedImage())->fileName(), "Geo_Phase10_square.png");
  frames(framesOf(0.2));
  EXPECT_NEAR(button->scaleX(), 2.0f, 1e-4) << "the button pops";
  const std::vector<std::string> sounds = soundsSince(mark);
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_TRUE(isPraise(sounds[2])) << sounds[2] << ", 0.2 s after the blast";
  frames(framesOf(0.2));
  EXPECT_NEAR(button->scaleX(), 1.0f, 1e-4);
  EXPECT_FALSE(l->isScheduled(&Phase10_Removeshapes::checkIntersect));

  // The run goes on past the blasted obstacle once the click lock is over.
  advance(1.0);
  EXPECT_FALSE(l->clickLock());
  holdUntilStopped();
  EXPECT_EQ(l->worldOffset(), -1550);
}

TEST_F(Level10Test, PraiseFollowsTheDrawMaskedWithSeven) {
  Phase10_Removeshapes* l = bootReady();
  for (int draw : {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 2147483647}) {
    SCOPED_TRACE(draw);
    EXPECT_EQ(soundsOfPick(draw, [&] { l->randomSnd(); }), std::vector<std::string>{kPraise[draw & 7]})
        << "effects playing go on";
  }
}

TEST_F(Level10Test, PentagonBlastRollsTheMonkeyToTheGoalAndEndsTheLevel) {
  Phase10_Removeshapes* l = bootReady();
  for (const char* shape : {"square", "oval", "rectangle", "triangle", "circle"}) {
    holdUntilStopped();
    ASSERT_TRUE(press(shape)) << shape;
    advance(2.1);
  }
  holdUntilStopped();
  ASSERT_EQ(l->worldOffset(), -5600);
  engine::Sprite* pentagon = nextObstacle();
  ASSERT_EQ(markerShape(*pentagon), "pentagon");
  ASSERT_TRUE(press("pentagon"));
  const size_t mark = audio().mark();
  ASSERT_TRUE(framesUntil([&] { return pentagon->scaleX() == 0; }, 150)) << "the shot did not blast the pentagon";
  const double hit = now();
  EXPECT_FALSE(l->isTouchEnabled());
  EXPECT_FALSE(l->stepGate());
  down(kHoldAt);
  up(kHoldAt);
  EXPECT_EQ(l->worldOffset(), -5600) << "the run is frozen";

  advance(1.3);
  EXPECT_NEAR(l->monkey()->positionX(), 6130, 1e-3) << "rolled to the goal";
  advanceTo(hit + 1.32 + 2 * kFrame);
  EXPECT_EQ(l->monkey()->currentAnimationName(), "monkey_jump_eyeblink");
  EXPECT_EQ(l->monkey()->position(), (Point{6130, 279}));
  EXPECT_EQ(worldX(), -5959);
  EXPECT_EQ(played(kDone, mark), 1);
  expectUnlockStep(10, 10);
  EXPECT_EQ(doneParticles(), 0);
  advanceTo(hit + 2.32 + 2 * kFrame);
  EXPECT_EQ(doneParticles(), 1);
  EXPECT_EQ(played(kDoneSound, mark), 1);
  expectChooserAt(hit + 3.32, "3.32 s after the last blast");
}

TEST_F(Level10Test, BackKeyStopsTheVoicesAndShowsTheChooser) {
  bootLevel();
  expectBackToTheChooser();
  EXPECT_EQ(LevelNo1, 10) << "leaving unlocks nothing";
}

// Play-through ----------------------------------------------------------------------------

/// From the chooser to the chooser with the asset pack, as a child plays: hold until the
/// road stops, tap the button of the shape on the obstacle ahead, wait for the blast.
class Level10PlayThrough : public ::testing::TestWithParam<bool>, public RunDriver {
 protected:
  Level10PlayThrough() { useThePack(); }
};

TEST_P(Level10PlayThrough, FromTheChooserPastSixObstaclesBackToTheChooser) {
  const int highest = GetParam() ? 11 : 10;
  ASSERT_NE(startFromChooser<Phase10_Removeshapes>(10, highest), nullptr) << "the level did not start";
  size_t mark = tapMark();
  EXPECT_EQ(played(kIntro, mark), 1);
  advance(4.1);

  double lastHit = 0;
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("obstacle " + std::to_string(k + 1));
    mark = audio().mark();
    holdUntilStopped();
    engine::Sprite* ahead = nextObstacle();
    ASSERT_NE(ahead, nullptr);
    const std::string shape = markerShape(*ahead);
    EXPECT_EQ(shape, kShapes[k]) << "the road's order";
    EXPECT_EQ(played(k == 0 ? kFirstStop : kStop, mark), 1);
    // The obstacle stands on the screen, ahead of the monkey.
    const float screenX = ahead->positionX() + worldX();
    EXPECT_GT(screenX, 200);
    EXPECT_LT(screenX, 1024);

    mark = audio().mark();
    tap(buttonOf(shape));
    ASSERT_TRUE(framesUntil([&] { return ahead->scaleX() == 0; }, 150)) << "the shot did not blast the obstacle";
    lastHit = now();
    frames(framesOf(0.2) + 1);
    const std::vector<std::string> sounds = soundsSince(mark);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], kTap);
    EXPECT_EQ(sounds[1], kBlast);
    EXPECT_TRUE(isPraise(sounds[2])) << sounds[2];
    EXPECT_EQ(blasts().size(), static_cast<size_t>(k + 1));
    if (k < 5) advance(2.0);
  }

  advanceTo(lastHit + 1.32 + 2 * kFrame);
  EXPECT_EQ(played(kDone), 1);
  expectUnlockStep(10, highest);
  advanceTo(lastHit + 2.32 + 2 * kFrame);
  EXPECT_EQ(doneParticles(), 1);
  EXPECT_EQ(played(kDoneSound), 1);
  expectChooserAt(lastHit + 3.32, "3.32 s after the last blast");
  expectNothingMissing();
}

INSTANTIATE_TEST_SUITE_P(Level10, Level10PlayThrough, ::testing::Bool(), replayOrFirstFinish);

}  // namespace
