/*
 * Runs the level chooser in a simulated game and checks what it shows, plays, stores and opens. A
 * ChooserDriver opens the screen with the highest unlocked level and, where given, the level in
 * the middle of the strip; the test then moves time on and sends taps or back keys. Much of the
 * outcome is read from globals such as Running_View, shapeCounter and multi_lang_open, which the
 * screen shares with the levels. Settings and globals that the build reads must be set before
 * open. An accepted choice opens its level one second later, so many checks sit just before or
 * after such a moment.
 */
#include <gtest/gtest.h>

#include "LanguageSelection.h"
#include "LevelScreen.h"
#include "LevelTable.h"
#include "MainScreen.h"
#include "chooser_driver.h"
#include "engine/node/particle_system.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"
#include "tracing/Phase5_JoinTheDots.h"

namespace {

using engine::AudioOp;

constexpr const char* kClick = "Zq_Other button.mp3";
constexpr const char* kParticleSound = "PARTICLE.mp3";

// Goes by opacity alone. An item can be dimmed and still enabled, as it is two seconds after
// opening, so the tests check the two separately.
bool looksLocked(const engine::MenuItemSprite* item) {
  return item->opacity() == LevelScreen::kLockedOpacity;
}

// Locked items ------------------------------------------------------------------------------

TEST(LevelScreen, BuildDimsAndDisablesEveryLevelAboveTheHighestUnlockedOneButLevel1) {
  struct Case {
    int levelNo;
    int firstBright;  // items from here on are dimmed
  };
  // Level 1 stays bright even for 0, so 0 and 1 both dim from item 2 on. With 14 the bound lies
  // above the last level, 13, and nothing is dimmed.
  for (const Case c : {Case{1, 2}, Case{0, 2}, Case{5, 6}, Case{14, 14}}) {
    SCOPED_TRACE(c.levelNo);
    ChooserDriver d;
    d.open(c.levelNo);
    for (int n = 1; n <= kLevelCount; ++n) {
      const engine::MenuItemSprite* item = d.chooser()->levelItem(n);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->tag(), n);
      // For levelNo 5 the bound is 6: item 5 gives false and stays bright, item 6 gives true and
      // is dimmed.
      const bool locked = n >= c.firstBright;
      EXPECT_EQ(looksLocked(item), locked) << "item " << n;
      // Repeats the opacity as a plain number, so that a changed kLockedOpacity fails here instead
      // of passing unnoticed.
      EXPECT_EQ(item->opacity(), locked ? 100 : 255) << "item " << n;
      EXPECT_EQ(item->isEnabled(), !locked) << "item " << n;
    }
  }
}

TEST(LevelScreen, FreshInstallRefusesLockedLevelsSilentlyBeforeAndAfterTwoSeconds) {
  ChooserDriver d;
  d.open(1, 2);  // the strip shows level 2 in the middle
  d.advance(0.2);

  // Before setTouchOn the disabled item is not even selected.
  d.tap(ChooserDriver::kCentreButton);
  // The tap never reached the disabled item, so the running level and both side menus are as they
  // were.
  EXPECT_EQ(Running_View, 1);
  EXPECT_TRUE(d.chooser()->backMenu()->isEnabled());
  EXPECT_TRUE(d.chooser()->languageMenu()->isEnabled());

  d.advance(1.8);  // past 2.0 s
  // From here on being enabled no longer tells a free level from a locked one. A tap does reach
  // the item, and the refusal has to come from the handling of the choice.
  for (int n = 2; n <= kLevelCount; ++n) {
    EXPECT_TRUE(d.chooser()->levelItem(n)->isEnabled()) << n;
    EXPECT_TRUE(looksLocked(d.chooser()->levelItem(n))) << n;
  }

  // Opening the chooser makes bridge calls of its own, so both counts are taken here and only what
  // the next tap adds is judged.
  const size_t audioMark = d.audio().mark();
  const size_t bridgeCalls = d.bridgeCalls().size();
  d.tap(ChooserDriver::kCentreButton);
  EXPECT_EQ(Running_View, 2);  // kept although refused
  EXPECT_EQ(d.chooser()->selectionState(), LevelScreen::kSelectionReady);
  // The side menus go off even for a refused choice, unlike after the first tap, which selected
  // nothing.
  EXPECT_FALSE(d.chooser()->backMenu()->isEnabled());
  EXPECT_FALSE(d.chooser()->languageMenu()->isEnabled());
  EXPECT_TRUE(d.audio().effectsPlayedSince(audioMark).empty());
  EXPECT_EQ(d.bridgeCalls().size(), bridgeCalls);
  EXPECT_TRUE(d.findAll<engine::ParticleSystem>().empty());

  // Longer than the 1.0 s after which an accepted choice opens its level, so a navigation started
  // by mistake would show.
  d.advance(1.5);
  EXPECT_NE(d.chooser(), nullptr) << "the chooser must stay";
  // The fallback -1 is no level number, so getting it back proves that nothing was stored.
  EXPECT_EQ(d.settings().getInt(kWhichExprKey, -1), -1);
}

TEST(LevelScreen, AllLevelsFinishedMakesEveryItemBrightAndSelectable) {
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE(level);
    ChooserDriver d;
    d.openReady(14, level);
    d.tap(ChooserDriver::kCentreButton);
    // An accepted choice leaves the level number itself in the state; a refused one leaves
    // kSelectionReady.
    EXPECT_EQ(d.chooser()->selectionState(), level);
    EXPECT_EQ(d.effectCount(kParticleSound), 1);
  }
}

TEST(LevelScreen, FinishedMarkBrightensItsItemFromTwoSecondsButTheChoiceIsStillRefused) {
  ChooserDriver d;
  // Set before the chooser opens. Level 4 is above the highest unlocked level 2, so this mark is
  // all that sets it apart from level 5.
  d.settings().setBool("Which_View_Finished_4", true);
  d.openReady(2, 4);
  // The mark has no effect at build time; the item starts dimmed and disabled like other locked
  // ones.
  EXPECT_TRUE(looksLocked(d.chooser()->levelItem(4)));
  EXPECT_FALSE(d.chooser()->levelItem(4)->isEnabled());

  d.advance(1.9);
  EXPECT_EQ(d.chooser()->levelItem(4)->opacity(), 255);
  EXPECT_TRUE(d.chooser()->levelItem(4)->isEnabled());
  // Level 5 has no finished mark, so it is enabled by now but keeps the dimmed look.
  EXPECT_TRUE(looksLocked(d.chooser()->levelItem(5)));

  // The tap reaches the bright item and sets Running_View, but 4 is still above 2, so no particle
  // sound plays and the state stays ready.
  d.tap(ChooserDriver::kCentreButton);
  EXPECT_EQ(Running_View, 4);
  EXPECT_EQ(d.chooser()->selectionState(), LevelScreen::kSelectionReady);
  EXPECT_EQ(d.effectCount(kParticleSound), 0);
}

// Choosing a level ----------------------------------------------------------------------------

TEST(LevelScreen, ChoosingLevel5StoresItShowsStarsAndResetsItsCounterOneSecondLater) {
  ChooserDriver d;
  // Any value other than the start value 1 would do: it shows both that the counter is untouched
  // before the second is over and that it is reset afterwards.
  shapeCounter = 7;
  d.openReady(5, 5);
  d.advance(2.0);  // every item enabled
  const size_t audioMark = d.audio().mark();

  d.tap(ChooserDriver::kCentreButton);
  EXPECT_EQ(Running_View, 5);
  EXPECT_EQ(d.chooser()->selectionState(), 5);
  // The order counts: first the click, then the particle sound. A refused choice plays neither.
  EXPECT_EQ(d.audio().effectsPlayedSince(audioMark),
            (std::vector<std::string>{kClick, kParticleSound}));
  EXPECT_EQ(d.bridgeCallsTo("hideMore"), 1);
  EXPECT_FALSE(d.chooser()->isTouchEnabled());

  // Stored and flushed: a later process reads it.
  engine::Settings onDisk;
  // A second Settings object reads the file from the same folder, so a value held only in the
  // running game's memory would fail here.
  onDisk.setFolder(d.writableFolder());
  onDisk.load();
  EXPECT_EQ(onDisk.getInt(kWhichExprKey), 5);

  const auto stars = d.findAll<engine::ParticleSystem>();
  // Stops the test if the count is wrong, because the lines below index the first element.
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0]->parent(), d.chooser());
  EXPECT_EQ(stars[0]->zOrder(), LevelScreen::kStarsZ);
  EXPECT_EQ(stars[0]->position(), (engine::Point{512, 384}));

  // A second tap within that second is ignored.
  d.advance(0.3);
  d.tap(ChooserDriver::kCentreButton);
  EXPECT_EQ(d.audio().effectsPlayedSince(audioMark).size(), 2u);
  EXPECT_EQ(d.findAll<engine::ParticleSystem>().size(), 1u);

  // 0.3 + 0.5 puts this at 0.8 s after the choice, still short of the second; the 0.2 s further
  // down completes it.
  d.advance(0.5);
  EXPECT_EQ(shapeCounter, 7) << "reset before 1.0 s";
  EXPECT_NE(d.chooser(), nullptr);
  d.advance(0.2);
  EXPECT_EQ(shapeCounter, 1);
  EXPECT_EQ(d.chooser(), nullptr);
  EXPECT_NE(d.runningLayer<Phase5_JoinTheDots>(), nullptr) << "level 5 starts with its first shape";
}

TEST(LevelScreen, NavigationResetsOnlyTheChosenLevelsOwnCounter) {
  struct Case {
    int level;
    int* counter;  // null: no counter of its own
    int start;
  };
  // Level 3 starts its counter at 0, the other three at 1. Levels 7 and 13 stand for those that
  // must leave all four counters alone.
  const Case cases[] = {
      {3, &phase3_find_shape_level, 0},
      {5, &shapeCounter, 1},
      {6, &phs6_shapeNo, 1},
      {9, &phs9_level, 1},
      {7, nullptr, 0},
      {13, nullptr, 0},
  };
  int* const counters[] = {&phase3_find_shape_level, &shapeCounter, &phs6_shapeNo, &phs9_level};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ChooserDriver d;
    // 42 is neither start value, so a reset of the wrong counter shows whichever value it wrote.
    for (int* counter : counters) *counter = 42;
    d.openReady(14, c.level);
    d.tap(ChooserDriver::kCentreButton);
    d.advance(1.1);
    // Compares pointers, not values: only the chosen level's own counter may hold its start value.
    // A null c.counter matches none, so all four must still be 42.
    for (int* counter : counters) EXPECT_EQ(*counter, counter == c.counter ? c.start : 42);
    // A row without a scene is a level that cannot open; navigation then logs its number instead.
    // The two flags must differ: either the level is built or the message appears.
    const bool built = findLevelRow(c.level)->scene != nullptr;
    EXPECT_NE(d.logContains(ChooserDriver::formatted("Level %d is not built yet", c.level)), built);
  }
}

TEST(LevelScreen, LevelTableNamesEveryLevelInOrder) {
  const auto table = levelTable();
  ASSERT_EQ(table.size(), static_cast<size_t>(kLevelCount));
  for (int n = 1; n <= kLevelCount; ++n) {
    EXPECT_EQ(table[n - 1].level, n);
    // Comparing addresses demands that the lookup returns the table's own row and not a copy.
    EXPECT_EQ(findLevelRow(n), &table[n - 1]);
  }
  EXPECT_STREQ(findLevelRow(11)->sceneClass, "DozeduMathShapes");
  // 0 and 14 lie just outside levels 1 to 13. The lookup answers null for them, so a caller with
  // an unchecked number must test the result.
  EXPECT_EQ(findLevelRow(0), nullptr);
  EXPECT_EQ(findLevelRow(14), nullptr);
}

TEST(LevelScreen, NavigationWithRunningViewOutsideTheLevelsStaysAndOnlyDisablesTheMenus) {
  ChooserDriver d;
  d.openReady(14);
  // Written directly and after opening, since no item on the strip carries the number 14.
  Running_View = 14;
  d.chooser()->NavigateToLevel();
  EXPECT_FALSE(d.logContains("is not built yet"));
  EXPECT_FALSE(d.chooser()->backMenu()->isEnabled());
  // A scene change takes effect with the frames, so the chooser is checked only after some have
  // run.
  d.frames(2);
  EXPECT_NE(d.chooser(), nullptr);
}

// Build ---------------------------------------------------------------------------------

TEST(LevelScreen, VolumesFollowTheSoundSwitch) {
  struct Case {
    int soundFlag;
    float music, effects;
  };
  // With flag 0 the build sets both volumes. With flag 1 it silences the music and leaves the
  // effects at the 0.5 set below.
  for (const Case c : {Case{0, 0.2f, 1.0f}, Case{1, 0.0f, 0.5f}}) {
    SCOPED_TRACE(c.soundFlag);
    ChooserDriver d;
    // Set to a value the build never writes itself, so that "left alone" can be told from "set to
    // 1.0".
    engine::Director::instance().audio().setEffectsVolume(0.5f);
    sound_flag = c.soundFlag;
    d.open(1);
    EXPECT_FLOAT_EQ(d.musicVolume(), c.music);
    EXPECT_FLOAT_EQ(d.effectsVolume(), c.effects);
  }
}

TEST(LevelScreen, EveryBuildAsksForAnInterstitialAd) {
  ChooserDriver d;
  d.open(1);
  engine::Director::instance().replaceScene(LevelScreen::scene());
  d.frames(1);
  engine::Director::instance().replaceScene(LevelScreen::scene());
  d.frames(1);
  // The opening and two replacements make three builds, each with one call of each kind.
  EXPECT_EQ(d.bridgeCallsTo("showInterstitialAd"), 3);
  EXPECT_EQ(d.bridgeCallsTo("mainScreenFalse"), 3);
  EXPECT_EQ(d.bridgeCallsTo("showMore"), 3);
}

TEST(LevelScreen, SideButtonsDropInFromBelowAfterOneSecond) {
  ChooserDriver d;
  d.open(1);
  LevelScreen* c = d.chooser();
  EXPECT_EQ(c->backMenu()->position(), (engine::Point{850, -300}));
  EXPECT_EQ(c->languageMenu()->position(), (engine::Point{950, -300}));
  EXPECT_EQ(c->backMenu()->zOrder(), LevelScreen::kButtonsZ);
  EXPECT_FLOAT_EQ(c->backItem()->scaleX(), 0.85f);
  EXPECT_FLOAT_EQ(c->languageItem()->scaleY(), 1.0f);
  // Just before the second is over nothing has moved. Another 1.1 s makes 2.05 s, by when both
  // menus have risen from y -300 to 700.
  d.advance(0.95);
  EXPECT_EQ(c->backMenu()->position(), (engine::Point{850, -300}));
  d.advance(1.1);
  EXPECT_EQ(c->backMenu()->position(), (engine::Point{850, 700}));
  EXPECT_EQ(c->languageMenu()->position(), (engine::Point{950, 700}));
}

TEST(LevelScreen, OwnTouchIsOnByVisitUntilTwoSecondsAndOnFromThreeSecondsOnTheFirstVisit) {
  struct Case {
    bool firstVisit;
    bool atBuild, afterTwo, afterThree;
  };
  // On the first visit touch is off at build and at 2.1 s, then on at 3.1 s. On later visits it is
  // on at build, off by 2.1 s and stays off.
  for (const Case c : {Case{true, false, false, true}, Case{false, true, false, false}}) {
    SCOPED_TRACE(c.firstVisit);
    ChooserDriver d;
    d.open(1, 1, c.firstVisit);
    EXPECT_EQ(d.chooser()->isTouchEnabled(), c.atBuild);
    d.advance(2.1);
    EXPECT_EQ(d.chooser()->isTouchEnabled(), c.afterTwo);
    d.advance(1.0);
    EXPECT_EQ(d.chooser()->isTouchEnabled(), c.afterThree);
  }
}

TEST(LevelScreen, BuildAppliesTheStoredViewScaleAndAnimatesANewRequest) {
  ChooserDriver d;
  // ScalePixels is a percentage here: 90 gives a vertical scale of 0.9. Both globals must be set
  // before open, because the build applies the scale and clears the flag.
  ScalePixels = 90.0f;
  IsScaleWithAnimation = true;
  d.open(1);
  EXPECT_FLOAT_EQ(d.chooser()->scaleY(), 0.9f);
  EXPECT_EQ(d.chooser()->anchorPoint(), (engine::Point{0.5f, 1.0f}));
  EXPECT_FALSE(IsScaleWithAnimation);

  // The flag is down again after one frame, but the scale needs time to get there. A request of 49
  // ends at 0.5.
  receiveViewScaleRequest("49");
  d.frames(1);
  EXPECT_FALSE(IsScaleWithAnimation);
  d.advance(0.6);
  EXPECT_FLOAT_EQ(d.chooser()->scaleY(), 0.5f);
}

// Leaving -------------------------------------------------------------------------------

TEST(LevelScreen, BackButtonClicksAndShowsTheTitleScreen) {
  ChooserDriver d;
  d.open(1);
  d.advance(2.1);  // dropped in
  d.tap(d.chooser()->backItem());
  EXPECT_EQ(d.effectCount(kClick), 1);
  EXPECT_NE(d.runningLayer<MainScreen>(), nullptr);
}

TEST(LevelScreen, BackKeyStopsEffectsAndShowsTheTitleScreen) {
  ChooserDriver d;
  d.open(1);
  d.back();
  EXPECT_EQ(d.audio().count(AudioOp::StopAllEffects), 1);
  EXPECT_NE(d.runningLayer<MainScreen>(), nullptr);
  EXPECT_EQ(d.bridgeCallsTo("mainScreenTrue"), 1 + 1);  // the chooser, then the new title
}

// A replaced scene lives to the end of its frame: a back key in the very frame the chosen
// level was due once let that level take the screen from the title screen.
TEST(LevelScreen, BackKeyAtAnyFrameBeforeTheChosenLevelOpensShowsTheTitleScreen) {
  int frames = 0;
  // Has no end condition of its own: it tries ever longer waits until the level has opened by
  // itself, and the limit of 120 stops it if that never happens.
  for (;; ++frames) {
    SCOPED_TRACE(testing::Message() << frames << " frames after the choice");
    ASSERT_LT(frames, 120) << "the chosen level never opened";
    // A new game for each wait, so every back key meets a choice exactly that many frames old.
    ChooserDriver d;
    d.openReady(5, 5);
    d.tap(ChooserDriver::kCentreButton);
    ASSERT_EQ(Running_View, 5);
    d.frames(frames);
    if (!d.chooser()) break;  // level 5 is open: its own back key leads to the chooser
    d.back();
    // Lets the scene change happen and gives a level that is still due the chance to push in,
    // which the next two checks would catch.
    d.frames(1);
    EXPECT_NE(d.runningLayer<MainScreen>(), nullptr);
    EXPECT_EQ(d.runningLayer<Phase5_JoinTheDots>(), nullptr);
  }
  // Keeps the loop from passing by ending early, with the frames close to the due moment never
  // tried.
  EXPECT_GE(frames, 59) << "the level is due 1.0 s after the choice";
}

TEST(LevelScreen, BackKeyWithThePopupOpenClosesItAndALaterBackKeyLeaves) {
  ChooserDriver d;
  d.open(1);
  // Only the flag is set and no popup is built, so the back key is shown to go by the flag.
  multi_lang_open = true;
  const int showMore = d.bridgeCallsTo("showMore");
  d.back();
  EXPECT_FALSE(multi_lang_open);
  EXPECT_EQ(d.bridgeCallsTo("showMore"), showMore + 1);
  // Stopping the effects belongs to leaving the screen, so zero shows that the first back key did
  // not start to leave.
  EXPECT_EQ(d.audio().count(AudioOp::StopAllEffects), 0);
  EXPECT_NE(d.chooser(), nullptr);
  d.back();
  EXPECT_NE(d.runningLayer<MainScreen>(), nullptr);
}

TEST(LevelScreen, LanguageButtonClicksAndOpensOnePopup) {
  ChooserDriver d;
  d.open(1);
  d.advance(2.1);
  for (int press = 1; press <= 2; ++press) {
    d.tap(d.chooser()->languageItem());
    EXPECT_EQ(d.effectCount(kClick), 1);  // the second press lands on the popup's backdrop
    EXPECT_TRUE(multi_lang_open);
    ASSERT_NE(Multi_LevelScreen, nullptr);
    EXPECT_EQ(Multi_LevelScreen->parent(), d.chooser());
    EXPECT_EQ(Multi_LevelScreen->zOrder(), LevelScreen::kPopupZ);
  }
  EXPECT_EQ(d.findAll<LanguageSelection>().size(), 1u);
  EXPECT_NE(d.chooser(), nullptr);
}

TEST(LevelScreen, OwnTouchKeepsThePointAndLogsItOnTheEnd) {
  ChooserDriver d;
  d.open(1);
  d.tap(100, 80);  // on no button
  EXPECT_EQ(d.chooser()->touchPoint(), (engine::Point{100, 80}));
  EXPECT_TRUE(d.logContains("POSX*100,POSY*80"));
}

// Offered functions ------------------------------------------------------------------------

TEST(LevelScreen, BackNavigationClicksThenLeavesHalfASecondLater) {
  ChooserDriver d;
  d.open(1);
  d.chooser()->Back_Navigation();
  // 0.4 s is short of the half second and the added 0.2 s is past it. One click sounds at the
  // call, the second on leaving.
  d.advance(0.4);
  EXPECT_NE(d.chooser(), nullptr);
  EXPECT_EQ(d.effectCount(kClick), 1);
  d.advance(0.2);
  EXPECT_NE(d.runningLayer<MainScreen>(), nullptr);
  EXPECT_EQ(d.effectCount(kClick), 2);
}

TEST(LevelScreen, BackIntoLevelMovesTheLayerToTheLevelsPage) {
  ChooserDriver d;
  d.open(1);
  // BackIntoLevel takes no argument; the level it moves to comes from Running_View.
  Running_View = 4;
  d.chooser()->BackIntoLevel();
  EXPECT_EQ(d.chooser()->position(), (engine::Point{-1536, 50}));
}

TEST(LevelScreen, NavigationSetsLevel1OnlyWhileNoLevelIsOnItsWay) {
  {
    ChooserDriver d;
    d.openReady(14, 3);
    Running_View = 7;
    d.chooser()->Navigation();
    EXPECT_EQ(Running_View, 1);
    EXPECT_EQ(d.bridgeCallsTo("hideMore"), 1);
    EXPECT_FALSE(d.chooser()->isTouchEnabled());
  }
  {
    ChooserDriver d;
    d.openReady(14, 3);
    // With level 3 chosen and due to open, Navigation must not overwrite Running_View, or level 1
    // would open instead.
    d.tap(ChooserDriver::kCentreButton);
    d.chooser()->Navigation();
    EXPECT_EQ(Running_View, 3);
  }
}

TEST(LevelScreen, ButtonEffectsPulseBothSideItemsAfterTheDrawnDelay) {
  ChooserDriver d;
  d.open(1);
  engine::Director::instance().random().script(0);  // the shorter delay, 0.2 s
  d.chooser()->Button_Effects();
  // 0.1 s is within the 0.2 s delay, so the back item still has its build scale. At 0.4 s the
  // pulse is above 1.0, and by 0.7 s both items rest at 1.0, not at the earlier 0.85.
  d.advance(0.1);
  EXPECT_FLOAT_EQ(d.chooser()->backItem()->scaleX(), 0.85f);
  d.advance(0.3);
  EXPECT_GT(d.chooser()->backItem()->scaleX(), 1.0f);
  EXPECT_GT(d.chooser()->languageItem()->scaleY(), 1.0f);
  d.advance(0.3);
  for (const engine::MenuItemSprite* item :
       {d.chooser()->backItem(), d.chooser()->languageItem()}) {
    EXPECT_FLOAT_EQ(item->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(item->scaleY(), 1.0f);
  }
}

}  // namespace
