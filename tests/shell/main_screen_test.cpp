/*
 * Boots the title screen in a driven game and checks what a player would see, hear and cause. The
 * usual path is fixture setup, then start(), then advanceTo() to a chosen second of game time,
 * then a tap, the back key or a view scale request, and last a look at nodes, volumes, log lines
 * and calls to the Java part. Flags such as sound_flag, LanguageID and multi_lang_open are globals
 * shared with the screen, so a test that needs a certain value sets it before the step that reads
 * it. Case tables feed the parameterised tests, whose times lie just before and just after each
 * expected change.
 */
#include "MainScreen.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "LanguageSelection.h"
#include "LevelScreen.h"
#include "ScreenFactors.h"
#include "demoClass.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/device.h"
#include "engine/time/director.h"
#include "support/game_driver.h"
#include "support/game_globals_reset.h"

namespace {

using engine::test::DriverTest;

// A skeleton with every animation the title screen names, each turning the root bone.
// "monkey_play" lasts 100 s, so what is queued after it stays queued for the whole test.
std::string monkeyJson() {
  const struct {
    const char* name;
    int seconds;
  } animations[] = {{"monkey_play", 100},        {"monkey_funy", 1},
                    {"monkey_funy_eyeblink", 1}, {"monkey_jump", 1},
                    {"monkey_jump2", 1},         {"monkey_jump2_eyeblink", 1},
                    {"monkey_normal_happy", 1},  {"monkey_idel_eyeblink", 1}};
  std::string json = R"({"bones": [{"name": "root"}], "animations": {)";
  // Empty before the first entry and ", " from then on, so the list gets no leading or trailing
  // comma.
  const char* comma = "";
  for (const auto& a : animations) {
    // For "monkey_funy" this appends "monkey_funy": {"bones": {"root": {"rotate": [{"time": 0,
    // "angle": 0}, {"time": 1, "angle": 5}]}}}. The time of the last key is what gives the
    // animation its length.
    json += std::string(comma) + '"' + a.name + R"(": {"bones": {"root": {"rotate": [)" +
            R"({"time": 0, "angle": 0}, {"time": )" + std::to_string(a.seconds) +
            R"(, "angle": 5}]}}})";
    comma = ", ";
  }
  // Two braces are still open here: the animations object and the document itself.
  return json + "}}";
}

// An accepted title tap is told from a refused one by this sound.
constexpr const char* kTitleVoice = "tovimarel.mp3";

// Shared ground for the tests below: the pictures and the skeleton the screen loads, a way to
// start it, and helpers that turn nodes, sounds and Java calls into plain values to compare.
class MainScreenTest : public DriverTest {
 protected:
  void SetUp() override {
    // What launch sets before any screen is built.
    My_ScreenSize = {1024, 768};
    LanguageID = kEnglishId;
    // Only some of the screen's pictures get a file here. Others, such as ms_penal.png, are still
    // expected as children under their file names.
    picture("ms_background.png", 1024, 768);
    picture("ms_title.png", 400, 150);
    picture("ms_play.png", 200, 120);
    picture("ms_multy.png", 80, 80);
    picture("ms_sound-on.png", 80, 80);
    picture("ms_sound-off.png", 80, 80);
    file("monkey.json", monkeyJson());
  }

  // Returns a borrowed pointer that is good while the scene runs. Tests check it for null before
  // use, as the running layer may not be a MainScreen.
  MainScreen* start() {
    boot(MainScreen::scene());
    return runningLayer<MainScreen>();
  }
  // Takes a time on the game clock, not a step: at 3.3 s, advanceTo(3.6) moves on by 0.3 s. Times
  // within a test must therefore rise.
  void advanceTo(double seconds) { advance(seconds - now()); }
  static engine::Director& director() { return engine::Director::instance(); }

  int effectsSince(size_t mark, const std::string& file) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so other sounds played since the mark do
    // not disturb the count.
    for (const std::string& played : audio().effectsPlayedSince(mark)) n += played == file;
    return n;
  }
  static std::string pictureOf(const engine::Node* node) {
    // The cast gives null for another node type and for a null node alike, so both end in the
    // placeholder text and fail a picture comparison without a crash.
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->fileName() : std::string("<not a sprite>");
  }
  // First argument of each call to the method, in call order. A call without arguments adds an
  // empty string, so the size of the result equals the number of calls.
  std::vector<std::string> argsOf(const std::string& method) const {
    std::vector<std::string> out;
    for (const engine::JavaCall& call : bridgeCalls())
      if (call.method == method) out.push_back(call.args.empty() ? "" : call.args.front());
    return out;
  }

  // SetUp can use this although it is declared below, because member function bodies see the whole
  // class.
  static constexpr int kEnglishId = 13;
};

// Build -------------------------------------------------------------------------------------

struct PieceCase {
  const char* picture;
  float x, y;
  int z;
  // Not compared for the two menu rows, where the position alone is checked.
  float anchorX, anchorY;
};

// The layer's children in draw order as built: z 0 in the order of building, then z 2, z 10.
constexpr PieceCase kPieces[] = {
    {"ms_background.png", 512, 384, 0, 0.5f, 0.5f},
    {"ms_leaf-2.png", 1020, 770, 0, 1, 1},
    {"ms_penal.png", 947, 1003, 0, 0.5f, 0.5f},
    {"ms_multy.png", 945, 1000, 0, 0, 0},  // a menu, placed by its corner
    {"ms_sound-on.png", 945, 1000, 0, 0, 0},
    {"ms_leaf-1.png", -165, 780, 0, 0, 1},
    {"ms_monkey-shadow.png", 288, 55, 0, 0.5f, 0.5f},
    {"ms_play-shadow.png", 537, 76, 0, 0.5f, 0.5f},
    {"ms_play.png", 526, -330, 0, 0.5f, 0.5f},
    {"ms_Bird_01.png", 1200, 700, 0, 0.5f, 0.5f},
    {"ms_particle.png", 196, 588, 0, 0.5f, 0.5f},
    {"ms_particle.png", 935, 108, 0, 0.5f, 0.5f},
    {"ms_particle.png", 932, 696, 0, 0.5f, 0.5f},
    {"ms_particle.png", 550, 201, 0, 0.5f, 0.5f},
    {"ms_title.png", 516, 1540, 2, 0.5f, 0.5f},
    {"monkey.json", 214, 78, 10, 0, 0},
};

// The screen is created without being run, so no time passes and the start positions show: the
// title waits high up at y 1540 and the play sign below the screen at y -330.
TEST_F(MainScreenTest, BuildPlacesEveryPieceInOrderWithItsZ) {
  // No scene owns the layer here, so this reference is what keeps it and its children alive.
  engine::RefPtr<MainScreen> screen = MainScreen::create();
  ASSERT_TRUE(screen);
  const auto& children = screen->children();
  // Must stop the test on a mismatch, since the loop uses the same index for both lists.
  ASSERT_EQ(children.size(), std::size(kPieces));
  for (size_t i = 0; i < children.size(); ++i) {
    const PieceCase& want = kPieces[i];
    const engine::Node* child = children[i].get();
    SCOPED_TRACE(std::string("child ") + std::to_string(i) + " " + want.picture);
    std::string shown = pictureOf(child);
    // A menu has no picture of its own, so its single item is opened instead. Both states of the
    // item must show the same picture.
    if (auto* menu = dynamic_cast<const engine::Menu*>(child)) {
      ASSERT_EQ(menu->childrenCount(), 1u);
      auto* item = dynamic_cast<const engine::MenuItemSprite*>(menu->children()[0].get());
      ASSERT_NE(item, nullptr);
      shown = pictureOf(item->normalImage());
      EXPECT_EQ(pictureOf(item->selectedImage()), want.picture);
      EXPECT_FLOAT_EQ(item->scaleX(), 1);
    } else if (dynamic_cast<const engine::SkeletonAnimation*>(child)) {
      shown = "monkey.json";
      // The monkey starts on track 0 with the looping play animation; the expression tests rely on
      // that being the current entry.
      const engine::SkeletonAnimation::TrackEntry* playing = screen->monkey()->current(0);
      ASSERT_NE(playing, nullptr);
      EXPECT_EQ(playing->animation, "monkey_play");
      EXPECT_TRUE(playing->loop);
    }
    EXPECT_EQ(shown, want.picture);
    EXPECT_FLOAT_EQ(child->positionX(), want.x);
    EXPECT_FLOAT_EQ(child->positionY(), want.y);
    EXPECT_EQ(child->zOrder(), want.z);
    if (!dynamic_cast<const engine::Menu*>(child)) {
      EXPECT_FLOAT_EQ(child->anchorPoint().x, want.anchorX);
      EXPECT_FLOAT_EQ(child->anchorPoint().y, want.anchorY);
    }
  }
  EXPECT_EQ(screen->soundItem()->tag(), MainScreen::kSoundTag);
  // Index 3 is the language menu, as in kPieces; the loop has already made sure that it holds one
  // item.
  EXPECT_EQ(children[3]->children()[0]->tag(), MainScreen::kLanguageTag);
  // The title starts locked, which is why early taps on it are refused.
  EXPECT_EQ(screen->titleBusy(), 1);
  EXPECT_TRUE(screen->isTouchEnabled());
  EXPECT_TRUE(screen->isKeypadEnabled());
  EXPECT_TRUE(isFromHome);
  EXPECT_FALSE(multi_lang_open);
  EXPECT_EQ(bridgeCallsTo("showMore"), 1);
  EXPECT_EQ(bridgeCallsTo("mainScreenTrue"), 1);
  // The Java part does not get LanguageID itself: 13 for English is reported as "10".
  EXPECT_EQ(argsOf("call_multilang"), std::vector<std::string>{"10"});
}

struct DropCase {
  const char* what;
  double at;
  float x, y;
  // Half a point is enough for a piece at rest. The bird is still flying when checked and gets 3.
  float tolerance = 0.5f;
};

class MainScreenDrop : public MainScreenTest, public ::testing::WithParamInterface<DropCase> {};

// The drop-in timeline: title by 0.5 s, play sign by 1.0 s, panel 1.0 to 1.4 s, sound
// switch 2.0 to 2.5 s, language button 2.5 to 3.0 s, bird from 3.0 s.
TEST_P(MainScreenDrop, PiecesReachTheirPlacesOnTime) {
  const DropCase& c = GetParam();
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  // Held as a std::string so that the comparisons below compare text; two char pointers would
  // compare addresses.
  const std::string what = c.what;
  // Looked up before time runs: the bird's wing beat changes its picture.
  const engine::Node* node = what == "title"      ? screen->title()
                             : what == "play"     ? screen->playSign()
                             : what == "panel"    ? findByPicture("ms_penal.png")
                             : what == "sound"    ? screen->soundItem()->parent()
                             : what == "language" ? findByPicture("ms_multy.png")->parent()
                                                  : findByPicture("ms_Bird_01.png");
  ASSERT_NE(node, nullptr);
  advanceTo(c.at);
  EXPECT_NEAR(node->positionX(), c.x, c.tolerance);
  EXPECT_NEAR(node->positionY(), c.y, c.tolerance);
}

// Two rows for a piece enclose its movement: the panel is still at y 1003 at 0.95 s and has
// arrived at 603 by 1.45 s. This catches a drop that starts too early as well as one that ends too
// late.
INSTANTIATE_TEST_SUITE_P(
    Timeline, MainScreenDrop,
    ::testing::Values(DropCase{"title", 0.55, 516, 540},
                      DropCase{"play", 1.05, 526, 230},
                      DropCase{"panel", 0.95, 947, 1003},
                      DropCase{"panel", 1.45, 947, 603},
                      DropCase{"sound", 1.95, 945, 1000},
                      DropCase{"sound", 2.55, 945, 587},
                      DropCase{"language", 2.45, 945, 1000},
                      DropCase{"language", 3.05, 945, 692},
                      DropCase{"bird", 2.95, 1200, 700},
                      // 0.2 s wait, then 1400 points in 10 s: 70 points 0.5 s later.
                      DropCase{"bird", 3.7, 1130, 700, 3}),
    [](const auto& info) {
      // Test names must be unique and free of dots, so the time goes in as whole hundredths: the
      // panel at 0.95 s becomes "panelAt95". The cast cuts off any fraction.
      return std::string(info.param.what) + "At" +
             std::to_string(static_cast<int>(info.param.at * 100));
    });

// Title picture ---------------------------------------------------------------------------

struct TitleLanguageCase {
  const char* name;
  const char* deviceCode;
  const char* picture;
  const char* column;  // what the Java part hears from the title screen
};

class TitlePicture : public MainScreenTest,
                     public ::testing::WithParamInterface<TitleLanguageCase> {};

// Goes through the whole launch instead of start(), since it is the launch that turns the device
// language into LanguageID, replacing the English id from SetUp.
TEST_P(TitlePicture, FollowsTheDeviceLanguageWhenNothingWasPicked) {
  const TitleLanguageCase& c = GetParam();
  // Has to come before bootApp, which reads it.
  director().device().setLanguageCode(c.deviceCode);
  picture(c.picture, 400, 150);
  ASSERT_TRUE(bootApp(std::make_unique<AppDelegate>()));
  advanceTo(2.1);
  MainScreen* screen = runningLayer<MainScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title()->fileName(), c.picture);
  // Twice at launch, once more by the title screen.
  EXPECT_EQ(argsOf("call_multilang"), std::vector<std::string>(3, c.column));
}

// The last two rows cover the fallback: a real language without an entry and an unknown code both
// end with the English picture and column "10".
INSTANTIATE_TEST_SUITE_P(
    Languages, TitlePicture,
    ::testing::Values(TitleLanguageCase{"French", "fr", "ms_title_French.png", "1"},
                      TitleLanguageCase{"Korean", "ko", "ms_title_Korean.png", "5"},
                      TitleLanguageCase{"Chinese", "zh", "ms_title_Chinese.png", "0"},
                      TitleLanguageCase{"English", "en", "ms_title.png", "10"},
                      TitleLanguageCase{"ItalianIsNotInTheTable", "it", "ms_title.png", "10"},
                      TitleLanguageCase{"UnknownCode", "xx", "ms_title.png", "10"}),
    [](const auto& info) { return std::string(info.param.name); });

// Title taps ------------------------------------------------------------------------------

TEST_F(MainScreenTest, TitleTapsAreRefusedUntilThreeAndAHalfSeconds) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  // The two times sit 0.2 s before and 0.1 s after the unlocking at 3.5 s.
  advanceTo(3.3);
  size_t mark = audio().mark();
  tap(screen->title());
  EXPECT_EQ(effectsSince(mark, kTitleVoice), 0);
  EXPECT_EQ(screen->titleBusy(), 1);

  advanceTo(3.6);
  EXPECT_EQ(screen->titleBusy(), 0);
  // A fresh mark, so that only sounds caused by the second tap count.
  mark = audio().mark();
  tap(screen->title());
  EXPECT_EQ(effectsSince(mark, kTitleVoice), 1);
  EXPECT_EQ(screen->titleBusy(), 1);
}

// Refused taps must not prolong the lock. If the tap at 6 s started another 2.5 s, the title would
// stay locked until 8.5 s and the tap at 7 s would fail.
TEST_F(MainScreenTest, TitleTapsOneSecondApartFlipOnlyEveryTwoAndAHalfSeconds) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  // Accepted at 4 s (locked until 6.5 s), 7 s (until 9.5 s) and 10 s.
  const struct {
    double at;
    bool accepted;
  } taps[] = {{4, true}, {5, false}, {6, false}, {7, true}, {8, false}, {9, false}, {10, true}};
  for (const auto& t : taps) {
    advanceTo(t.at);
    // Taken after the clock has moved, so sounds played on the way to this tap are left out.
    const size_t mark = audio().mark();
    tap(screen->title());
    EXPECT_EQ(effectsSince(mark, kTitleVoice), t.accepted ? 1 : 0) << "tap at " << t.at << " s";
  }
}

TEST_F(MainScreenTest, AcceptedTitleTapMirrorsTheTitleThenBouncesBack) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  advanceTo(3.6);
  engine::Sprite* title = screen->title();
  title->stopAllActions();  // the endless sway would mix into the scale
  // Stopping the sway leaves the scale wherever it was at that moment; the exact checks below need
  // it to start from 1.
  title->setScale(1);
  down(GameDriver::centreOf(*title));
  up(GameDriver::centreOf(*title));
  // Only the width turns negative, which mirrors the picture; the height stays as it was. By 1.2 s
  // after the tap both are back at 1.
  advance(0.3);
  EXPECT_LT(title->scaleX(), 0) << "mirrored";
  EXPECT_FLOAT_EQ(title->scaleY(), 1);
  advance(0.9);
  EXPECT_FLOAT_EQ(title->scaleX(), 1);
  EXPECT_FLOAT_EQ(title->scaleY(), 1);
}

// Monkey ------------------------------------------------------------------------------------

struct ExpressionCase {
  // The number the scripted generator hands out; the screen turns it into one of the animations.
  int random;
  const char* animation;
};

class MonkeyExpression : public MainScreenTest,
                         public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(MonkeyExpression, EverySevenSecondsQueuesTheDrawnExpressionThenTheIdleBlink) {
  const ExpressionCase& c = GetParam();
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  engine::SkeletonAnimation* monkey = screen->monkey();
  ASSERT_TRUE(monkey->isLoaded());
  // Set before 7 s, when the first draw takes place.
  director().random().script(c.random);

  advanceTo(6.9);
  EXPECT_TRUE(monkey->queue(0).empty());
  advanceTo(7.05);
  // The expression waits in the queue behind "monkey_play", which runs for 100 s, so the queue can
  // be read without racing the playback.
  std::vector<engine::SkeletonAnimation::TrackEntry> queued = monkey->queue(0);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].animation, c.animation);
  EXPECT_FALSE(queued[0].loop);
  EXPECT_EQ(monkey->currentAnimationName(0), "monkey_play");

  advanceTo(11.9);
  EXPECT_EQ(monkey->queue(0).size(), 1u) << "the idle blink waits 5 s";
  // The blink follows the expression by 5 s, so 7 + 5 = 12 s. It loops, unlike the expression.
  advanceTo(12.1);
  queued = monkey->queue(0);
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1].animation, "monkey_idel_eyeblink");
  EXPECT_TRUE(queued[1].loop);

  // The next draw comes 7 s after the first.
  director().random().script(0);
  advanceTo(13.9);
  EXPECT_EQ(monkey->queue(0).size(), 2u);
  // The second draw at 14 s appends behind the two waiting entries and replaces neither.
  advanceTo(14.1);
  queued = monkey->queue(0);
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[2].animation, "monkey_funy");
}

// Draw 20 gives "monkey_play", the name already playing. Its entry can still be recognised because
// it sits in the queue and does not loop.
INSTANTIATE_TEST_SUITE_P(Draws, MonkeyExpression,
                         ::testing::Values(ExpressionCase{0, "monkey_funy"},
                                           ExpressionCase{8, "monkey_funy_eyeblink"},
                                           ExpressionCase{2, "monkey_jump"},
                                           ExpressionCase{17, "monkey_jump2_eyeblink"},
                                           ExpressionCase{4, "monkey_normal_happy"},
                                           ExpressionCase{12, "monkey_jump2"},
                                           ExpressionCase{20, "monkey_play"}),
                         [](const auto& info) { return std::string(info.param.animation); });

// Sound switch ------------------------------------------------------------------------------

struct EnterSoundCase {
  const char* name;
  // 0 stands for sound on and 1 for muted.
  int soundFlag;
  float music, effects;
  const char* picture;
};

class EnterWithSound : public MainScreenTest,
                       public ::testing::WithParamInterface<EnterSoundCase> {};

TEST_P(EnterWithSound, SetsVolumesAndSwitchPictureBySoundFlag) {
  const EnterSoundCase& c = GetParam();
  sound_flag = c.soundFlag;
  // 0.7 differs from each level the screen sets, so finding it afterwards proves that the muted
  // entry left the effects volume alone.
  director().audio().setEffectsVolume(0.7f);  // as some earlier screen left it
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  EXPECT_FLOAT_EQ(musicVolume(), c.music);
  EXPECT_FLOAT_EQ(effectsVolume(), c.effects);
  EXPECT_EQ(pictureOf(screen->soundItem()->normalImage()), c.picture);
  EXPECT_EQ(pictureOf(screen->soundItem()->selectedImage()), c.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, EnterWithSound,
    ::testing::Values(EnterSoundCase{"SoundOn", 0, 1.0f, 0.2f, "ms_sound-on.png"},
                      EnterSoundCase{"MutedLeavesEffectsUnchanged", 1, 0.0f, 0.7f,
                                     "ms_sound-off.png"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
  const char* name;
  int startFlag;
  int flagAfter;
  float music, effects;
  const char* picture;
};

class SoundSwitch : public MainScreenTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitch, PressFlipsTheFlagVolumesAndPictures) {
  const SwitchCase& c = GetParam();
  sound_flag = c.startFlag;
  // Does not survive in either row: entering with sound on lowers it to 0.2, and pressing the
  // muted switch raises it to 1.
  director().audio().setEffectsVolume(0.7f);
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  advanceTo(2.6);  // the switch has dropped into place
  const size_t mark = audio().mark();
  tap(screen->soundItem());
  EXPECT_EQ(sound_flag, c.flagAfter);
  EXPECT_FLOAT_EQ(musicVolume(), c.music);
  EXPECT_FLOAT_EQ(effectsVolume(), c.effects);
  EXPECT_EQ(pictureOf(screen->soundItem()->normalImage()), c.picture);
  EXPECT_EQ(pictureOf(screen->soundItem()->selectedImage()), c.picture);
  // Comparing the whole list also proves that the press caused one sound and no other.
  EXPECT_EQ(audio().effectsPlayedSince(mark), std::vector<std::string>{"Zq_Other button.mp3"});
  EXPECT_TRUE(logContains("Log==103"));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SoundSwitch,
    ::testing::Values(SwitchCase{"MutedToOn", 1, 0, 0.2f, 1.0f, "ms_sound-on.png"},
                      // Effects stay at the 0.2 the title screen set: the switch never mutes them.
                      SwitchCase{"OnToMuted", 0, 1, 0.0f, 0.2f, "ms_sound-off.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// The switch and the screen's entry use opposite levels for "on": the switch gives music 0.2 and
// effects 1, entry gives music 1 and effects 0.2. The press also sets sound_flag to 0, and the
// rebuilt screen follows that.
TEST_F(MainScreenTest, ReenteringWithSoundOnGivesMusicFullAndEffectsLow) {
  sound_flag = 1;
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  advanceTo(2.6);
  tap(screen->soundItem());
  ASSERT_FLOAT_EQ(musicVolume(), 0.2f);
  ASSERT_FLOAT_EQ(effectsVolume(), 1.0f);

  director().replaceScene(MainScreen::scene());
  frames(1);
  // The old pointer is only compared, not followed. The new screen was built while the old one was
  // still running, so the addresses cannot coincide.
  EXPECT_NE(runningLayer<MainScreen>(), screen);
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(effectsVolume(), 0.2f);
}

// Language button ---------------------------------------------------------------------------

TEST_F(MainScreenTest, LanguageButtonPlaysItsSoundHidesPromotionLogsAndOpensThePopup) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  // The button comes to rest at 3.0 s.
  advanceTo(3.1);
  const size_t children = screen->childrenCount();
  const size_t mark = audio().mark();
  // Hides are counted from here, so calls made earlier do not matter.
  const int hidesBefore = bridgeCallsTo("hideMore");
  tap(findByPicture("ms_multy.png"));
  EXPECT_EQ(audio().effectsPlayedSince(mark), std::vector<std::string>{"Zq_Other button.mp3"});
  EXPECT_EQ(bridgeCallsTo("hideMore"), hidesBefore + 2);  // the button, then the popup
  EXPECT_TRUE(logContains("Log==101"));
  EXPECT_TRUE(logContains("multi"));
  EXPECT_EQ(screen->childrenCount(), children + 1);
  EXPECT_NE(dynamic_cast<LanguageSelection*>(multi), nullptr);
  EXPECT_EQ(multi->parent(), screen);
  EXPECT_EQ(multi->zOrder(), 100000);
  EXPECT_TRUE(multi_lang_open);
  // Sound is still on, so the press did not also reach the sound switch.
  EXPECT_EQ(sound_flag, 0);
}

// Play sign -------------------------------------------------------------------------------

struct PlayTapCase {
  const char* name;
  double tapAt;
};

class PlaySign : public MainScreenTest, public ::testing::WithParamInterface<PlayTapCase> {};

// All times are measured from the touch itself: nothing until 0.5 s, then a fade that ends at
// about 1 s. Each check stands 0.05 to 0.1 s away from a change.
TEST_P(PlaySign, LeadsToTheLevelChooserHalfASecondLaterThroughAHalfSecondFade) {
  const PlayTapCase& c = GetParam();
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  advanceTo(c.tapAt);
  const size_t mark = audio().mark();
  // The sign acts when the finger goes down, so the sound and the touch lock are checked before it
  // lifts. The centre is taken at this moment, as the sign may still be moving.
  down(GameDriver::centreOf(*screen->playSign()));
  const double tapped = now();
  EXPECT_FALSE(screen->isTouchEnabled());
  EXPECT_EQ(audio().effectsPlayedSince(mark), std::vector<std::string>{"play button.mp3"});
  up(GameDriver::centreOf(*screen->playSign()));
  tap(screen->playSign());  // touch is off: no second press
  EXPECT_EQ(audio().effectsPlayedSince(mark).size(), 1u);

  advanceTo(tapped + 0.45);
  EXPECT_EQ(director().nextScene(), nullptr);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_TRUE(isFromHome);

  advanceTo(tapped + 0.55);
  EXPECT_FALSE(isFromHome);
  EXPECT_TRUE(director().isInTransition());
  // The level chooser already counts as the running layer while the fade is in progress.
  EXPECT_NE(runningLayer<LevelScreen>(), nullptr);

  advanceTo(tapped + 1.1);
  EXPECT_FALSE(director().isInTransition()) << "the fade lasts 0.5 s";
  EXPECT_NE(runningLayer<LevelScreen>(), nullptr);
}

// The sign arrives at 1.0 s, so the tap at 0.9 s hits it on its way up.
INSTANTIATE_TEST_SUITE_P(Taps, PlaySign,
                         ::testing::Values(PlayTapCase{"Settled", 1.5},
                                           PlayTapCase{"StillRising", 0.9}),
                         [](const auto& info) { return std::string(info.param.name); });

// Called directly here. It undoes the touch lock, the state that a press on the play sign leaves
// behind.
TEST_F(MainScreenTest, SceduleEnableTouchItemSwitchesTouchBackOn) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  screen->setTouchEnabled(false);
  screen->sceduleEnableTouchItem();
  EXPECT_TRUE(screen->isTouchEnabled());
}

// Back key ----------------------------------------------------------------------------------

TEST_F(MainScreenTest, BackKeyHandsOverToTheJavaPartsGetInstance) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  back();
  ASSERT_EQ(bridgeCallsTo("getInstance"), 1);
  // Other Java calls, such as those made while the screen was built, are skipped; only the class
  // and signature of getInstance matter.
  for (const engine::JavaCall& call : bridgeCalls()) {
    if (call.method != "getInstance") continue;
    EXPECT_EQ(call.className, java_paths::kActivity);
    EXPECT_EQ(call.signature, java_paths::kReturnsActivity);
  }
  EXPECT_TRUE(logContains("Open Web View......"));
  EXPECT_FALSE(logContains("Back Key Click"));
  EXPECT_EQ(runningLayer<MainScreen>(), screen) << "the game itself does not leave";
}

TEST_F(MainScreenTest, BackKeyWithPopupOpenOnlyClosesItThenHandsOver) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  multi_lang_open = true;  // as an open popup leaves it
  // Building the screen has already sent both calls, so the test looks for one more of each.
  const int shows = bridgeCallsTo("showMore");
  const int homes = bridgeCallsTo("mainScreenTrue");
  back();
  EXPECT_FALSE(multi_lang_open);
  EXPECT_EQ(bridgeCallsTo("getInstance"), 0);
  EXPECT_EQ(bridgeCallsTo("showMore"), shows + 1);
  EXPECT_EQ(bridgeCallsTo("mainScreenTrue"), homes + 1);
  // With the flag cleared by the first press, the second takes the ordinary way out.
  back();
  EXPECT_EQ(bridgeCallsTo("getInstance"), 1);
}

// View scale request ------------------------------------------------------------------------

TEST_F(MainScreenTest, ViewScaleRequestAnimatesTheRunningTitleScreenFromItsTop) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  advanceTo(1.0);
  // The text is a percentage and the screen ends one point above it: "89" leads to 0.9, and "64"
  // further down leads to 0.65.
  receiveViewScaleRequest("89");
  frames(1);
  // Anchored at the middle of its top edge, the layer keeps that edge in place and shrinks
  // upwards.
  EXPECT_FLOAT_EQ(screen->anchorPoint().x, 0.5f);
  EXPECT_FLOAT_EQ(screen->anchorPoint().y, 1.0f);
  // Part of the way there: the height must be strictly between start and goal, which shows that it
  // is animated and does not jump.
  advance(0.25);
  EXPECT_GT(screen->scaleY(), 0.9f);
  EXPECT_LT(screen->scaleY(), 1.0f);
  advance(0.3);
  EXPECT_NEAR(screen->scaleY(), 0.9f, 1e-5f);
  EXPECT_FLOAT_EQ(screen->scaleX(), 1.0f);
  EXPECT_TRUE(logContains("View Scale"));
}

// The storm found this: with the view shrunk below about 80 %, the play sign and the title
// answered only where they would stand at full height, not where they are drawn.
TEST_F(MainScreenTest, ShrunkViewTakesTapsWhereThePlaySignAndTheTitleAreDrawn) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  // Past 3.5 s, or the title would still refuse taps.
  advanceTo(4.0);
  receiveViewScaleRequest("64");
  advance(0.6);
  ASSERT_NEAR(screen->scaleY(), 0.65f, 1e-5f);

  const size_t mark = audio().mark();
  // The title has to be tapped first, because a press on the play sign switches touch off for the
  // whole screen.
  tap(screen->title());
  EXPECT_EQ(effectsSince(mark, kTitleVoice), 1);
  tap(screen->playSign());
  EXPECT_EQ(effectsSince(mark, "play button.mp3"), 1);
  // Covers the half-second wait and the half-second fade.
  advance(1.1);
  EXPECT_NE(runningLayer<LevelScreen>(), nullptr);
}

TEST_F(MainScreenTest, RebuiltTitleScreenStartsAtFullHeight) {
  MainScreen* screen = start();
  ASSERT_NE(screen, nullptr);
  receiveViewScaleRequest("89");
  advance(0.6);
  ASSERT_NEAR(screen->scaleY(), 0.9f, 1e-5f);

  director().replaceScene(MainScreen::scene());
  frames(1);
  MainScreen* rebuilt = runningLayer<MainScreen>();
  ASSERT_NE(rebuilt, nullptr);
  ASSERT_NE(rebuilt, screen);
  // Longer than the scale animation takes, so a request carried over to the new screen would have
  // shown by now.
  advance(1.0);
  EXPECT_FLOAT_EQ(rebuilt->scaleY(), 1.0f);
  EXPECT_FLOAT_EQ(ScalePixels.load(), 90.0f) << "the percentage is kept for later scenes";
}

}  // namespace
