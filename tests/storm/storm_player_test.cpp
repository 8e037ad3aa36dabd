// The storm's watch over the game: each kind of fault it must report, the way into every
// level from wherever the game is, and that a list plays the same every time.

#include "storm_player.h"

#include <gtest/gtest.h>

#include <time.h>

#include <string>
#include <vector>

#include "LevelFrame.h"
#include "LevelScreen.h"
#include "screen_probe.h"
#include "storm.h"
#include "failure_report.h"
#include "storm_game.h"
#include "engine/time/director.h"

namespace storm {
namespace {

// A level whose back key does nothing.
class DeafLevel : public LevelLayer {
 public:
  DeafLevel() : LevelLayer(4) {}
  bool init() override {
    if (!LevelLayer::init()) return false;
    finishBuild();
    return true;
  }
  // Swallows the key, so the level is still the current screen after a back event.
  void keyBackClicked() override {}
};

// A level whose every frame after the first second takes 80 ms of processor time.
class SlowLevel : public LevelLayer {
 public:
  SlowLevel() : LevelLayer(4) {}
  bool init() override {
    if (!LevelLayer::init()) return false;
    scheduleUpdate();
    return true;
  }
  // Spins on the thread's processor clock instead of sleeping, because a sleep uses no processor
  // time. Time in which the thread is not running does not count towards the 80 ms either.
  void update(float dt) override {
    age_ += dt;
    // The quiet first second lets a test see good frames before the slow ones begin.
    if (age_ < 1) return;
    timespec start{}, now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    while ((now.tv_sec - start.tv_sec) * 1e3 + (now.tv_nsec - start.tv_nsec) / 1e6 < 80);
  }

 private:
  float age_ = 0;
};

// Tests of anything but the frame budget allow frames of any length: a sanitizer build on a
// loaded machine may take more than 50 ms for a scene's build.
constexpr PlayerOptions kAnyFrame{1e9, 2};

class StormPlayerTest : public ::testing::Test {
 protected:
  StormPlayerTest() : game_(GameOptions{}), player_(game_, kAnyFrame) {}

  // The frame goes through player_, so its checks already see the new scene when this returns. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void launchAndShow(engine::RefPtr<engine::Scene> scene) {
    ASSERT_TRUE(game_.launch());
    engine::Director::instance().replaceScene(std::move(scene));
    player_.runFrames(1);
  }

  // Must stay declared before player_, which is built on it and has to be destroyed first.
  StormGame game_;
  StormPlayer player_;
};

TEST_F(StormPlayerTest, ABackKeyThatDoesNotLeaveALevelIsAFailure) {
  launchAndShow(makeLevelScene<DeafLevel>());
  ASSERT_EQ(currentScreen().name(), "level 4");
  player_.play(Event::wait(10));
  EXPECT_FALSE(player_.failed());
  // The key alone is not yet the failure; the player needs the frames of the next wait to see that
  // the level stays.
  player_.play(Event::simple(EventKind::Back));
  player_.play(Event::wait(10));
  ASSERT_TRUE(player_.failed());
  EXPECT_EQ(player_.failure()->kind, "back key does not leave");
  EXPECT_EQ(player_.failure()->screen, "level 4");
  // Lines count the events played: wait, back, then the wait during which the failure was found.
  // The frame run by launchAndShow is not one of them.
  EXPECT_EQ(player_.failure()->line, 3);
  EXPECT_FALSE(player_.play(Event::wait(1))) << "nothing is played after a failure";
}

TEST_F(StormPlayerTest, AFrameOverTheBudgetIsAFailure) {
  launchAndShow(makeLevelScene<SlowLevel>());
  // Made after the scene is up, so the cost of building it is not held against the 50 ms budget.
  StormPlayer strict(game_, PlayerOptions{50, 2});
  // At 60 frames a second these 50 frames end near 0.85 s of the level's age, inside its quiet
  // second; the 30 below carry it to about 1.35 s.
  strict.play(Event::wait(50));
  EXPECT_FALSE(strict.failed());
  strict.play(Event::wait(30));
  ASSERT_TRUE(strict.failed());
  EXPECT_EQ(strict.failure()->kind, "frame over budget");
  EXPECT_GT(strict.slowestFrameMs(), 50);
}

TEST_F(StormPlayerTest, AnEmptySceneIsAFailure) {
  launchAndShow(engine::Scene::create());
  // No event is needed: the single frame in launchAndShow is enough.
  ASSERT_TRUE(player_.failed());
  EXPECT_EQ(player_.failure()->kind, "empty scene");
}

TEST_F(StormPlayerTest, TheBackKeyOfEveryBuiltLevelLeadsToTheChooser) {
  ASSERT_TRUE(game_.launch());
  // One game serves all levels, so from the second on each is entered from the chooser that the
  // level before it led back to.
  for (const int level : Storm::builtLevels()) {
    SCOPED_TRACE(level);
    player_.play(Event::enter(level));
    // The message is evaluated only when the assertion fails, so failure() is not dereferenced
    // while it is empty.
    ASSERT_FALSE(player_.failed()) << player_.failure()->detail;
    player_.play(Event::wait(60));
    player_.play(Event::simple(EventKind::Back));
    player_.play(Event::wait(3));
    ASSERT_FALSE(player_.failed()) << player_.failure()->detail;
    EXPECT_EQ(currentScreen().kind, ScreenKind::Chooser);
  }
}

// The way into a level starts from wherever the game is.
TEST_F(StormPlayerTest, EnterFindsEveryBuiltLevelFromAnyScreen) {
  const std::vector<int> levels = Storm::builtLevels();
  ASSERT_FALSE(levels.empty());
  ASSERT_TRUE(game_.launch());
  struct Start {
    const char* name;
    std::vector<Event> lines;
  };
  const Start starts[] = {
      {"the splash", {}},
      {"a level, in the background with a finger down",
       {Event::touch(EventKind::Down, {{0, {500, 300}}}), Event::wait(5)}},
      {"the title screen", {Event::simple(EventKind::Back), Event::wait(3), Event::simple(EventKind::Back), Event::wait(3)}},
      {"a flattened view", {Event::scaleMyView("abc"), Event::wait(40)}},
  };
  // Moves on through the built levels and wraps around, so the starts enter different levels where
  // there are enough of them.
  size_t next = 0;
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    // Each start continues from the level entered in the round before; the second one relies on
    // that for its "a level".
    for (const Event& e : start.lines) player_.play(e);
    const int level = levels[next++ % levels.size()];
    // keepPossible would drop a background while a finger is down, so this one is handed over with
    // send after the lines. The step is picked by the word "background" in the name, which must
    // stay there.
    if (std::string(start.name).find("background") != std::string::npos) player_.send(Event::simple(EventKind::Background));
    ASSERT_TRUE(player_.play(Event::enter(level))) << player_.failure()->detail;
    EXPECT_EQ(currentScreen().name(), "level " + std::to_string(level));
  }
}

// Returns the events as text with the frame count at the end, so one comparison covers both. It
// uses EXPECT because ASSERT needs a function that returns void.
std::string stormList(unsigned seed, long long events) {
  StormGame game(GameOptions{StormGame::builtAssetPack(), {}, seed, true});
  StormPlayer player(game, kAnyFrame);
  EXPECT_TRUE(game.launch());
  std::string text;
  StormOptions options;
  options.seed = seed;
  options.events = events;
  Storm storm(player, options, [&text](const Event& e) { text += toLine(e) + '\n'; });
  storm.run();
  EXPECT_FALSE(player.failed()) << failureLine(player.failure().value_or(Failure{}));
  return text + "frames " + std::to_string(game.frames()) + '\n';
}

TEST(Storm, TheSameSeedPlaysTheSameList) {
  const std::string first = stormList(5, 3000);
  EXPECT_EQ(stormList(5, 3000), first);
  EXPECT_NE(stormList(6, 3000), first);
}

TEST(Storm, AListPlayedAgainRunsTheSameFrames) {
  std::vector<Event> lines;
  std::uint64_t frames = 0;
  {
    // This scope ends the first game before the second is made, since both use the one Director;
    // lines and frames live outside it to be compared afterwards.
    StormGame game(GameOptions{StormGame::builtAssetPack(), {}, 8, true});
    StormPlayer player(game, kAnyFrame);
    ASSERT_TRUE(game.launch());
    StormOptions options;
    options.seed = 8;
    options.events = 3000;
    Storm storm(player, options, [&lines](const Event& e) { lines.push_back(e); });
    storm.run();
    frames = game.frames();
  }
  StormGame game(GameOptions{StormGame::builtAssetPack(), {}, 8, true});
  StormPlayer player(game, kAnyFrame);
  ASSERT_TRUE(game.launch());
  // The events pass through their text form on the way, so a value lost in writing or reading
  // would show up here too.
  for (const Event& e : parseList(toText(lines)).events)
    ASSERT_TRUE(player.play(e)) << failureLine(*player.failure());
  EXPECT_EQ(game.frames(), frames);
}

}  // namespace
}  // namespace storm
