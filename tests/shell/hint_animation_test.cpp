/*
 * Drives the hint layer frame by frame at 60 frames per second and reads position, opacity,
 * visibility and scale of its hand and ring sprites at chosen moments. The fixture sets the screen
 * size, reads the scale factors that follow from it and boots the layer; each test then starts one
 * hint and advances the clock to the points where a phase should end. Hints that run on until
 * stopped are also ended explicitly, to check that no action is left running.
 */
#include "HintAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScreenFactors.h"
#include "engine/node/sprite.h"
#include "support/game_driver.h"
#include "support/game_globals_reset.h"

namespace {

using engine::Point;

constexpr int kFramesPerSecond = 60;

// Rounds instead of truncating: 0.51 s is 30.6 frames and becomes 31.
int framesOf(double seconds) { return static_cast<int>(std::lround(seconds * kFramesPerSecond)); }

class HintAnimationTest : public engine::test::DriverTest {
 protected:
  void SetUp() override {
    // The size comes first, since the factors and the layer's build depend on it. The pictures are
    // declared before boot because the build creates the sprites from them.
    My_ScreenSize = {1280, 800};
    sx = screenFactorX();
    sy = screenFactorY();
    m = screenFactorMean();
    picture(HintAnimation::kHandPicture, 60, 80);
    picture(HintAnimation::kRingPicture, 90, 90);
    boot(HintAnimation::scene());
    hints = runningLayer<HintAnimation>();
    ASSERT_NE(hints, nullptr);
    hand = hints->hand();
    ring = hints->ring();
    ASSERT_TRUE(hand && ring);
  }

  static bool near(Point a, Point b) { return (a - b).length() < 0.01f; }

  float sx = 1, sy = 1, m = 1;
  HintAnimation* hints = nullptr;
  engine::Sprite* hand = nullptr;
  engine::Sprite* ring = nullptr;
};

TEST_F(HintAnimationTest, BuildHoldsTwoTransparentSpritesFarAway) {
  for (engine::Sprite* sprite : {hand, ring}) {
    SCOPED_TRACE(sprite->fileName());
    EXPECT_EQ(sprite->parent(), hints);
    EXPECT_EQ(sprite->opacity(), 0);
    EXPECT_EQ(sprite->position(), HintAnimation::kWaitingPoint);
    EXPECT_FLOAT_EQ(sprite->scaleX(), m);
    EXPECT_FLOAT_EQ(sprite->scaleY(), m);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
  }
  EXPECT_EQ(hand->fileName(), "Indication_Hand.png");
  EXPECT_EQ(ring->fileName(), "Indication2.png");
  EXPECT_TRUE(hints->isTouchEnabled());
  EXPECT_EQ(hints->touchMode(), engine::TouchMode::AllAtOnce);
  tap(400, 300);
  EXPECT_EQ(hints->touchPoint(), (Point{400, 300}));
}

TEST_F(HintAnimationTest, OneWayHintRunsThreeTimesJumpingBackHidden) {
  // The one-way hint shifts both ends right by 50 sx, while the two-way hint below uses its points
  // unshifted.
  const Point from{100 + 50 * sx, 200};
  const Point to{500 + 50 * sx, 300};
  hints->OneWayHintAnimation(0.5f, 100, 200, 500, 300, 3, 1);
  EXPECT_EQ(hand->position(), from);

  frames(framesOf(0.5));
  EXPECT_TRUE(hand->isVisible());
  EXPECT_EQ(hand->opacity(), 255);
  // The run's end, the hiding and the jump back fall in one frame: the frame before each
  // hiding shows the hand a frame's move short of the end point.
  const float frameMove = (to - from).length() / kFramesPerSecond;
  int runs = 0;
  bool wasHidden = false;
  Point before = hand->position();
  // Allows 1.2 s for each of the three runs and one spare second: 4.6 s, or 276 frames. The spare
  // time would reveal a fourth run.
  for (int f = 0; f < framesOf(3 * 1.2 + 1); ++f) {
    frames(1);
    // Counts only the change from visible to hidden, so a hand that stays hidden for several
    // frames counts as one run.
    if (!hand->isVisible() && !wasHidden) {
      EXPECT_TRUE(near(hand->position(), from)) << "hidden away from the start";
      // `before` is the previous frame's position. The path of (400, 100) is about 412.3 long, so
      // one frame covers about 6.9.
      EXPECT_LE((before - to).length(), frameMove + 0.01f) << "hidden before reaching the end";
      ++runs;
    }
    wasHidden = !hand->isVisible();
    before = hand->position();
  }
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(hand->isVisible()) << "shown again at the start after the last run";
  EXPECT_TRUE(near(hand->position(), from));
  EXPECT_EQ(hand->numberOfRunningActions(), 0u);
}

TEST_F(HintAnimationTest, TwoWayHintGoesThereAndBackAsOftenAsAsked) {
  const Point from{100, 200};
  const Point to{400, 200};
  hints->TwoWayHintAnimation(0, 100, 200, 400, 200, 2, 1);
  EXPECT_TRUE(hand->isVisible());
  EXPECT_EQ(hand->position(), from);
  frames(1);
  EXPECT_EQ(hand->opacity(), 255);
  for (int run = 0; run < 2; ++run) {
    // The first run has already used one frame for the opacity check, so it advances 59 frames
    // here and the second run 60.
    frames(framesOf(1.0) - (run == 0 ? 1 : 0));
    EXPECT_TRUE(near(hand->position(), to)) << "run " << run;
    frames(framesOf(1.0));
    EXPECT_TRUE(near(hand->position(), from)) << "run " << run;
  }
  EXPECT_EQ(hand->numberOfRunningActions(), 0u);
}

TEST_F(HintAnimationTest, BlinkingHandFadesInAndOutForever) {
  const Point at{300, 300};
  hints->OneWayHintAnimation(0, 0, 0, 100, 100, 5, 1);
  hints->BlinkHint(at);  // replaces the finger
  // A single running action shows that the one-way hint was stopped and not left running beside
  // the blink.
  EXPECT_EQ(hand->numberOfRunningActions(), 1u);
  EXPECT_EQ(hand->position(), at);
  // One cycle is sampled at 0.5, 1.0, 1.3 and 1.5 s, which is 30 + 30 + 18 + 12 = 90 frames. The
  // second pass shows that it repeats.
  for (int cycle = 0; cycle < 2; ++cycle) {
    frames(framesOf(0.5));
    EXPECT_EQ(hand->opacity(), 255);
    frames(framesOf(0.5));
    EXPECT_EQ(hand->opacity(), 255);
    frames(framesOf(0.3));
    EXPECT_EQ(hand->opacity(), 0);
    frames(framesOf(0.2));
    EXPECT_EQ(hand->opacity(), 0);
  }
  EXPECT_EQ(hand->position(), at) << "the blink moves nothing";
  hints->HideHint();
  EXPECT_EQ(hand->numberOfRunningActions(), 0u);
  EXPECT_EQ(hand->position(), HintAnimation::kHiddenPoint);
  EXPECT_EQ(hand->opacity(), 0);
}

TEST_F(HintAnimationTest, DelayedBlinkKeepsTheHandAtScaleZeroUntilItsDelay) {
  hints->BlinkHint(Point{300, 300}, 1.0f);
  EXPECT_FLOAT_EQ(hand->scaleX(), 0);
  frames(framesOf(1.0) - 1);
  EXPECT_FLOAT_EQ(hand->scaleX(), 0);
  frames(1);
  EXPECT_FLOAT_EQ(hand->scaleX(), sx);
  EXPECT_FLOAT_EQ(hand->scaleY(), sy);
}

TEST_F(HintAnimationTest, RingPulsesOnTopFromItsDelayOn) {
  const Point at{600, 400};
  hints->RoundHint(at, 0.5f);
  EXPECT_EQ(ring->zOrder(), HintAnimation::kRingZ);
  EXPECT_EQ(ring->position(), at);
  EXPECT_EQ(ring->opacity(), 0);
  // The extra frame steps past the end of the delay; the next advance gives it back.
  frames(framesOf(0.5) + 1);
  EXPECT_EQ(ring->opacity(), 255);
  // The pulse began with the hint: 0.3 m at 0.5 s, then 0.8 m at 1.01 s, 0.3 m at 1.52 s.
  frames(framesOf(0.51) - 1);
  // 31 + 30 = 61 frames, about 1.017 s, and later 92 frames, about 1.533 s. Whole frames miss the
  // turning points slightly, hence the tolerance of 0.02.
  EXPECT_NEAR(ring->scaleX(), 0.8f * m, 0.02f);
  frames(framesOf(0.51));
  EXPECT_NEAR(ring->scaleX(), 0.3f * m, 0.02f);
  hints->HideRoundHint();
  EXPECT_EQ(ring->numberOfRunningActions(), 0u);
  EXPECT_EQ(ring->position(), HintAnimation::kHiddenPoint);
  EXPECT_EQ(ring->opacity(), 0);
}

TEST_F(HintAnimationTest, ScalingEffectPulsesANodeUntilStopped) {
  hand->setScale(3.0f);
  hints->setScalingEffect(hand);
  // The earlier scale of 3 is replaced at once, so the pulse starts from the screen factor and not
  // from the node's own scale.
  EXPECT_FLOAT_EQ(hand->scaleX(), sx);
  frames(framesOf(0.3));
  EXPECT_NEAR(hand->scaleX(), 1.1f * sx, 1e-4);
  EXPECT_NEAR(hand->scaleY(), 1.1f * sy, 1e-4);
  frames(framesOf(0.3));
  EXPECT_NEAR(hand->scaleX(), sx, 1e-4);
  // Stops halfway through a growing phase, so the resting scale can only come from
  // StopScalingEffect itself.
  frames(framesOf(0.15));
  hints->StopScalingEffect(hand);
  EXPECT_EQ(hand->numberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(hand->scaleX(), sx);
  EXPECT_FLOAT_EQ(hand->scaleY(), sy);
  hints->setScalingEffect(nullptr);
  EXPECT_TRUE(logContains("setScalingEffect: no node"));
}

}  // namespace
