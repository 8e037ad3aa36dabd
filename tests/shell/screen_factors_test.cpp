/*
 * Tests how a window size becomes scale factors and how a text request becomes a vertical scale of
 * the view. A request travels through globals: receiveViewScaleRequest parses the text, stores a
 * percentage in ScalePixels and raises IsScaleWithAnimation. A layer then takes the flag down and
 * scales itself, at once while it is being built or over half a second from its per-frame check. A
 * request sent before the scene exists and one sent while it runs therefore reach the same height
 * by different paths.
 */
#include "ScreenFactors.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "engine/node/layer.h"
#include "engine/node/scene.h"
#include "shell_fixture.h"

namespace {

// --- Screen factors ---------------------------------------------------------------------

struct FactorCase {
  float width, height;
  float sx, sy;
};

// The longer side is divided by 1024 and the shorter by 768, so 1280 x 800 gives 1.25 and about
// 1.04. designPoint multiplies x and y by their own factor: at 2048 x 1536 the point (512, 384)
// lands on (1024, 768).
TEST(ScreenFactors, FollowTheScreenSizeWithDivisorsSwappedForPortrait) {
  const FactorCase cases[] = {
      {1024, 768, 1.0f, 1.0f},
      {2048, 1536, 2.0f, 2.0f},
      {1280, 800, 1.25f, 800.0f / 768.0f},
      {768, 1024, 1.0f, 1.0f},          // portrait: W / 768, H / 1024
      {600, 1024, 600.0f / 768.0f, 1.0f},
      {1000, 1000, 1000.0f / 1024.0f, 1000.0f / 1024.0f},  // square: neither comparison holds
      {0, 0, 0.0f, 0.0f},               // before launch
  };
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    My_ScreenSize = {c.width, c.height};
    EXPECT_FLOAT_EQ(screenFactorX(), c.sx);
    EXPECT_FLOAT_EQ(screenFactorY(), c.sy);
    EXPECT_FLOAT_EQ(screenFactorMean(), (c.sx + c.sy) / 2);
    EXPECT_FLOAT_EQ(designPoint(512, 384).x, 512 * c.sx);
    EXPECT_FLOAT_EQ(designPoint(512, 384).y, 384 * c.sy);
  }
  // Puts the global back to its size before launch, whichever case ends the table, because it
  // outlives this test.
  My_ScreenSize = {0, 0};
}

// --- Reading the request's text ---------------------------------------------------------

struct ParseCase {
  const char* text;
  int expected;
};

// Leading white space and a single sign are accepted, then digits are read up to the first other
// character: "3.9" gives 3, and "0x1A" gives 0 because the x ends the number. No digits give 0. A
// value beyond int stops at INT_MAX or INT_MIN, but length alone is no overflow: many zeros before
// 42 still give 42.
TEST(ScaleText, ReadsLikeTheCLibraryAndClampsOverflow) {
  const ParseCase cases[] = {
      {"89", 89},
      {"99", 99},
      {"0", 0},
      {"007", 7},
      {"  42", 42},
      {" \t\n\v\f\r12", 12},
      {"+5", 5},
      {"-7", -7},
      {"12abc", 12},
      {"12 34", 12},
      {"3.9", 3},
      {"0x1A", 0},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999999999999999", INT_MIN},
      {"000000000000000000000000000000000000042", 42},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parseScaleText(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

// --- The request and the screens that apply it -----------------------------------------

// A screen's main layer as the game's screens use the pair: the build ends with the
// at-once scale and the per-frame check is scheduled right after it.
class ScaledLayer : public engine::Layer {
 public:
  bool init() override {
    if (!engine::Layer::init()) return false;
    // Uses up a request that is already waiting, so the first per-frame check finds the flag down
    // and starts no animation.
    applyViewScaleAtBuild(*this);
    schedule(&ScaledLayer::check);
    return true;
  }
  void check(float) { applyViewScaleRequest(*this); }
};

class ViewScaleRequest : public ShellTest {
 protected:
  // The local references end with this function. The returned raw pointer stays good because the
  // running scene holds the layer, so it must not be used after that scene is replaced.
  ScaledLayer* runScaledScene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<ScaledLayer> layer = engine::createNode<ScaledLayer>();
    scene->addChild(layer);
    director().runWithScene(scene);
    return layer.get();
  }
};

// The number n in the text is stored as n + 1 percent, so "89" gives 90. "100" gives 101, which is
// clamped to 100 and logged with its value before the clamp. The first log line shows the parsed
// number, which is why "abc" logs 0.
TEST_F(ViewScaleRequest, StoresTheNumberPlusOneClampedToOneToHundredAndRaisesTheFlag) {
  const struct {
    const char* text;
    float percent;
    std::vector<std::string> logLines;
  } cases[] = {
      {"89", 90.0f, {"89 View Scale"}},
      {"99", 100.0f, {"99 View Scale"}},
      {"0", 1.0f, {"0 View Scale"}},
      {"abc", 1.0f, {"0 View Scale"}},
      // Outside 1..100 percent: the view would be turned upside down, vanish or be stretched.
      {"100", 100.0f, {"100 View Scale", "ScaleMyView: 101 percent is outside 1..100; 100 used"}},
      {"500", 100.0f, {"500 View Scale", "ScaleMyView: 501 percent is outside 1..100; 100 used"}},
      {"-1", 1.0f, {"-1 View Scale", "ScaleMyView: 0 percent is outside 1..100; 1 used"}},
      {"-201", 1.0f, {"-201 View Scale", "ScaleMyView: -200 percent is outside 1..100; 1 used"}},
      // n + 1 does not overflow at the top of the int range.
      {"99999999999999999999", 100.0f,
       {"2147483647 View Scale", "ScaleMyView: 2147483648 percent is outside 1..100; 100 used"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Flag and log are reset for each case; otherwise what the previous request left behind would
    // satisfy or spoil the checks below.
    IsScaleWithAnimation = false;
    log_.clear();
    receiveViewScaleRequest(c.text);
    EXPECT_FLOAT_EQ(ScalePixels.load(), c.percent);
    EXPECT_TRUE(IsScaleWithAnimation.load());
    EXPECT_EQ(log_.lines(), c.logLines);
  }
}

TEST_F(ViewScaleRequest, RunningSceneAnimatesToTheNewHeightInHalfASecondAnchoredAtTheTop) {
  ScaledLayer* layer = runScaledScene();
  director().runFrames(3);
  EXPECT_FLOAT_EQ(layer->scaleY(), 1.0f);

  receiveViewScaleRequest("89");
  // Drops the request's own "89 View Scale" line, so the count of 1 below is the line written when
  // the animation starts.
  log_.clear();
  director().runFrames(1);  // the check sees the flag and starts the animation
  EXPECT_FALSE(IsScaleWithAnimation.load());
  EXPECT_EQ(layer->anchorPoint(), (engine::Point{0.5f, 1.0f}));
  EXPECT_EQ(layer->numberOfRunningActions(), 1u);
  EXPECT_EQ(log_.count("View Scale"), 1);

  // Half a second is 30 steps, so the height falls by about 0.0033 a step and is near 0.95 after
  // 15. The tolerance leaves room for one step more or less.
  director().runFrames(15);  // a quarter of a second in: half way
  EXPECT_NEAR(layer->scaleY(), 0.95f, 0.005f);
  EXPECT_FLOAT_EQ(layer->scaleX(), 1.0f);
  director().runFrames(15);
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.9f);
  EXPECT_EQ(layer->numberOfRunningActions(), 0u);
  // The top edge stays where it was: only the bottom moves up.
  const engine::Rect box = layer->boundingBox();
  EXPECT_NEAR(box.origin.y + box.size.height, 768.0f, 1e-3);
  // 768 * 0.9 is 691.2, so with the top held at 768 the bottom edge rises to 76.8.
  EXPECT_NEAR(box.size.height, 768.0f * 0.9f, 1e-3);

  // "99" brings the view back to full height.
  receiveViewScaleRequest("99");
  // One frame for the check to see the flag, then 30 for the half second.
  director().runFrames(31);
  EXPECT_FLOAT_EQ(layer->scaleY(), 1.0f);
}

TEST_F(ViewScaleRequest, TextWithoutDigitsShrinksTheViewToOnePercent) {
  ScaledLayer* layer = runScaledScene();
  receiveViewScaleRequest("abc");
  director().runFrames(31);
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.01f);
}

TEST_F(ViewScaleRequest, TwoRequestsInOneFrameGiveOneAnimationToTheSecond) {
  ScaledLayer* layer = runScaledScene();
  director().runFrames(1);
  log_.clear();
  // The second request overwrites the stored percentage before a frame can look at it, so the
  // single check finds 79 + 1 = 80 percent.
  receiveViewScaleRequest("49");
  receiveViewScaleRequest("79");
  director().runFrames(1);
  EXPECT_EQ(layer->numberOfRunningActions(), 1u);
  director().runFrames(30);
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.8f);
  // Two request lines and one animation line.
  EXPECT_EQ(log_.count("View Scale"), 3);
  EXPECT_EQ(log_.count("49 View Scale"), 1);
  EXPECT_EQ(log_.count("79 View Scale"), 1);
}

TEST_F(ViewScaleRequest, NumbersOutsideTheRangeKeepTheViewUprightAndAtMostFullHeight) {
  const struct {
    const char* text;
    float scaleY;
  } cases[] = {
      {"-201", 0.01f},
      {"500", 1.0f},
      {"123456789012345678901234567890", 1.0f},
      {"-123456789012345678901234567890", 0.01f},
  };
  // One layer serves the whole table, so each case starts from the height the previous one left:
  // 1.0 down to 0.01, up to 1.0, unchanged, and down to 0.01 again.
  ScaledLayer* layer = runScaledScene();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    receiveViewScaleRequest(c.text);
    director().runFrames(31);
    EXPECT_FLOAT_EQ(layer->scaleY(), c.scaleY);
    EXPECT_FLOAT_EQ(layer->scaleX(), 1.0f);
  }
}

TEST_F(ViewScaleRequest, SceneBuiltAfterARequestStartsAtTheNewHeightWithoutAnimation) {
  receiveViewScaleRequest("89");
  ScaledLayer* layer = runScaledScene();
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.9f);
  EXPECT_EQ(layer->anchorPoint(), (engine::Point{0.5f, 1.0f}));
  EXPECT_FALSE(IsScaleWithAnimation.load());
  log_.clear();
  // These frames would show a second scaling if the build had left the flag up.
  director().runFrames(2);
  EXPECT_EQ(layer->numberOfRunningActions(), 0u);
  EXPECT_EQ(log_.count("View Scale"), 0);
}

TEST_F(ViewScaleRequest, RequestFromAnotherThreadIsAppliedByTheRunningScene) {
  ScaledLayer* layer = runScaledScene();
  std::thread javaThread([] {
    // Sends 0 to 99, which is 1 to 100 percent, so no request here is clamped; the closing 59
    // stands for 60 percent.
    for (int n = 0; n < 200; ++n) receiveViewScaleRequest(std::to_string(n % 100));
    receiveViewScaleRequest("59");
  });
  // Frames run while the requests arrive; whatever interleaving, the last one wins.
  for (int i = 0; i < 20; ++i) director().runFrames(1);
  // Joining first makes sure the last request is stored before the closing frames, which cover the
  // check and the 30 animation steps.
  javaThread.join();
  director().runFrames(32);
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.6f);
  EXPECT_FALSE(IsScaleWithAnimation.load());
}

}  // namespace
