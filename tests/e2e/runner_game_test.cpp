// The game as the runner plays it headless: splash, title screen, level chooser, the
// natives, the back key and the lifecycle, read from the trace and the dumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner_process.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;

// The play sign once it has risen, and the centre page's level button of the chooser.
constexpr const char* kTapPlaySign = "tap 526 230\n";
constexpr const char* kTapCentreLevel = "tap 512 409\n";
// From the start to the title screen with its play sign risen, then to the chooser ready
// for a drag (its strip slides in for 3.0 s and takes drags from 3.5 s on).
constexpr const char* kToTitle = "wait 3.2\n";
constexpr const char* kToChooser = "wait 3.2\ntap 526 230\nwait 5\n";

double timeOf(const json& event) { return event.value("t", -1.0); }

std::vector<std::string> sceneNames(const RunResult& run) {
  std::vector<std::string> names;
  for (const json& e : run.events("scene")) names.push_back(e.value("class", ""));
  return names;
}

int count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<int>(std::count(list.begin(), list.end(), item));
}

TEST(RunnerGame, SplashHandsOverToTitleAtTwoSecondsWithMusicPlaying) {
  RunnerSandbox box;
  const RunResult run = box.runScript("wait 3\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const auto scenes = run.events("scene");
  ASSERT_EQ(scenes.size(), 2u) << run.errors;
  EXPECT_EQ(scenes[0].value("class", ""), "SplashScreen");
  EXPECT_DOUBLE_EQ(timeOf(scenes[0]), 0.0);
  EXPECT_EQ(scenes[1].value("class", ""), "MainScreen");
  EXPECT_NEAR(timeOf(scenes[1]), 2.0, kFrame / 2);

  const auto music = run.audio("playBackgroundMusic");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].value("file", ""), "Tovimarel_Screen 2.mp3");
  EXPECT_TRUE(music[0].value("loop", false));
  EXPECT_NEAR(timeOf(music[0]), 2.0, kFrame / 2);
  EXPECT_TRUE(run.audio("stopBackgroundMusic").empty());
  EXPECT_TRUE(run.audio("pauseBackgroundMusic").empty());
  const auto audio = run.events("audio");
  EXPECT_GT(audio.back().value("musicVolume", 0.0), 0.0) << "the music was left silent";
}

struct TitleTapCase {
  const char* name;
  const char* tap;
  bool leadsToChooser;
};

class RunnerTitleTap : public ::testing::TestWithParam<TitleTapCase> {};

TEST_P(RunnerTitleTap, OnlyThePlaySignLeadsToTheChooserAfterHalfASecondAndAFade) {
  RunnerSandbox box;
  const RunResult run =
      box.runScript(std::string(kToTitle) + GetParam().tap + "wait 1.5\ndump after.json\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto names = sceneNames(run);
  const auto playSounds = run.audio("playEffect");
  const auto chooser = std::find_if(run.trace.begin(), run.trace.end(), [](const json& e) {
    return e.value("event", "") == "scene" && e.value("class", "") == "LevelScreen";
  });
  const json dump = box.readJson("after.json");

  if (!GetParam().leadsToChooser) {
    EXPECT_EQ(count(names, "LevelScreen"), 0);
    EXPECT_EQ(count(run.effects(), "play button.mp3"), 0);
    EXPECT_EQ(dump["scene"]["children"][0].value("class", ""), "MainScreen");
    return;
  }
  ASSERT_EQ(count(run.effects(), "play button.mp3"), 1);
  ASSERT_NE(chooser, run.trace.end()) << "no LevelScreen in the trace";
  const auto press = std::find_if(playSounds.begin(), playSounds.end(), [](const json& e) {
    return e.value("file", "") == "play button.mp3";
  });
  // Input is handled at the start of the next frame, before its clock step: the press
  // reads 3.2 s. The chooser comes 0.5 s later, fading in over 0.5 s.
  EXPECT_NEAR(timeOf(*press), 3.2, kFrame / 2);
  EXPECT_NEAR(timeOf(*chooser) - timeOf(*press), 0.5, 1.5 * kFrame);
  EXPECT_TRUE(chooser->value("fade", false));
  EXPECT_EQ(dump["scene"]["children"][0].value("class", ""), "LevelScreen")
      << "the fade should be over 1.0 s after the switch";
}

INSTANTIATE_TEST_SUITE_P(Taps, RunnerTitleTap,
                         ::testing::Values(TitleTapCase{"OnPlaySign", kTapPlaySign, true},
                                           TitleTapCase{"OnEmptyJungle", "tap 200 420\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A particle description and its picture, so the chooser's stars start a real system.
void addStarParticles(const RunnerSandbox& box) {
  box.write("assets/star.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><real>20</real>
  <key>duration</key><real>1</real>
  <key>particleLifespan</key><real>1</real>
  <key>speed</key><real>50</real>
  <key>startParticleSize</key><real>8</real>
  <key>textureFileName</key><string>star_spark.png</string>
</dict></plist>
)");
  box.addPicture("star_spark.png", 2, 2, std::vector<std::uint8_t>(16, 255));
}

struct ChooserCase {
  const char* name;
  const char* before;  // what happens before the tap on the centre button
  bool accepted;
  double stripX;       // where the paging strip rests
};

class RunnerChooser : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(RunnerChooser, FirstLevelIsTakenAndLockedSecondLevelIsRefused) {
  RunnerSandbox box;
  box.assets();
  addStarParticles(box);
  const std::string script = std::string(kToChooser) + GetParam().before + kTapCentreLevel +
                             "wait 0.5\ndump chooser.json\n";
  const RunResult run = box.runScript(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(count(sceneNames(run), "LevelScreen"), 1);

  const json dump = box.readJson("chooser.json");
  const json* strip = findNode(dump["scene"], "class", "ScrollLayer");
  ASSERT_NE(strip, nullptr);
  EXPECT_DOUBLE_EQ((*strip)["position"][0].get<double>(), GetParam().stripX);

  const auto effects = run.effects();
  const auto stars = run.events("particles");
  if (GetParam().accepted) {
    EXPECT_EQ(count(effects, "PARTICLE.mp3"), 1);
    EXPECT_EQ(count(effects, "Zq_Other button.mp3"), 1);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0].value("texture", ""), "star_spark.png");
    EXPECT_EQ(stars[0].value("parent", ""), "LevelScreen");
    EXPECT_EQ(stars[0]["position"], json::array({512.0, 384.0}));
  } else {
    EXPECT_EQ(count(effects, "PARTICLE.mp3"), 0) << "a locked level played its stars' sound";
    EXPECT_EQ(count(effects, "Zq_Other button.mp3"), 0);
    EXPECT_TRUE(stars.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RunnerChooser,
    ::testing::Values(ChooserCase{"LevelOneOnPageOne", "", true, 0},
                      // 250 points to the left turns one page (more than 170 does).
                      ChooserCase{"LockedLevelTwoOnPageTwo", "drag 700 400 450 400 0.5\nwait 1\n",
                                  false, -512}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunnerGame, DumpDescribesEveryNodeOfTheTitleScreen) {
  RunnerSandbox box;
  const RunResult run = box.runScript("wait 3.5\ndump title.json\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const json dump = box.readJson("title.json");
  EXPECT_NEAR(dump.value("t", 0.0), 3.5, kFrame / 2);
  ASSERT_TRUE(dump["scene"].is_object());
  EXPECT_EQ(dump["scene"].value("class", ""), "Scene");
  const json& layer = dump["scene"]["children"][0];
  EXPECT_EQ(layer.value("class", ""), "MainScreen");

  const json* play = findNode(dump["scene"], "picture", "ms_play.png");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ((*play)["position"], json::array({526.0, 230.0})) << "the play sign has risen";
  EXPECT_EQ((*play)["size"], json::array({64.0, 64.0})) << "a missing picture's placeholder";
  EXPECT_GE((*play).value("actions", 0), 1) << "it sways from 1.0 s on";
  for (const char* key : {"class", "tag", "z", "position", "anchor", "size", "scaleX", "scaleY",
                          "rotation", "opacity", "visible", "picture", "actions", "children"})
    EXPECT_TRUE(play->contains(key)) << key;

  const json* monkey = findNode(dump["scene"], "class", "SkeletonAnimation");
  ASSERT_NE(monkey, nullptr);
  EXPECT_TRUE((*monkey)["animations"].is_array());
  const json* sound = findNode(dump["scene"], "tag", 103);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->value("class", ""), "MenuItemImage");
}

TEST(RunnerGame, MonkeyAnimationsAreTracedAsTheyStart) {
  RunnerSandbox box;
  // One bone and every animation the title screen asks for, a second long each.
  std::string animations;
  for (const char* name : {"monkey_play", "monkey_idel_eyeblink", "monkey_funy",
                           "monkey_funy_eyeblink", "monkey_jump", "monkey_jump2_eyeblink",
                           "monkey_normal_happy", "monkey_jump2"}) {
    if (!animations.empty()) animations += ",";
    animations += std::string("\"") + name +
                  R"(": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]}}})";
  }
  box.assets();
  box.write("assets/monkey.json",
            R"({"bones": [{"name": "root"}], "slots": [], "animations": {)" + animations + "}}");
  // 7.0 s after the title screen a random expression is queued after the first animation.
  const RunResult run = box.runScript("wait 9.5\ndump title.json\n", {"--seed", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const auto started = run.events("animation");
  ASSERT_EQ(started.size(), 2u) << run.errors;
  EXPECT_EQ(started[0].value("animation", ""), "monkey_play");
  EXPECT_TRUE(started[0].value("loop", false));
  EXPECT_EQ(started[0].value("track", -1), 0);
  EXPECT_EQ(started[0].value("parent", ""), "MainScreen");
  EXPECT_NEAR(timeOf(started[0]), 2.0, kFrame / 2);
  EXPECT_NE(started[1].value("animation", ""), "monkey_play");
  EXPECT_FALSE(started[1].value("loop", true));
  EXPECT_NEAR(timeOf(started[1]), 9.0, 2 * kFrame);

  const json dump = box.readJson("title.json");
  const json* monkey = findNode(dump["scene"], "class", "SkeletonAnimation");
  ASSERT_NE(monkey, nullptr);
  ASSERT_EQ((*monkey)["animations"].size(), 1u);
  EXPECT_EQ((*monkey)["animations"][0].value("animation", ""), started[1].value("animation", ""));
}

TEST(RunnerGame, NativesOfTheBridgeClassReachTheGame) {
  RunnerSandbox box;
  const RunResult run = box.runScript(
      "wait 2.5\njava isAdColonyAdAvailable\njava AdColonyVideoShown\njava ScaleMyView 80\n"
      "wait 1\ndump scaled.json\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const auto boxes = run.events("message_box");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].value("title", ""), "AdColony ad Available");
  EXPECT_EQ(boxes[1].value("title", ""), "AdColony Video Compelte");
  std::vector<std::string> stored;
  for (const json& e : run.events("setting"))
    if (e.value("key", "") == "isAdColonyAdAvailable") stored.push_back(e.value("value", ""));
  EXPECT_EQ(stored, (std::vector<std::string>{"true", "false"}));
  EXPECT_GE(run.events("flush").size(), 3u) << "launch, and each notification flushes";

  EXPECT_TRUE(run.logged("80 View Scale"));
  const json dump = box.readJson("scaled.json");
  const json& layer = dump["scene"]["children"][0];
  EXPECT_EQ(layer.value("class", ""), "MainScreen");
  EXPECT_DOUBLE_EQ(layer.value("scaleY", 0.0), 0.81);
  EXPECT_EQ(layer["anchor"], json::array({0.5, 1.0}));
}

TEST(RunnerGame, BackgroundHoldsTheClockAndBackKeyReachesTheTitleScreen) {
  RunnerSandbox box;
  const RunResult run =
      box.runScript("wait 2.5\nbackground\nwait 1\nforeground\nwait 0.5\nback\nwait 0.1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const auto paused = run.audio("pauseBackgroundMusic");
  const auto resumed = run.audio("resumeBackgroundMusic");
  ASSERT_EQ(paused.size(), 1u);
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(run.audio("pauseAllEffects").size(), 1u);
  EXPECT_NEAR(timeOf(paused[0]), 2.5, kFrame / 2);
  EXPECT_NEAR(timeOf(resumed[0]), timeOf(paused[0]), 1e-9) << "virtual time ran in the background";

  const auto calls = run.events("java");
  const auto handOver = std::find_if(calls.begin(), calls.end(), [](const json& e) {
    return e.value("method", "") == "getInstance";
  });
  ASSERT_NE(handOver, calls.end()) << "the title screen's back key hands over to the Java part";
  EXPECT_EQ(handOver->value("class", ""), "org/tovimarel/app/AppActivity");
  EXPECT_EQ((*handOver)["args"], json::array());
}

}  // namespace
}  // namespace e2e
