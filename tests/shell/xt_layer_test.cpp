// The gesture base layer: the first touch of each event as a point in the layer's space, and
// the thresholds and timing of tap, double tap, long tap and swipe.

#include "XTLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/input_events.h"
#include "engine/node/scene.h"
#include "support/game_driver.h"

namespace {

using engine::Point;

/// What a hook heard.
struct Heard {
  std::string what;  // "tap", "double", "long", "swipe"
  Point at;
  // Filled in by a swipe alone; the tap kinds keep these defaults, and a swipe in turn leaves the
  // point at its default.
  XTTouchDirection direction = XTTouchDirection::Right;
  float distance = 0;
  float speed = 0;
};

// Overrides the layer's hooks to write down what they are told. The began, ended and swipe hooks
// also add to one shared list, which is what lets a test compare their order; moves and taps are
// kept only in their own lists.
class GestureProbe : public XTLayer<> {
 public:
  bool init() override {
    if (!XTLayer<>::init()) return false;
    setTouchEnabled(true);
    return true;
  }
  void xtTouchesBegan(const std::vector<engine::Touch*>& touches) override {
    order.push_back("began set");
    beganSetSize = touches.size();
  }
  void xtTouchesBegan(Point at) override {
    order.push_back("began point");
    began.push_back(at);
  }
  void xtTouchesMoved(Point at) override { moved.push_back(at); }
  void xtTouchesEnded(const std::vector<engine::Touch*>&) override { order.push_back("ended set"); }
  void xtTouchesEnded(Point at) override {
    order.push_back("ended point");
    ended.push_back(at);
  }
  void xtTapGesture(Point at) override { gestures.push_back({"tap", at}); }
  void xtDoubleTapGesture(Point at) override { gestures.push_back({"double", at}); }
  void xtLongTapGesture(Point at) override { gestures.push_back({"long", at}); }
  void xtSwipeGesture(XTTouchDirection direction, float distance, float speed) override {
    order.push_back("swipe");
    gestures.push_back({"swipe", {}, direction, distance, speed});
  }

  std::vector<std::string> order;
  std::vector<Point> began, moved, ended;
  std::vector<Heard> gestures;
  size_t beganSetSize = 0;
};

class XTLayerTest : public engine::test::DriverTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // Builds a new probe for each call, so a table row starts with empty records. The scene keeps
  // the node alive once the local references go; probe_ is a plain pointer, good only while that
  // scene lives.
  GestureProbe* boot() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<GestureProbe> probe = engine::createNode<GestureProbe>();
    probe_ = probe.get();
    scene->addChild(probe);
    DriverTest::boot(scene);
    return probe_;
  }

  /// A finger down at from, moved to to after about ms milliseconds, lifted there.
  void stroke(Point from, Point to, double ms) {
    down(from);
    // 300 ms is 18 frames, less one is 17, so 16 frames pass between down and move. The floor of 1
    // keeps the count passed to frames() from going below zero for very short strokes.
    const int frameCount = std::max(1, static_cast<int>(std::lround(ms / 1000 / kFrame)) - 1);
    frames(frameCount - 1);
    move(to);
    up(to);
  }

  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const Heard& h : probe_->gestures) out.push_back(h.what);
    return out;
  }

  GestureProbe* probe_ = nullptr;
};

TEST_F(XTLayerTest, SwipeNeedsMoreThanThirtyThousandthsOfTheWindowInUnderHalfASecond) {
  // Sideways movement is measured against the 1024-point width, upward against the 768-point
  // height: 31 / 1024 is 30.3 thousandths, 23 / 768 is 29.9. The diagonal exceeds the limit on
  // both axes (58.6 and 78.1) and gives nothing, while "mostly down" exceeds it on one (29.3 and
  // 78.1). The times 467 and 533 ms are 28 and 32 frames, two either side of the half second.
  const struct Case {
    const char* name;
    Point delta;
    double ms;
    bool swipe;
    // Read only when a swipe is expected, so the other rows leave it as {}.
    XTTouchDirection direction;
  } cases[] = {
      {"40 points right in 300 ms", {40, 0}, 300, true, XTTouchDirection::Right},
      {"40 points left in 300 ms", {-40, 0}, 300, true, XTTouchDirection::Left},
      {"31 points right: 30.3 thousandths", {31, 0}, 300, true, XTTouchDirection::Right},
      {"30 points right: 29.3 thousandths", {30, 0}, 300, false, {}},
      {"24 points up: 31.3 thousandths of 768", {0, 24}, 300, true, XTTouchDirection::Up},
      {"24 points down", {0, -24}, 300, true, XTTouchDirection::Down},
      {"23 points up: 29.9 thousandths", {0, 23}, 300, false, {}},
      {"40 points right in 600 ms", {40, 0}, 600, false, {}},
      {"40 points right in 467 ms", {40, 0}, 467, true, XTTouchDirection::Right},
      {"40 points right in 533 ms", {40, 0}, 533, false, {}},
      {"diagonal 60 by 60", {60, 60}, 300, false, {}},
      {"mostly down", {30, -60}, 300, true, XTTouchDirection::Down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    // Far enough inside the window that the strokes end between 460 and 560 across and 340 and 460
    // up.
    const Point from{500, 400};
    stroke(from, from + c.delta, c.ms);
    if (c.swipe) {
      ASSERT_EQ(kinds(), std::vector<std::string>{"swipe"});
      const Heard& swipe = probe_->gestures[0];
      EXPECT_EQ(swipe.direction, c.direction);
      EXPECT_EQ(probe_->swipeDirection(), c.direction);
      // The distance is in points along the longer axis, not the straight line: {30, -60} reports
      // 60, not 67.
      const float distance = std::max(std::fabs(c.delta.x), std::fabs(c.delta.y));
      EXPECT_FLOAT_EQ(swipe.distance, distance);
      // Points per millisecond of the touch's real length (whole frames of 1/60 s).
      EXPECT_NEAR(swipe.speed, distance / c.ms, distance / c.ms * 0.08);
      // Outlasts the quarter-second wait before a tap is told, so a late one would be seen.
      advance(0.5);
      EXPECT_EQ(kinds(), std::vector<std::string>{"swipe"}) << "a swipe never counts as a tap";
    } else {
      advance(0.5);
      EXPECT_EQ(kinds(), std::vector<std::string>{}) << "no swipe, and no tap: the finger moved";
    }
  }
}

TEST_F(XTLayerTest, SwipeIsReportedBeforeThePointAndSetFormsOfTheEnd) {
  boot();
  stroke({500, 400}, {600, 400}, 200);
  EXPECT_EQ(probe_->order,
            (std::vector<std::string>{"began point", "began set", "swipe", "ended point", "ended set"}));
}

TEST_F(XTLayerTest, AStillTouchOfTwoSecondsOrMoreIsALongTapNeverATap) {
  const struct Case {
    double seconds;
    const char* gesture;
  } cases[] = {{2.05, "long"}, {3.0, "long"}, {1.95, "tap"}};
  // The times lie 0.05 s, three frames, either side of the two-second limit, where the same still
  // touch turns from a tap into a long tap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    boot();
    down(300, 300);
    advance(c.seconds - kFrame);
    up(300, 300);
    advance(0.3);
    ASSERT_EQ(kinds(), std::vector<std::string>{c.gesture});
    EXPECT_EQ(probe_->gestures[0].at, (Point{300, 300}));
  }
}

// A tap can't be told at once, since a second one may still turn it into a double tap.
TEST_F(XTLayerTest, ATapIsToldAQuarterSecondAfterItAtTheEndPoint) {
  boot();
  tap(200, 100);
  const double tappedAt = now();
  EXPECT_EQ(probe_->tapCount(), 1);
  advance(0.25 - 3 * kFrame);
  EXPECT_TRUE(probe_->gestures.empty()) << "too early";
  // The two steps bracket the moment: nothing after 0.2 s, the tap by about 0.267 s.
  advance(4 * kFrame);
  ASSERT_EQ(kinds(), std::vector<std::string>{"tap"});
  EXPECT_EQ(probe_->gestures[0].at, (Point{200, 100}));
  EXPECT_EQ(probe_->tapCount(), 0);
  EXPECT_NEAR(now() - tappedAt, 0.25, 2 * kFrame);
  advance(1.0);
  EXPECT_EQ(kinds(), std::vector<std::string>{"tap"}) << "the group's timer ends with it";
}

TEST_F(XTLayerTest, TapsWithinAQuarterSecondAreCountedAsOneGroup) {
  const struct Case {
    int taps;
    std::vector<std::string> gestures;
  } cases[] = {{1, {"tap"}}, {2, {"double"}}, {3, {}}, {4, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    boot();
    // Ten points apart, so that taps need not hit the same spot to be counted together.
    for (int i = 0; i < c.taps; ++i) tap(400 + 10 * i, 300);
    advance(0.4);
    // Three or four taps give nothing at all; they do not fall back to a double tap.
    EXPECT_EQ(kinds(), c.gestures);
    EXPECT_EQ(probe_->tapCount(), 0);
  }
}

TEST_F(XTLayerTest, AMovedTouchGivesNoTapButTheDoubleTapIgnoresMovement) {
  boot();
  down(400, 300);
  move(403, 301);
  up(403, 301);
  // Lets the first touch's group run out; otherwise it could count with the next two as three,
  // which gives no gesture.
  advance(0.4);
  EXPECT_EQ(kinds(), std::vector<std::string>{}) << "a single touch that moved is no tap";

  down(400, 300);
  move(405, 300);
  up(405, 300);
  down(400, 300);
  move(404, 302);
  up(404, 302);
  advance(0.4);
  ASSERT_EQ(kinds(), std::vector<std::string>{"double"});
  // Placed where the second touch was lifted, not where either one began.
  EXPECT_EQ(probe_->gestures[0].at, (Point{404, 302}));
}

TEST_F(XTLayerTest, TapsAfterTheGroupEndedStartANewGroup) {
  boot();
  tap(100, 100);
  // Longer than the quarter second, so the second tap cannot join the first into a double.
  advance(0.3);
  tap(120, 100);
  advance(0.3);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"tap", "tap"}));
}

TEST_F(XTLayerTest, OnlyTheFirstTouchOfEachEventIsUsedInTheLayersSpace) {
  boot();
  // Moves the layer off the origin, so its points differ from the scene's: (300, 200) becomes
  // (200, 150).
  probe_->setPosition(100, 50);  // a layer is placed by its bottom-left corner
  const auto view = [](Point at) { return engine::Director::instance().convertToView(at); };
  engine::touchesBegin({4, 7}, {view({300, 200}), view({800, 600})});
  frames(1);
  // The ids are swapped here to show that "first" means first in the event, not the finger that
  // came down first: id 7 leads, and (810, 610) becomes (710, 560).
  engine::touchesMove({7, 4}, {view({810, 610}), view({310, 210})});
  frames(1);
  engine::touchesEnd({4, 7}, {view({320, 220}), view({820, 620})});
  frames(1);
  EXPECT_EQ(probe_->beganSetSize, 2u) << "the set form still gets the whole set";
  ASSERT_EQ(probe_->began.size(), 1u);
  EXPECT_EQ(probe_->began[0], (Point{200, 150}));
  EXPECT_EQ(probe_->startPoint(), (Point{200, 150}));
  EXPECT_EQ(probe_->previousPoint(), (Point{200, 150}));
  ASSERT_EQ(probe_->moved.size(), 1u);
  EXPECT_EQ(probe_->moved[0], (Point{710, 560})) << "the first touch of the moved set";
  // Still the last moved point, although the touch ended at (220, 170).
  EXPECT_EQ(probe_->currentPoint(), (Point{710, 560}));
  ASSERT_EQ(probe_->ended.size(), 1u);
  EXPECT_EQ(probe_->ended[0], (Point{220, 170}));
  EXPECT_TRUE(probe_->touchMoved());
}

TEST(XTLayerClock, MillisecondsFollowTheEngineClockAcrossTheThirtyTwoBitWrap) {
  engine::test::GameDriver driver;
  engine::Director& director = engine::Director::instance();
  director.setStartWallTime(1700000000.25);  // seconds x 1000 is far beyond 32 bits
  const std::int32_t start = xtMillisecondNow();
  // Both sides are compared as unsigned because only the low 32 bits survive: 1700000000250 leaves
  // 3487918330, which as a signed value is negative.
  EXPECT_EQ(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(1700000000ull * 1000ull + 250ull));
  driver.advance(1.0);
  EXPECT_NEAR(xtElapsedMilliseconds(start, xtMillisecondNow()), 1000, 1);
  director.setStartWallTime(4294967.29);  // 4294967290 ms: 6 ms before the wrap
  const std::int32_t beforeWrap = xtMillisecondNow();
  director.setStartWallTime(4294967.31);
  // The second reading is 4294967310 ms, which wraps to 14. The first, as a signed value, is -6,
  // so the difference is still 20.
  EXPECT_NEAR(xtElapsedMilliseconds(beforeWrap, xtMillisecondNow()), 20, 1);
}

}  // namespace
