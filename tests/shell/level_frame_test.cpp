/*
 * Checks what a level gets from its frame: the build duties read from a per-level row, the hint
 * button, the back key, the unlock step, piece markers, voice picks and the view scale. Apart from
 * one plain check of the table, the tests use the LevelDriverTest fixture, boot a TestLevel where
 * they need one, then step frames or send input. Results are read from the level's nodes and from
 * recorded audio calls, bridge calls, requests and settings writes. Globals that feed a boot or a
 * call, such as ScalePixels or LevelNo1, are set before it.
 */
#include "LevelFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "GoogleAnalytics.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "SettingPanel.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"
#include "level_test_kit.h"
#include "support/http_test_server.h"

namespace {

using engine::AudioCall;
using engine::AudioOp;
using engine::Director;
using level_test::LevelDriverTest;
using level_test::TestLevel;

constexpr float kFrame = 1.0f / 60.0f;

// Looks at direct children only, not deeper descendants, and keeps their order. The returned
// pointers are borrowed from the node, so they are good only while it still holds those children.
template <class T>
std::vector<T*> childrenOf(const engine::Node& node) {
  std::vector<T*> found;
  for (const auto& child : node.children())
    if (T* t = dynamic_cast<T*>(child.get())) found.push_back(t);
  return found;
}

// Build duties ----------------------------------------------------------------------------------

struct BuildCase {
  // Also names the generated test, so two cases with the same level would clash.
  int level;
  const char* order;  // the duties as they happen (M: panel made, P: panel added)
  int panelZ;         // 0: the build makes no panel
  int celebrationZ;   // 0: none
  // The state after the whole build. It is separate from the T in the order because T only shows
  // that touch was switched, and for levels 9 to 11 the switch leaves touch off.
  bool touchOn;
  const char* screenName;  // null: no hit
};

// GoogleTest finds this by its name and argument type, and uses it to print the parameter in
// failure messages instead of the struct's raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << "level " << c.level; }

// What the frame has done to a level so far; the difference between two snapshots names the
// duties run in between.
struct DutySnapshot {
  bool keypad = false;
  // A count rather than the current on/off state, since a duty that switches touch off on a level
  // where it is already off would leave no trace in a flag.
  int touchSwitches = 0;
  bool panelStored = false;
  bool panelAdded = false;
  bool celebration = false;
  size_t analyticsNodes = 0;
  int hideMore = 0;
};

class BuildDutiesTest : public LevelDriverTest, public ::testing::WithParamInterface<BuildCase> {
 protected:
  DutySnapshot snapshot(TestLevel& level, const LevelFrameRow& row) {
    DutySnapshot s;
    s.keypad = level.isKeypadEnabled();
    s.touchSwitches = level.touchSwitches;
    // The row holds the address of the global that receives the panel, so this reads the global
    // itself. Storing the panel and adding it as a child are tracked apart because a row may do
    // them as two duties.
    s.panelStored = *row.panelGlobal != nullptr;
    s.panelAdded = !childrenOf<SettingPanel>(level).empty();
    s.celebration = !childrenOf<ParticleSetup>(level).empty();
    s.analyticsNodes = childrenOf<GoogleAnalytics>(level).size();
    s.hideMore = bridgeCallsTo("hideMore");
    return s;
  }
  // Turns each change from a to b into the letter of its duty. Letters come out in the fixed
  // sequence of these checks, so the result shows the true order only if at most one duty ran
  // between the snapshots. The test makes sure of that by taking a snapshot after each duty.
  static std::string difference(const DutySnapshot& a, const DutySnapshot& b) {
    std::string letters;
    if (!a.keypad && b.keypad) letters += 'K';
    if (b.touchSwitches > a.touchSwitches) letters += 'T';
    const bool stored = !a.panelStored && b.panelStored;
    const bool added = !a.panelAdded && b.panelAdded;
    // A panel that is stored but not yet a child is an M; once it is a child it is a P. A duty
    // that does both at once gives just P, as for level 1. Level 13 stores first and adds two
    // duties later, so its order reads K, M, A, P and so on.
    if (stored && !added) letters += 'M';
    if (added) letters += 'P';
    if (!a.celebration && b.celebration) letters += 'C';
    if (b.analyticsNodes > a.analyticsNodes) letters += 'A';
    if (b.hideMore > a.hideMore) letters += 'H';
    return letters;
  }
};

TEST_P(BuildDutiesTest, RunsTheRowsDutiesInItsOrderWithItsValues) {
  const BuildCase& c = GetParam();
  const LevelFrameRow& real = levelFrameRow(c.level);
  // The same row with a '+' after every duty, so the level sees the frame after each one.
  static std::string spied;  // the layer keeps pointing at it
  // The string is static, so it still holds the row of the case before when several cases run in
  // one process.
  spied.clear();
  // For example, "TKAHP" becomes "T+K+A+H+P+". Each '+' hands control to the level's own step,
  // where the snapshot is taken.
  for (const char* d = real.duties; *d; ++d) (spied += *d) += '+';
  LevelFrameRow row = real;
  row.duties = spied.c_str();

  // Points the analytics hit at a port on this machine, so that the test needs no outside host.
  // The request is still recorded and can be checked below.
  setAnalyticsHost("127.0.0.1:" + std::to_string(engine::test::HttpTestServer::closedPort()));
  std::string order;
  DutySnapshot last;
  // Has to be set before the boot, because the duties run during it. The first call compares
  // against an empty snapshot, so the first duty shows up as a change from nothing.
  TestLevel::onOwnStep = [&](TestLevel& level, int) {
    const DutySnapshot now = snapshot(level, row);
    order += difference(last, now);
    last = now;
  };
  TestLevel* level = bootLevel(&row);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(order, c.order);

  std::vector<SettingPanel*> panels = childrenOf<SettingPanel>(*level);
  if (c.panelZ) {
    ASSERT_EQ(panels.size(), 1u);
    // The copied row shares this pointer with the real one, so the global must hold the very panel
    // that was added to the level.
    EXPECT_EQ(*real.panelGlobal, panels[0]);
    EXPECT_EQ(panels[0]->zOrder(), c.panelZ);
  } else {
    EXPECT_TRUE(panels.empty());
  }
  std::vector<ParticleSetup*> celebrations = childrenOf<ParticleSetup>(*level);
  if (c.celebrationZ) {
    ASSERT_EQ(celebrations.size(), 1u);
    EXPECT_EQ(level->celebration(), celebrations[0]);
    EXPECT_EQ(celebrations[0]->zOrder(), c.celebrationZ);
  } else {
    EXPECT_TRUE(celebrations.empty());
  }
  EXPECT_EQ(level->isTouchEnabled(), c.touchOn);
  // Checked without a field in the case, since K and H appear in the order of every level in the
  // list, H exactly once.
  EXPECT_TRUE(level->isKeypadEnabled());
  EXPECT_EQ(bridgeCallsTo("hideMore"), 1);

  const std::vector<std::string> urls = httpRequests();
  if (c.screenName) {
    ASSERT_EQ(urls.size(), 1u);
    // The name is matched together with the parameters on both sides, so a longer name that merely
    // starts or ends with the expected one does not pass.
    EXPECT_NE(urls[0].find(std::string("&cd=") + c.screenName + "&qt="), std::string::npos) << urls[0];
  } else {
    EXPECT_TRUE(urls.empty());
  }
  finishHttp();
}

INSTANTIATE_TEST_SUITE_P(
    EveryLevel, BuildDutiesTest,
    ::testing::Values(BuildCase{1, "TKAHP", 500, 0, true, "Tovimarel_DancingShape"},
                      BuildCase{2, "KACHTP", 505, 100, true, "Tovimarel_DragTheShape"},
                      BuildCase{3, "KPTAHC", 505, 1000, true, "Tovimarel_FindTheShape"},
                      BuildCase{4, "TKAH", 0, 0, true, "Tovimarel_JigsawPuzzel"},
                      BuildCase{5, "ATKPCH", 500, 100, true, "Tovimarel_JoinTheDot"},
                      BuildCase{6, "AKTPCH", 505, 1000, true, "Tovimarel_MakeShape"},
                      BuildCase{7, "KPAHCT", 505, 100, true, "Tovimarel_PictureToPicture"},
                      BuildCase{8, "KPCHAT", 505, 100, true, "Tovimarel_PlayingView"},
                      BuildCase{9, "KHCATP", 505, 200, false, "Tovimarel_PlayingView"},
                      BuildCase{10, "KTACHP", 505, 100, false, "Tovimarel_RemoveTheShape"},
                      BuildCase{11, "KPCHT", 505, 100, false, nullptr},
                      BuildCase{12, "AKPCTH", 505, 100, true, "Tovimarel_TrainView"},
                      BuildCase{13, "KMAPHCT", 505, 100, true, "Tovimarel_AlphaToPicture"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Walks the real table without booting a level. The checks are EXPECTs, so one bad row does not
// hide problems in the rows after it.
TEST(LevelFrameTable, HoldsOnlyKnownDutiesEachAtMostOnce) {
  for (const LevelFrameRow& row : levelFrameTable()) {
    std::string seen;
    for (const char* d = row.duties; *d; ++d) {
      BuildDuty duty;
      EXPECT_TRUE(buildDutyForLetter(*d, duty)) << "level " << row.level << " '" << *d << "'";
      // '+' must be a known letter too, but it may repeat: it only gives the level a turn and can
      // be wanted at several points of a build.
      if (*d != '+') {
        EXPECT_EQ(seen.find(*d), std::string::npos) << "level " << row.level << " repeats " << *d;
      }
      seen += *d;
    }
  }
}

TEST_F(LevelDriverTest, UnknownLevelBuildsWithoutDutiesAndSaysSo) {
  // The table's levels end at 13. An unknown number still gives a usable row, marked by level 0,
  // so the boot below works without a special case.
  const LevelFrameRow& row = levelFrameRow(14);
  EXPECT_EQ(row.level, 0);
  EXPECT_TRUE(logContains("no level 14"));
  TestLevel* level = bootLevel(&row);
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(level->isKeypadEnabled());
  EXPECT_TRUE(level->tryHintPress(level_test::kHintAt));  // a press plays no voice at all
  EXPECT_TRUE(audio().effectsPlayedSince(0).empty());
}

// Hint button ---------------------------------------------------------------------------------

struct StandardHintCase {
  int level;
  float busySeconds;
  bool stopsEffects;
  const char* voice;
};

void PrintTo(const StandardHintCase& c, std::ostream* os) { *os << "level " << c.level; }

class StandardHintTest : public LevelDriverTest,
                         public ::testing::WithParamInterface<StandardHintCase> {};

TEST_P(StandardHintTest, PressPlaysTheVoiceAndIgnoresPressesWhileTheGuardRuns) {
  const StandardHintCase& c = GetParam();
  TestLevel* level = bootLevel(&levelFrameRow(c.level));
  ASSERT_NE(level, nullptr);
  level->setTouchEnabled(true);  // levels 9, 10 and 11 turn it on later in play
  engine::Node* hint = level->hintButton();
  ASSERT_NE(hint, nullptr);

  // A mark is a position in the audio log. Reading from it leaves out whatever the boot or earlier
  // presses played.
  size_t mark = audio().mark();
  down(level_test::kHintAt);
  EXPECT_TRUE(level->lastPressTaken);
  std::vector<AudioCall> calls = audio().callsSince(mark);
  std::vector<AudioOp> ops;
  for (const AudioCall& call : calls) ops.push_back(call.what);
  if (c.stopsEffects) {
    EXPECT_EQ(ops, (std::vector<AudioOp>{AudioOp::StopAllEffects, AudioOp::PlayEffect}));
  } else {
    EXPECT_EQ(ops, (std::vector<AudioOp>{AudioOp::PlayEffect}));
  }
  EXPECT_EQ(audio().effectsPlayedSince(mark), (std::vector<std::string>{c.voice}));
  EXPECT_EQ(hint->numberOfRunningActions(), 2u);  // the guard and the jelly press
  EXPECT_EQ(hint->position(), designPoint(80, 700));
  up(level_test::kHintAt);

  // Two frames before the guard ends: nothing at all happens.
  const int busyFrames = static_cast<int>(c.busySeconds * 60 + 0.5f);
  frames(busyFrames - 2 - 2);  // the down and up above took two frames; the next down one
  mark = audio().mark();
  down(level_test::kHintAt);
  EXPECT_FALSE(level->lastPressTaken);
  EXPECT_TRUE(audio().callsSince(mark).empty());
  // By now the short jelly press has ended, so the one action left is the guard.
  EXPECT_EQ(hint->numberOfRunningActions(), 1u);
  up(level_test::kHintAt);

  frames(2);
  EXPECT_EQ(hint->numberOfRunningActions(), 0u);
  EXPECT_EQ(hint->position(), designPoint(80, 700));  // the guard never moved it
  down(level_test::kHintAt);
  EXPECT_TRUE(level->lastPressTaken);
  // The mark was taken before the refused press, so a list with exactly one voice also proves that
  // the refused press added none.
  EXPECT_EQ(audio().effectsPlayedSince(mark), (std::vector<std::string>{c.voice}));
}

// The voice names are compared as whole strings, so the space before ".mp3" in some of them
// counts.
INSTANTIATE_TEST_SUITE_P(
    StandardLevels, StandardHintTest,
    ::testing::Values(
        StandardHintCase{1, 2, false, "TAP ON THE BOARD.mp3"},
        StandardHintCase{2, 3, true, "drag the correct shape and place on the objects .mp3"},
        StandardHintCase{3, 2, true, "you need to find the missing shapes .mp3"},
        StandardHintCase{4, 2, true, "solve the puzzle.mp3"},
        StandardHintCase{5, 2, false, "you need to connect the dots.mp3"},
        StandardHintCase{6, 2, true, "draw on the shadow .mp3"},
        StandardHintCase{9, 2, true, "drag the shapes on their shadows.mp3"},
        StandardHintCase{10, 2, false, "remove the obstacles.mp3"},
        StandardHintCase{11, 2, true, "drag the shapes to the shadows.mp3"},
        StandardHintCase{12, 2, true, "drag the shapes on their objects.mp3"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LevelDriverTest, JellyPressStepsThroughItsFourScalesOnAWideScreen) {
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  // With equal factors the test could not tell a mix-up of the two axes from a correct result.
  ASSERT_NE(sx, sy);
  TestLevel* level = bootLevel();
  engine::Node* hint = level->hintButton();
  hint->setScale(0.5f);  // a press starts from wherever the button is
  down(designPoint(80, 700));
  ASSERT_TRUE(level->lastPressTaken);

  // The first three steps scale each axis by its own factor, the middle two stretching one axis by
  // a tenth while squeezing the other. The last step uses the mean for both, so the button comes
  // to rest evenly scaled even on this screen.
  const struct {
    float x, y;
  } steps[] = {{sx, sy}, {1.1f * sx, 0.9f * sy}, {0.9f * sx, 1.1f * sy}, {mean, mean}};
  for (const auto& step : steps) {
    // Six frames are a tenth of a second, so the whole jelly press lasts 24 frames, far less than
    // the guard.
    frames(6);
    EXPECT_NEAR(hint->scaleX(), step.x, 1e-4);
    EXPECT_NEAR(hint->scaleY(), step.y, 1e-4);
  }
  EXPECT_EQ(hint->numberOfRunningActions(), 1u);  // the jelly is over, the guard runs on
}

TEST_F(LevelDriverTest, PressOutsideTheHintButtonDoesNothing) {
  TestLevel* level = bootLevel();
  down(200, 700);
  // The touch did reach the level, so it was turned down by the hit test and not lost on the way.
  EXPECT_EQ(level->touchesSeen, 1);
  EXPECT_FALSE(level->lastPressTaken);
  EXPECT_TRUE(audio().effectsPlayedSince(0).empty());
  EXPECT_EQ(level->hintButton()->numberOfRunningActions(), 0u);
}

TEST_F(LevelDriverTest, HintHitTestUsesTheLayersSpaceWhenTheViewIsShrunk) {
  ScalePixels = 50.0f;  // the layer is built at half height, hanging from its top edge
  TestLevel* level = bootLevel();
  EXPECT_FLOAT_EQ(level->scaleY(), 0.5f);
  // The button's centre (80, 700) now shows at y = 768 - (768 - 700) / 2 = 734.
  EXPECT_TRUE(level->hitsHint({80, 734}));
  // On the layer, screen y = 650 is 768 - 2 * (768 - 650) = 532, well below the button's centre at
  // 700.
  EXPECT_FALSE(level->hitsHint({80, 650}));
}

struct LockCase {
  int level;
  float lockSeconds;
  // Order matters here: level 13 stops all effects between its tap sound and its voice, while
  // level 7 plays both sounds with no stop.
  std::vector<AudioOp> ops;
  std::vector<std::string> effects;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << "level " << c.level; }

class LockHintTest : public LevelDriverTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockHintTest, PressLocksTheHintUntilItsTimerReleasesIt) {
  const LockCase& c = GetParam();
  TestLevel* level = bootLevel(&levelFrameRow(c.level));
  engine::Node* hint = level->hintButton();

  size_t mark = audio().mark();
  down(level_test::kHintAt);
  EXPECT_TRUE(level->lastPressTaken);
  std::vector<AudioOp> ops;
  for (const AudioCall& call : audio().callsSince(mark)) ops.push_back(call.what);
  EXPECT_EQ(ops, c.ops);
  EXPECT_EQ(audio().effectsPlayedSince(mark), c.effects);
  EXPECT_TRUE(level->isHintLocked());
  const bool jelly = c.level == 8;
  // Levels 7 and 13 run no action on the button, so their busy time shows only through
  // isHintLocked, not through the action count.
  EXPECT_EQ(hint->numberOfRunningActions(), jelly ? 2u : 0u);
  up(level_test::kHintAt);

  // A 4 second lock is 240 frames. After 2 frames for the first touch and 236 more, the second
  // press falls in frame 239 and is refused; two frames after its release the lock is gone.
  const int lockFrames = static_cast<int>(c.lockSeconds * 60 + 0.5f);
  frames(lockFrames - 2 - 2);
  mark = audio().mark();
  down(level_test::kHintAt);
  EXPECT_FALSE(level->lastPressTaken);
  EXPECT_TRUE(audio().callsSince(mark).empty());
  up(level_test::kHintAt);

  frames(2);
  EXPECT_FALSE(level->isHintLocked());
  down(level_test::kHintAt);
  EXPECT_TRUE(level->lastPressTaken);
  EXPECT_EQ(audio().effectsPlayedSince(mark), c.effects);
}

INSTANTIATE_TEST_SUITE_P(
    LockLevels, LockHintTest,
    ::testing::Values(
        LockCase{7, 4, {AudioOp::PlayEffect, AudioOp::PlayEffect},
                 {"tap button.mp3", "find the matching shapes.mp3"}},
        LockCase{13, 5, {AudioOp::PlayEffect, AudioOp::StopAllEffects, AudioOp::PlayEffect},
                 {"tap button.mp3", "match the words with their respective shapes.mp3"}},
        LockCase{8, 3, {AudioOp::StopAllEffects, AudioOp::PlayEffect},
                 {"drag the shapes according to instructions .mp3"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

struct StartGuardCase {
  int level;
  // Zero means that the level has no opening guard, so the call must leave the button idle.
  float seconds;
};

class HintStartGuardTest : public LevelDriverTest,
                           public ::testing::WithParamInterface<StartGuardCase> {};

TEST_P(HintStartGuardTest, KeepsTheHintBusyWhileTheOpeningInstructionPlays) {
  const StartGuardCase& c = GetParam();
  TestLevel* level = bootLevel(&levelFrameRow(c.level));
  level->runHintStartGuard();
  engine::Node* hint = level->hintButton();
  EXPECT_EQ(hint->numberOfRunningActions(), c.seconds > 0 ? 1u : 0u);
  if (c.seconds <= 0) return;
  // Brackets the end of the guard without relying on the exact frame. For 3 seconds it must still
  // run after 177 frames and be gone after 181.
  advance(c.seconds - 3 * kFrame);
  EXPECT_EQ(hint->numberOfRunningActions(), 1u);
  advance(4 * kFrame);
  EXPECT_EQ(hint->numberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, HintStartGuardTest,
                         ::testing::Values(StartGuardCase{1, 3}, StartGuardCase{3, 2},
                                           StartGuardCase{5, 3}, StartGuardCase{6, 3},
                                           StartGuardCase{10, 3}, StartGuardCase{7, 0},
                                           StartGuardCase{12, 0}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Back key ---------------------------------------------------------------------------------------

// The storm found this: a back key pressed in the frame in which a level builds its next
// picture (level 3 replaces its own scene for each one) was lost, as the level's own scene
// change came later in that frame; so was a press of the gear panel's menu button.
TEST_F(LevelDriverTest, LeavingForTheChooserWinsOverTheLevelsOwnSceneChangeInThatFrame) {
  for (const bool byPanel : {false, true}) {
    SCOPED_TRACE(byPanel ? "gear panel menu" : "back key");
    TestLevel* level = bootLevel();
    SettingPanel* panel = find<SettingPanel>();
    ASSERT_NE(panel, nullptr);
    if (byPanel) {
      tap(panel->gearItem());
      advance(1.0);
      // Only the press is sent here, as the release is what picks the item. It goes before the
      // scheduling below because it uses up a frame of its own, in which the level's scene change
      // would otherwise already happen.
      down(GameDriver::centreOf(*panel->menuItem()));
    }
    // The level's next picture is due in the coming frame, the one that takes the press.
    level->scheduleOnce([](float) { Director::instance().replaceScene(makeLevelScene<TestLevel>()); }, 0,
                        "next picture");
    if (byPanel)
      up(GameDriver::centreOf(*panel->menuItem()));
    else
      back();
    EXPECT_NE(runningLayer<LevelScreen>(), nullptr);
  }
}

TEST_F(LevelDriverTest, BackKeySilencesTheVoiceBeforeTheLevelChooserReplacesTheLevel) {
  TestLevel* level = bootLevel(&levelFrameRow(5));
  down(level_test::kHintAt);
  up(level_test::kHintAt);
  // Makes sure a voice was started, so that the back key has something to silence.
  ASSERT_EQ(audio().effectsPlayedSince(0).size(), 1u);

  // When the effects stop, the level must still be the running scene, with no switch asked.
  bool stoppedWhileLevelRan = false;
  int stops = 0;
  audio().setObserver([&](const AudioCall& call) {
    if (call.what != AudioOp::StopAllEffects) return;
    ++stops;
    stoppedWhileLevelRan =
        runningLayer<TestLevel>() == level && Director::instance().nextScene() == nullptr;
  });
  const size_t mark = audio().mark();
  back();
  // The observer refers to locals of this test, so it is removed before they go away.
  audio().setObserver(nullptr);

  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(stoppedWhileLevelRan);
  ASSERT_FALSE(audio().callsSince(mark).empty());
  EXPECT_EQ(audio().callsSince(mark).front().what, AudioOp::StopAllEffects);
  EXPECT_NE(runningLayer<LevelScreen>(), nullptr);
  EXPECT_FALSE(Director::instance().isInTransition());
  // The level was really freed, not kept alive beneath the chooser.
  EXPECT_EQ(TestLevel::destroyed, 1);
}

// Unlock step -----------------------------------------------------------------------------------

struct UnlockCase {
  int highest;
  int played;
  int highestAfter;
  bool unlocks;
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << "LevelNo1 " << c.highest << ", Running_View " << c.played;
}

class UnlockStepTest : public LevelDriverTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockStepTest, RaisesTheHighestLevelByOneOnlyWhenItWasPlayed) {
  const UnlockCase& c = GetParam();
  LevelNo1 = c.highest;
  Running_View = c.played;
  settings().setInt("LevelNo", c.highest);
  // Saves the starting value first, so the read-back at the end finds it even when nothing
  // unlocks. The writes are counted after this, which keeps the setup out of the comparison.
  settings().flush();
  const size_t writesBefore = settingsWrites().size();

  EXPECT_EQ(runUnlockStep(), c.unlocks);
  EXPECT_EQ(LevelNo1, c.highestAfter);

  const std::vector<engine::SettingsEvent> writes = settingsWrites();
  if (c.unlocks) {
    // An unlock is exactly one Set followed by one Flush; without the Flush the new level might
    // not survive a restart.
    ASSERT_EQ(writes.size(), writesBefore + 2);
    EXPECT_EQ(writes[writesBefore].kind, engine::SettingsEventKind::Set);
    EXPECT_EQ(writes[writesBefore].key, "LevelNo");
    EXPECT_EQ(writes[writesBefore].value, std::to_string(c.highestAfter));
    EXPECT_EQ(writes[writesBefore + 1].kind, engine::SettingsEventKind::Flush);
  } else {
    EXPECT_EQ(writes.size(), writesBefore);
  }
  // What a later launch would read.
  engine::Settings stored;
  stored.setFolder(writableFolder());
  stored.load();
  EXPECT_EQ(stored.getInt("LevelNo"), c.highestAfter);
}

// Finishing level 13 raises the number to 14, one past the last level in the table. Playing 13
// again then changes nothing, nor does replaying level 4 when 9 is the highest.
INSTANTIATE_TEST_SUITE_P(Cases, UnlockStepTest,
                         ::testing::Values(UnlockCase{1, 1, 2, true}, UnlockCase{7, 7, 8, true},
                                           UnlockCase{13, 13, 14, true},
                                           UnlockCase{14, 13, 14, false},
                                           UnlockCase{9, 4, 9, false}),
                         [](const auto& info) {
                           // Both numbers are needed for a unique name, since two cases share the
                           // played level 13.
                           return "Highest" + std::to_string(info.param.highest) + "Played" +
                                  std::to_string(info.param.played);
                         });

// Parking point, placed mark, voice families -------------------------------------------------------

TEST_F(LevelDriverTest, ParkedPieceIsHiddenFarOffTheDesign) {
  TestLevel* level = bootLevel();
  engine::Sprite* piece = level->piece();
  EXPECT_FALSE(isParked(*piece));
  parkPiece(*piece);
  EXPECT_FALSE(piece->isVisible());
  EXPECT_EQ(piece->position(), (engine::Point{10000, 10000}));
  EXPECT_TRUE(isParked(*piece));
}

TEST_F(LevelDriverTest, PlacedMarkIsAFullTurnThatReadsBackAsSet) {
  TestLevel* level = bootLevel();
  engine::Sprite* piece = level->piece();
  EXPECT_FALSE(isPlaced(*piece));
  markPlaced(*piece);
  // A full turn looks the same as no turn, so the mark is invisible to the player. It works only
  // as long as the sprite keeps 360 and does not reduce it to 0.
  EXPECT_EQ(piece->rotation(), 360.0f);
  EXPECT_TRUE(isPlaced(*piece));
}

struct VoicePickCase {
  int familySize;
  int draw;
  int index;
};

class VoicePickTest : public LevelDriverTest, public ::testing::WithParamInterface<VoicePickCase> {};

TEST_P(VoicePickTest, TakesOneFreshDrawByRemainderOrMask) {
  const VoicePickCase& c = GetParam();
  // The second value is bait: if it is still there afterwards, the pick used exactly one draw,
  // even for a family of one.
  Director::instance().random().script({c.draw, 99});
  EXPECT_EQ(pickVoiceIndex(c.familySize), c.index);
  EXPECT_EQ(Director::instance().random().scriptedLeft(), 1u);
}

// For sizes that are powers of two, remainder and mask agree: 13 % 8 and 13 & 7 are both 5. The
// last case uses the largest 32-bit draw, where 2147483647 % 5 is 2.
INSTANTIATE_TEST_SUITE_P(Families, VoicePickTest,
                         ::testing::Values(VoicePickCase{8, 13, 5}, VoicePickCase{4, 7, 3},
                                           VoicePickCase{6, 13, 1}, VoicePickCase{3, 8, 2},
                                           VoicePickCase{1, 12345, 0},
                                           VoicePickCase{5, 2147483647, 2}),
                         [](const auto& info) {
                           return "Family" + std::to_string(info.param.familySize) + "Draw" +
                                  std::to_string(info.param.draw);
                         });

TEST_F(LevelDriverTest, VoicePickOfAnEmptyFamilyDrawsNothingAndSaysSo) {
  Director::instance().random().script(5);
  // The 0 is only a fallback and no valid index into an empty family. pickVoice returns null in
  // that case, so its callers have to expect that.
  EXPECT_EQ(pickVoiceIndex(0), 0);
  EXPECT_EQ(pickVoice({}), nullptr);
  EXPECT_EQ(Director::instance().random().scriptedLeft(), 1u);
  EXPECT_TRUE(logContains("voice pick"));

  static constexpr const char* kFamily[] = {"good .mp3", "great .mp3", "nice .mp3"};
  Director::instance().random().script({7});
  EXPECT_STREQ(pickVoice(kFamily), "nice .mp3");
}

// View scale ----------------------------------------------------------------------------------------

TEST_F(LevelDriverTest, FinishedBuildFollowsTheViewScaleRequestEveryFrame) {
  ScalePixels = 90.0f;
  TestLevel* level = bootLevel();
  EXPECT_FLOAT_EQ(level->scaleY(), 0.9f);
  // Anchored at the middle of the top edge, so a shrunk level stays attached to the top and frees
  // space at the bottom.
  EXPECT_EQ(level->anchorPoint(), (engine::Point{0.5f, 1.0f}));
  // The request arrives after the build is done, so the new scale can only come from the level
  // still following it frame by frame. The expected result is 0.5, not 0.49.
  receiveViewScaleRequest("49");
  advance(0.6);
  EXPECT_FLOAT_EQ(level->scaleY(), 0.5f);
}

}  // namespace
