/*
 * Launches the app delegate and checks what it leaves behind: the unlocked level, the language,
 * the design size and the first scene, and then how frames and sound stop and resume around the
 * background. Tests put stored values and the device language in place first, because launch reads
 * them, then call launch() and look at the globals, the store on disk, the log or the audio
 * recorder. The sound calls are compared from a mark in the recorder, so those made earlier don't
 * count.
 */
#include "AppDelegate.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Localisation.h"
#include "ScreenFactors.h"
#include "engine/input/input_events.h"
#include "engine/node/scene.h"
#include "engine/services/audio.h"
#include "engine/services/device.h"
#include "engine/services/fonts.h"
#include "shell_fixture.h"

namespace {

class AppDelegateTest : public ShellTest {
 protected:
  bool launch() { return delegate_.run(); }

  // Each test gets a fresh fixture, and so a delegate that has not run yet.
  AppDelegate delegate_;
};

// One stored value and what launch must make of it.
struct StoredLevelCase {
  const char* name;
  std::function<void(engine::Settings&)> store;  // empty: nothing stored
  int expectedLevel;
  const char* logged;  // the line that tells of a bad stored value; null: none
};

class LaunchProgress : public AppDelegateTest,
                       public ::testing::WithParamInterface<StoredLevelCase> {};

// Follows a stored level through launch into LevelNo1 and back out to disk, so that a repaired
// value is shown to be stored as well as used.
TEST_P(LaunchProgress, ReadsHighestUnlockedLevelAndKeepsItStored) {
  const StoredLevelCase& c = GetParam();
  // An empty function tests as false; calling it would throw.
  if (c.store) {
    c.store(settings());
    // Written out before launch, as an earlier run of the app would have left it.
    settings().flush();
  }
  // Cleared after storing, so the counts below cover launch alone.
  log_.clear();
  EXPECT_TRUE(launch());
  EXPECT_EQ(LevelNo1, c.expectedLevel);
  // The launch flush writes the level too: a later process reads it back.
  auto disk = storedOnDisk();
  EXPECT_EQ(disk->getInt(kLevelNoKey), c.expectedLevel);
  // The default is true, so a missing key fails here: launch must really have stored false.
  EXPECT_FALSE(disk->getBool(kGameFirstTimeKey, true));
  if (c.logged) {
    EXPECT_EQ(log_.count(c.logged), 1);
  } else {
    // Searches for the quoted key, which each of the expected messages starts with, so any of them
    // would be caught.
    EXPECT_EQ(log_.count("\"LevelNo\""), 0) << "nothing to tell of a sound value";
  }
}

void storeLevel(engine::Settings& s, int level) { s.setInt(kLevelNoKey, level); }

// A stored 0 counts as missing and gives 1 silently, while -3 also gives 1 but is logged. 14
// passes unchanged, as there is no clamp at thirteen. For the stored bool the level alone proves
// little, since true read as a number would also be 1; the logged line tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Stores, LaunchProgress,
    ::testing::Values(
        StoredLevelCase{"EmptyStore", {}, 1, nullptr},
        StoredLevelCase{"StoredZeroIsMissing", [](auto& s) { storeLevel(s, 0); }, 1, nullptr},
        StoredLevelCase{"MidGame", [](auto& s) { storeLevel(s, 5); }, 5, nullptr},
        StoredLevelCase{"AllFinishedStaysAboveThirteen", [](auto& s) { storeLevel(s, 14); }, 14,
                        nullptr},
        StoredLevelCase{"FloatReadsAsItsWholeNumber",
                        [](auto& s) { s.setFloat(kLevelNoKey, 6.0f); }, 6, nullptr},
        // Below 1 every level, even the first, would be locked.
        StoredLevelCase{"NegativeIsOne", [](auto& s) { storeLevel(s, -3); }, 1,
                        "\"LevelNo\" holds -3, below 1; 1 is used and stored"},
        StoredLevelCase{"LowestIntIsOne", [](auto& s) { storeLevel(s, INT_MIN); }, 1,
                        "\"LevelNo\" holds -2147483648, below 1; 1 is used and stored"},
        StoredLevelCase{"WordIsReplacedByOne",
                        [](auto& s) { s.setString(kLevelNoKey, "seven"); }, 1,
                        "\"LevelNo\" holds a value that is not an int; 1 is used and stored"},
        StoredLevelCase{"BoolIsReplacedByOne", [](auto& s) { s.setBool(kLevelNoKey, true); }, 1,
                        "\"LevelNo\" holds a value that is not an int; 1 is used and stored"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, LaunchSetsDesignSpaceFrameRateAndRunsSplash) {
  ASSERT_TRUE(launch());
  EXPECT_EQ(My_ScreenSize.width, 1024);
  EXPECT_EQ(My_ScreenSize.height, 768);
  EXPECT_FLOAT_EQ(screenFactorMean(), 1.0f);
  EXPECT_EQ(director().winSize().width, 1024);
  EXPECT_EQ(director().winSize().height, 768);
  EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 60.0);
  EXPECT_FALSE(director().displayStats());
  ASSERT_NE(director().runningScene(), nullptr);
  // Fatal, because the next line indexes the first child.
  ASSERT_EQ(director().runningScene()->childrenCount(), 1u);
  EXPECT_EQ(director().runningScene()->children()[0]->className(), "SplashScreen");
  EXPECT_EQ(director().application(), &delegate_);
}

// A language choice and its outcome. storedColumn is written only when picked is true; expectedId
// is an index into the engine's language codes, while expectedColumnText is the word table's
// column as text, a separate numbering.
struct LanguageCase {
  const char* name;
  bool picked;
  int storedColumn;
  const char* deviceCode;
  int expectedId;
  const char* expectedColumnText;
};

class LaunchLanguage : public AppDelegateTest, public ::testing::WithParamInterface<LanguageCase> {};

// Both sources of the language are set before launch, so the cases show which one wins.
TEST_P(LaunchLanguage, SetsLanguageIdAndTellsTheColumnTwice) {
  const LanguageCase& c = GetParam();
  director().device().setLanguageCode(c.deviceCode);
  if (c.picked) {
    settings().setBool(kIsLocalAppLanguageKey, true);
    settings().setInt(kMyLanguageCodeKey, c.storedColumn);
  }
  ASSERT_TRUE(launch());
  EXPECT_EQ(LanguageID, c.expectedId);
  // The engine's fonts hear the same language, for the forms of Han words.
  EXPECT_EQ(director().fonts().textLanguage(), engine::Device::kLanguageCodes[static_cast<size_t>(c.expectedId)]);
  // Holds the argument of every such call in order, so a missing, extra or differing call fails
  // the comparison.
  const std::vector<std::string> told = argsOf("call_multilang");
  // The splash screen tells nothing of the language, so launch's two calls are all.
  EXPECT_EQ(told, (std::vector<std::string>{c.expectedColumnText, c.expectedColumnText}));
}

// A picked column beats the device: column 1 on a German device gives id 19 and "1". A stored 42
// fits no column and falls back to English, id 13 and "10", not to the device's French. Italian
// keeps its own id but is given the English column.
INSTANTIATE_TEST_SUITE_P(
    Languages, LaunchLanguage,
    ::testing::Values(LanguageCase{"FrenchPickedOnGermanDevice", true, 1, "de", 19, "1"},
                      LanguageCase{"EnglishPickedOnFrenchDevice", true, 10, "fr", 13, "10"},
                      LanguageCase{"StoredColumnOutOfRange", true, 42, "fr", 13, "10"},
                      LanguageCase{"EnglishDevice", false, 0, "en", 13, "10"},
                      LanguageCase{"KoreanDevice", false, 0, "ko", 29, "5"},
                      LanguageCase{"ChineseDevice", false, 0, "zh_CN", 54, "0"},
                      LanguageCase{"UnknownDeviceLanguage", false, 0, "xx", 13, "10"},
                      LanguageCase{"ItalianDeviceIsOutsideTheEleven", false, 0, "it",
                                   engine::Device::languageIndexForCode("it"), "10"}),
    [](const auto& info) { return std::string(info.param.name); });

// Entering the background must stop the clock as well as the sound, so 30 frames are asked for and
// the time must not move.
TEST_F(AppDelegateTest, BackgroundStopsFramesAndSilencesInOrder) {
  ASSERT_TRUE(launch());
  engine::AudioRecorder& audio = director().audio().recorder();
  const double before = director().time();
  const std::size_t mark = audio.mark();
  engine::enterBackground();
  director().runFrames(30);

  EXPECT_FALSE(director().isAnimating());
  EXPECT_DOUBLE_EQ(director().time(), before);
  std::vector<engine::AudioOp> ops;
  // Only the kind of each call is kept, since the order is what matters here; the volume is
  // checked on its own below.
  for (const engine::AudioCall& call : audio.callsSince(mark)) ops.push_back(call.what);
  EXPECT_EQ(ops, (std::vector<engine::AudioOp>{engine::AudioOp::PauseMusic,
                                               engine::AudioOp::PauseAllEffects,
                                               engine::AudioOp::SetEffectsVolume}));
  EXPECT_FLOAT_EQ(director().audio().effectsVolume(), 0.0f);
}

class Foreground : public AppDelegateTest, public ::testing::WithParamInterface<int> {};

// The parameter is the value of sound_flag: 1 mutes the music and 0 leaves it on. Effects return
// to full volume either way.
TEST_P(Foreground, ResumesAtTheVolumesTheSoundSwitchAllows) {
  ASSERT_TRUE(launch());
  // Set after launch, so nothing launch does to the flag can replace it.
  sound_flag = GetParam();
  engine::enterBackground();
  director().runFrames(1);
  engine::AudioRecorder& audio = director().audio().recorder();
  // Marked after the background calls, so that only those of the return are listed.
  const std::size_t mark = audio.mark();
  engine::enterForeground();
  director().runFrames(1);

  EXPECT_TRUE(director().isAnimating());
  const std::vector<engine::AudioCall> calls = audio.callsSince(mark);
  // Fatal, because the lines below index all four calls.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].what, engine::AudioOp::ResumeAllEffects);
  EXPECT_EQ(calls[1].what, engine::AudioOp::SetEffectsVolume);
  EXPECT_FLOAT_EQ(calls[1].requested, 1.0f);
  EXPECT_EQ(calls[2].what, engine::AudioOp::ResumeMusic);
  EXPECT_EQ(calls[3].what, engine::AudioOp::SetMusicVolume);
  // The music is resumed even when muted and is silenced by its volume alone: 0 for flag 1, 0.2
  // for flag 0.
  EXPECT_FLOAT_EQ(calls[3].requested, GetParam() == 1 ? 0.0f : 0.2f);
}

INSTANTIATE_TEST_SUITE_P(SoundFlag, Foreground, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "MusicMuted" : "SoundOn"; });

// Uses a level, a language and a scene that differ from a fresh start, so that a second set-up on
// return would show.
TEST_F(AppDelegateTest, BackgroundAndForegroundKeepSceneProgressAndLanguage) {
  settings().setInt(kLevelNoKey, 7);
  director().device().setLanguageCode("ja");
  ASSERT_TRUE(launch());
  engine::Scene* scene = director().runningScene();
  director().runFrames(10);
  // Taken after 10 running frames; the one frame after the return must add just 1/60 s to it.
  const double before = director().time();

  engine::enterBackground();
  director().runFrames(5);
  engine::enterForeground();
  director().runFrames(1);

  // The same pointer means that the return did not replace the running scene.
  EXPECT_EQ(director().runningScene(), scene);
  EXPECT_EQ(LevelNo1, 7);
  EXPECT_EQ(LanguageID, 26);
  // Frames resume where they stopped: the 5 background frames did not count.
  EXPECT_NEAR(director().time(), before + 1.0 / 60.0, 1e-9);
}

}  // namespace
