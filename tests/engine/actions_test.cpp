/*
 * Runs actions on nodes of a live scene and checks, in frames of 1/60 s, when their calls fire,
 * what state they leave and when the node stops counting them. The fixture resets the shared
 * director and starts a fresh scene with one plain node; tests then run an action and step the
 * director. An action run between frames takes its first step in the next one, so frame 1 is the
 * first that can change anything. Tables of small factories cover timing, states and zero
 * durations, and single tests cover stopping, reuse, null parts, eases and sprites.
 */
#include "engine/actions/actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {
namespace {

using Event = std::pair<std::uint64_t, std::string>;  // frame since the run, label

// Records calls with the frame (counted from the frame the action was run in).
struct Recorder {
  // The director's frame count when the action was run. It is set just before runAction, so the
  // first step after it records as frame 1.
  std::uint64_t base = 0;
  std::vector<Event> events;

  // The callback keeps a pointer to this recorder, so the recorder must outlive the action's last
  // call. The label is copied.
  RefPtr<CallFunc> call(std::string label) {
    return CallFunc::create([this, label] {
      events.emplace_back(Director::instance().frameCount() - base, label);
    });
  }
};

class ActionsTest : public ::testing::Test {
 protected:
  // The director outlives the tests, so the reset drops whatever scene, actions or clock settings
  // the test before left.
  void SetUp() override {
    d.reset();
    scene_ = Scene::create();
    d.runWithScene(scene_);
    node_ = Node::create();
    scene_->addChild(node_);
  }
  void TearDown() override { d.reset(); }

  // At the default interval 30 frames are half a second; tests turn seconds into frames by
  // multiplying by 60.
  void frames(int n) { d.runFrames(n); }
  std::uint64_t now() const { return d.frameCount(); }

  Director& d = Director::instance();
  RefPtr<Scene> scene_;
  RefPtr<Node> node_;
};

// Timing of composites ---------------------------------------------------------------------

struct TimingCase {
  const char* name;
  // A factory, not an action, because the table is built before the test has its director, scene
  // and recorder.
  std::function<RefPtr<Action>(Recorder&)> make;
  int framesToRun;
  std::vector<Event> expected;
  int doneAtFrame;  // first frame after which the node runs no action; -1: never
};

class ActionTimingTest : public ActionsTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTimingTest, CallsFireAtTheirFramesAndTheActionEndsOnTime) {
  const TimingCase& c = GetParam();
  Recorder rec;
  // Read with no frame between it and runAction, or every expected frame number would be off.
  rec.base = now();
  node_->runAction(c.make(rec));
  int doneAt = -1;
  // Keeps stepping after the action has ended, so a call that fires too late still lands in the
  // list and fails the comparison. doneAt keeps the first frame with no running action, or -1 if
  // there was none.
  for (int f = 1; f <= c.framesToRun; ++f) {
    frames(1);
    if (doneAt < 0 && node_->numberOfRunningActions() == 0) doneAt = f;
  }
  EXPECT_EQ(rec.events, c.expected);
  EXPECT_EQ(doneAt, c.doneAtFrame);
}

// Each row gives the frames to run, the calls expected and the frame the action ends on. A length
// in seconds times 60 gives its last frame: 0.5 s ends on frame 30. Instants and zero lengths
// still need one step, so they end on frame 1, not at once in runAction.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionTimingTest,
    ::testing::Values(
        TimingCase{"HalfSecondEndsOnTheThirtiethStep",
                   [](Recorder&) { return MoveTo::create(0.5f, {10, 0}); }, 40, {}, 30},
        TimingCase{"ZeroDurationEndsInTheFirstStep",
                   [](Recorder&) { return MoveTo::create(0, {10, 0}); }, 5, {}, 1},
        TimingCase{"InstantAloneActsInTheNextFrame", [](Recorder& r) { return r.call("a"); }, 3,
                   {{1, "a"}}, 1},
        TimingCase{"OneFrameDelayThenCall",
                   [](Recorder& r) {
                     // The delay is used up by the first step, and the call behind it runs in that
                     // same step instead of waiting for frame 2.
                     return Sequence::create({DelayTime::create(1.0f / 60), r.call("a")});
                   },
                   3, {{1, "a"}}, 1},
        TimingCase{"SequenceFiresEachCallWhenItsTurnComes",
                   [](Recorder& r) {
                     // The calls take no time, so the delays add up without gaps: 30 frames to b,
                     // then 15 more to c on frame 45, where the sequence ends.
                     return Sequence::create({r.call("a"), DelayTime::create(0.5f), r.call("b"),
                                              DelayTime::create(0.25f), r.call("c")});
                   },
                   60, {{1, "a"}, {30, "b"}, {45, "c"}}, 45},
        TimingCase{"AFrameJumpingPastSeveralPartsRunsThemAllInOrder",
                   [](Recorder& r) {
                     // The three short delays make 0.015 s, less than one frame of about 0.0167 s,
                     // so all four calls fall into frame 1. With the last delay the whole is 0.115
                     // s, or 6.9 frames, so it ends on frame 7.
                     return Sequence::create({DelayTime::create(0.005f), r.call("a"),
                                              DelayTime::create(0.005f), r.call("b"), r.call("c"),
                                              DelayTime::create(0.005f), r.call("d"),
                                              DelayTime::create(0.1f)});
                   },
                   20, {{1, "a"}, {1, "b"}, {1, "c"}, {1, "d"}}, 7},
        TimingCase{"SpawnLastsAsLongAsItsLongestPart",
                   [](Recorder& r) {
                     // The parts all start together: c acts in the first step, a after 15 frames
                     // and b after 60, which also sets the end of the spawn.
                     return Spawn::create(
                         {Sequence::create({DelayTime::create(0.25f), r.call("a")}),
                          Sequence::create({DelayTime::create(1.0f), r.call("b")}), r.call("c")});
                   },
                   80, {{1, "c"}, {15, "a"}, {60, "b"}}, 60},
        TimingCase{"RepeatRunsItsActionNTimes",
                   [](Recorder& r) {
                     // Each round starts where the one before ended, so three rounds of 30 frames
                     // end on frame 90 with no frame lost between them.
                     return Repeat::create(
                         Sequence::create({DelayTime::create(0.5f), r.call("a")}), 3);
                   },
                   120, {{30, "a"}, {60, "a"}, {90, "a"}}, 90},
        TimingCase{"RepeatOfAnInstantRunsEveryTimeInOneStep",
                   [](Recorder& r) { return Repeat::create(r.call("a"), 3); }, 3,
                   {{1, "a"}, {1, "a"}, {1, "a"}}, 1},
        TimingCase{"RepeatZeroTimesEndsAtOnce",
                   [](Recorder& r) { return Repeat::create(r.call("a"), 0); }, 3, {}, 1},
        TimingCase{"RepeatInsideASequence",
                   [](Recorder& r) {
                     // Each round is 6 frames, so b fires on 6 and 12. The closing call shares
                     // frame 12 with the last b, since the end of the repeat hands over within the
                     // step.
                     return Sequence::create(
                         {r.call("a"),
                          Repeat::create(Sequence::create({DelayTime::create(0.1f), r.call("b")}),
                                         2),
                          r.call("c")});
                   },
                   20, {{1, "a"}, {6, "b"}, {12, "b"}, {12, "c"}}, 12},
        TimingCase{"EmptySequenceEndsAtOnce",
                   [](Recorder&) {
                     // A sequence with no parts behaves like one of zero length: it makes no calls
                     // and is gone after frame 1.
                     return Sequence::create(std::vector<RefPtr<FiniteTimeAction>>{});
                   },
                   3, {}, 1},
        TimingCase{"RepeatForeverNeverEnds",
                   [](Recorder& r) {
                     // The 100 frames cover three full rounds and part of a fourth, and the end
                     // frame of -1 says the action was still running.
                     return RepeatForever::create(
                         Sequence::create({DelayTime::create(0.5f), r.call("a")}));
                   },
                   100, {{30, "a"}, {60, "a"}, {90, "a"}}, -1},
        TimingCase{"RepeatForeverOfAnInstantActsEveryFrame",
                   [](Recorder& r) { return RepeatForever::create(r.call("a")); }, 3,
                   {{1, "a"}, {2, "a"}, {3, "a"}}, -1},
        TimingCase{"EasedSequenceStillRunsEveryCall",
                   [](Recorder& r) {
                     // The ease bends the time between the ends but keeps both ends in place, so
                     // the first call stays on frame 1 and the last on frame 30.
                     return EaseIn::create(
                         Sequence::create({r.call("a"), DelayTime::create(0.5f), r.call("b")}), 2);
                   },
                   40, {{1, "a"}, {30, "b"}}, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// End states and states on the way ---------------------------------------------------------

struct StateCase {
  const char* name;
  // Sets the node's start state; null leaves the defaults of a new node.
  std::function<void(Node&)> prepare;
  std::function<RefPtr<Action>()> make;
  int frames;
  std::function<void(const Node&)> check;
};

class ActionStateTest : public ActionsTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ActionStateTest, NodeHasTheExpectedStateAfterTheFrames) {
  const StateCase& c = GetParam();
  // The start state has to be in place before the action runs, as actions measure from the state
  // they find when they start.
  if (c.prepare) c.prepare(*node_);
  node_->runAction(c.make());
  frames(c.frames);
  c.check(*node_);
}

// The tolerance suits states on the way, where float steps add up. Rows about an end state compare
// exactly instead, since an action must land on its target and not merely near it.
void expectPoint(const Node& n, Point p) {
  EXPECT_NEAR(n.positionX(), p.x, 1e-3);
  EXPECT_NEAR(n.positionY(), p.y, 1e-3);
}

// Rows with half the frames check the way, rows with all of them the end. Rotating from 350 to 10
// goes 20 degrees forward, so it passes 360 halfway yet ends on 10. A jump of three hops over 60
// frames peaks at frame 10, a sixth along the line: (10, 10) plus height 20 gives (10, 30). Fading
// in from 55 gives 55 + 200 / 2 = 155 halfway. Two blinks in a second take 30 frames each, hidden
// at frame 10 and shown at 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionStateTest,
    ::testing::Values(
        StateCase{"MoveToHalfway", [](Node& n) { n.setPosition(10, 20); },
                  [] { return MoveTo::create(0.5f, {110, -20}); }, 15,
                  [](const Node& n) { expectPoint(n, {60, 0}); }},
        StateCase{"MoveToEndsExactlyOnTarget", [](Node& n) { n.setPosition(10, 20); },
                  [] { return MoveTo::create(0.5f, {110.3f, -20.7f}); }, 30,
                  [](const Node& n) { EXPECT_EQ(n.position(), Point(110.3f, -20.7f)); }},
        StateCase{"MoveByAddsItsOffset", [](Node& n) { n.setPosition(10, 20); },
                  [] { return MoveBy::create(0.5f, {100, 50}); }, 30,
                  [](const Node& n) { EXPECT_EQ(n.position(), Point(110, 70)); }},
        StateCase{"ScaleToUniformHalfway", nullptr, [] { return ScaleTo::create(0.5f, 2); }, 15,
                  [](const Node& n) {
                    // A new node has scale 1, so halfway to 2 is 1.5.
                    EXPECT_NEAR(n.scaleX(), 1.5, 1e-5);
                    EXPECT_NEAR(n.scaleY(), 1.5, 1e-5);
                  }},
        StateCase{"ScaleToPerAxisReachesNegativeAndZero", nullptr,
                  [] { return ScaleTo::create(0.5f, -1, 0); }, 30,
                  [](const Node& n) {
                    // The ends are compared exactly: neither a mirrored nor a zero scale may be
                    // clamped or left a little off.
                    EXPECT_EQ(n.scaleX(), -1);
                    EXPECT_EQ(n.scaleY(), 0);
                  }},
        StateCase{"ScaleByMultipliesTheStartScale", [](Node& n) { n.setScale(2, 3); },
                  [] { return ScaleBy::create(0.5f, 1.5f, 0.5f); }, 30,
                  [](const Node& n) {
                    // The factors multiply the scale found at the start, axis by axis: 2 * 1.5 = 3
                    // and 3 * 0.5 = 1.5.
                    EXPECT_EQ(n.scaleX(), 3);
                    EXPECT_EQ(n.scaleY(), 1.5);
                  }},
        StateCase{"RotateByTurnsFromTheStart", [](Node& n) { n.setRotation(30); },
                  [] { return RotateBy::create(1, 360); }, 60,
                  [](const Node& n) { EXPECT_EQ(n.rotation(), 390); }},
        StateCase{"RotateToTurnsTheShortWayAcrossZero", [](Node& n) { n.setRotation(350); },
                  [] { return RotateTo::create(1, 10); }, 30,
                  [](const Node& n) { EXPECT_NEAR(n.rotation(), 360, 1e-3); }},
        StateCase{"RotateToEndsExactlyOnItsAngle", [](Node& n) { n.setRotation(350); },
                  [] { return RotateTo::create(1, 10); }, 60,
                  [](const Node& n) { EXPECT_EQ(n.rotation(), 10); }},
        StateCase{"RotateToZeroFrom360DoesNotTurn", [](Node& n) { n.setRotation(360); },
                  [] { return RotateTo::create(0.5f, 0); }, 15,
                  [](const Node& n) { EXPECT_EQ(n.rotation(), 360); }},
        StateCase{"RotateToZeroFrom360EndsAtZero", [](Node& n) { n.setRotation(360); },
                  [] { return RotateTo::create(0.5f, 0); }, 30,
                  [](const Node& n) { EXPECT_EQ(n.rotation(), 0); }},
        StateCase{"RotateToSmallNegativeAngleHalfway", nullptr,
                  [] { return RotateTo::create(0.1f, -5); }, 3,
                  [](const Node& n) { EXPECT_NEAR(n.rotation(), -2.5, 1e-3); }},
        StateCase{"JumpByPeaksHalfway", nullptr,
                  [] { return JumpBy::create(1, {100, 0}, 10, 1); }, 30,
                  [](const Node& n) { expectPoint(n, {50, 10}); }},
        StateCase{"JumpByLandsOnItsOffset", [](Node& n) { n.setPosition(5, 5); },
                  [] { return JumpBy::create(1, {100, 0}, 10, 1); }, 60,
                  [](const Node& n) { EXPECT_EQ(n.position(), Point(105, 5)); }},
        StateCase{"JumpByTwoJumpsIsDownHalfway", nullptr,
                  [] { return JumpBy::create(1, {0, 0}, 10, 2); }, 30,
                  [](const Node& n) { expectPoint(n, {0, 0}); }},
        StateCase{"JumpByTwoJumpsPeaksAtAQuarter", nullptr,
                  [] { return JumpBy::create(1, {0, 0}, 10, 2); }, 15,
                  [](const Node& n) { expectPoint(n, {0, 10}); }},
        StateCase{"JumpToArcsOverTheLine", nullptr,
                  [] { return JumpTo::create(1, {60, 60}, 20, 3); }, 10,
                  [](const Node& n) { expectPoint(n, {10, 30}); }},
        StateCase{"JumpToEndsExactlyOnTarget", nullptr,
                  [] { return JumpTo::create(1, {40.7f, 40.3f}, 20, 3); }, 60,
                  [](const Node& n) { EXPECT_EQ(n.position(), Point(40.7f, 40.3f)); }},
        StateCase{"FadeInHalfway", [](Node& n) { n.setOpacity(55); },
                  [] { return FadeIn::create(0.5f); }, 15,
                  [](const Node& n) { EXPECT_EQ(n.opacity(), 155); }},
        StateCase{"FadeInFromTransparent", [](Node& n) { n.setOpacity(0); },
                  [] { return FadeIn::create(0.5f); }, 30,
                  [](const Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        StateCase{"FadeOut", nullptr, [] { return FadeOut::create(0.5f); }, 30,
                  [](const Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        StateCase{"FadeToFromTheCurrentOpacity", [](Node& n) { n.setOpacity(200); },
                  [] { return FadeTo::create(0.5f, 100); }, 15,
                  [](const Node& n) { EXPECT_EQ(n.opacity(), 150); }},
        StateCase{"TintToHalfway", [](Node& n) { n.setColor({200, 0, 0}); },
                  [] { return TintTo::create(0.5f, {0, 200, 100}); }, 15,
                  [](const Node& n) { EXPECT_EQ(n.color(), (Color3B{100, 100, 50})); }},
        StateCase{"TintToEndsOnTheColour", [](Node& n) { n.setColor({255, 0, 0}); },
                  [] { return TintTo::create(0.5f, {0, 255, 100}); }, 30,
                  [](const Node& n) { EXPECT_EQ(n.color(), (Color3B{0, 255, 100})); }},
        StateCase{"TintByClampsEachChannel", [](Node& n) { n.setColor({250, 10, 100}); },
                  [] { return TintBy::create(0.5f, 20, -20, 10); }, 30,
                  [](const Node& n) { EXPECT_EQ(n.color(), (Color3B{255, 0, 110})); }},
        StateCase{"BlinkHidesInTheFirstHalfOfABlink", nullptr,
                  [] { return Blink::create(1, 2); }, 10,
                  [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        StateCase{"BlinkShowsInTheSecondHalfOfABlink", nullptr,
                  [] { return Blink::create(1, 2); }, 20,
                  [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
        StateCase{"BlinkRestoresVisibleAtTheEnd", nullptr, [] { return Blink::create(1, 2); },
                  60, [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
        StateCase{"BlinkRestoresHiddenAtTheEnd", [](Node& n) { n.setVisible(false); },
                  [] { return Blink::create(1, 3); }, 60,
                  [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        StateCase{"Hide", nullptr, [] { return Hide::create(); }, 1,
                  [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        StateCase{"Show", [](Node& n) { n.setVisible(false); }, [] { return Show::create(); }, 1,
                  [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
        StateCase{"Place", nullptr, [] { return Place::create({7, 8}); }, 1,
                  [](const Node& n) { EXPECT_EQ(n.position(), Point(7, 8)); }},
        StateCase{"JellyPressEndsOnItsLastScale", nullptr,
                  [] {
                    // Four parts of 0.1 s are 6 frames each, 24 in all. The last part names one
                    // scale, which applies to both axes.
                    return Sequence::create({ScaleTo::create(0.1f, 1, 1), ScaleTo::create(0.1f, 1.1f, 0.9f),
                                             ScaleTo::create(0.1f, 0.9f, 1.1f),
                                             ScaleTo::create(0.1f, 0.8f)});
                  },
                  24,
                  [](const Node& n) {
                    // The f matters: the double 0.8 differs from the float nearest to it, and the
                    // comparison is exact.
                    EXPECT_EQ(n.scaleX(), 0.8f);
                    EXPECT_EQ(n.scaleY(), 0.8f);
                  }},
        StateCase{"PartsInOneFrameEachStartFromThePreviousEnd", nullptr,
                  [] {
                    // All four parts, 0.004 s together, fit into one frame. Each must read its
                    // start when its turn comes: the scale goes 1, 2, 4 and the position (10, 0),
                    // then (15, 5). Starts read up front would leave the second scale at 2.
                    return Sequence::create({ScaleTo::create(0.001f, 2), ScaleBy::create(0.001f, 2),
                                             MoveTo::create(0.001f, {10, 0}),
                                             MoveBy::create(0.001f, {5, 5})});
                  },
                  1,
                  [](const Node& n) {
                    EXPECT_EQ(n.scale(), 4);
                    EXPECT_EQ(n.position(), Point(15, 5));
                  }},
        StateCase{"SpawnRunsPartsTogether", nullptr,
                  [] {
                    // At frame 30 the move and the turn are halfway, while the scale, half as
                    // long, is done and must hold its 2 until the others end.
                    return Spawn::create({MoveTo::create(1, {100, 0}), ScaleTo::create(0.5f, 2),
                                          RotateTo::create(1, -5)});
                  },
                  30,
                  [](const Node& n) {
                    expectPoint(n, {50, 0});
                    EXPECT_EQ(n.scale(), 2);
                    EXPECT_NEAR(n.rotation(), -2.5, 1e-3);
                  }},
        StateCase{"CardinalSplineReachesEachPointOnTime", nullptr,
                  [] {
                    // Four points make three stretches of 0.5 s, so frame 30 falls on the second
                    // point.
                    return CardinalSplineTo::create(1.5f, {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                                    0);
                  },
                  30, [](const Node& n) { expectPoint(n, {100, 0}); }},
        StateCase{"CardinalSplineTensionZeroIsCatmullRom", nullptr,
                  [] {
                    // Frame 45 is the middle of the second stretch, from (100, 0) to (100, 100).
                    // The neighbouring points at x = 0 push the curve outwards: x = (9 * 100 + 9 *
                    // 100 - 0 - 0) / 16 = 112.5, with y = 50.
                    return CardinalSplineTo::create(1.5f, {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                                    0);
                  },
                  45, [](const Node& n) { expectPoint(n, {112.5f, 50}); }},
        StateCase{"CardinalSplineTensionOneHasNoBulge", nullptr,
                  [] {
                    // Tension 1 takes away the slope at the points, so the same frame lies on the
                    // straight line between them.
                    return CardinalSplineTo::create(1.5f, {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                                    1);
                  },
                  45, [](const Node& n) { expectPoint(n, {100, 50}); }},
        StateCase{"CardinalSplineEndsOnTheLastPoint", nullptr,
                  [] {
                    // Compared exactly at 90 frames, the full 1.5 s: the curve must land on its
                    // last point.
                    return CardinalSplineTo::create(1.5f, {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                                    0);
                  },
                  90, [](const Node& n) { EXPECT_EQ(n.position(), Point(0, 100)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero durations ---------------------------------------------------------------------------

struct ZeroCase {
  const char* name;
  std::function<RefPtr<Action>()> make;
  std::function<void(const Node&)> check;
};

class ZeroDurationTest : public ActionsTest, public ::testing::WithParamInterface<ZeroCase> {};

// The action counts as running until the first step, even with no duration, and that single step
// must both apply the end state and end it.
TEST_P(ZeroDurationTest, CompletesWithItsEndStateInTheFirstStep) {
  const ZeroCase& c = GetParam();
  node_->runAction(c.make());
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
  c.check(*node_);
}

// Parts of a composite still run one after another here: placing at (3, 4) and then moving by (1,
// 1) gives (4, 5), and four repeats of (1, 0) give (4, 0). A negative duration is taken as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroDurationTest,
    ::testing::Values(
        ZeroCase{"MoveTo", [] { return MoveTo::create(0, {3, 4}); },
                 [](const Node& n) { EXPECT_EQ(n.position(), Point(3, 4)); }},
        ZeroCase{"ScaleTo", [] { return ScaleTo::create(0, 0); },
                 [](const Node& n) { EXPECT_EQ(n.scale(), 0); }},
        ZeroCase{"FadeIn", [] { return FadeIn::create(0); },
                 [](const Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        ZeroCase{"FadeTo", [] { return FadeTo::create(0, 9); },
                 [](const Node& n) { EXPECT_EQ(n.opacity(), 9); }},
        ZeroCase{"Eased", [] { return EaseBounceOut::create(MoveTo::create(0, {3, 4})); },
                 [](const Node& n) { EXPECT_EQ(n.position(), Point(3, 4)); }},
        ZeroCase{"SequenceOfInstants",
                 [] { return Sequence::create({Place::create({3, 4}), MoveBy::create(0, {1, 1})}); },
                 [](const Node& n) { EXPECT_EQ(n.position(), Point(4, 5)); }},
        ZeroCase{"SpawnOfZeroDurations",
                 [] { return Spawn::create({MoveTo::create(0, {3, 4}), ScaleTo::create(0, 2)}); },
                 [](const Node& n) {
                   EXPECT_EQ(n.position(), Point(3, 4));
                   EXPECT_EQ(n.scale(), 2);
                 }},
        ZeroCase{"RepeatOfZeroDuration", [] { return Repeat::create(MoveBy::create(0, {1, 0}), 4); },
                 [](const Node& n) { EXPECT_EQ(n.position(), Point(4, 0)); }},
        ZeroCase{"NegativeDurationIsZero", [] { return MoveTo::create(-1, {3, 4}); },
                 [](const Node& n) { EXPECT_EQ(n.position(), Point(3, 4)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Running actions, stopping ----------------------------------------------------------------

TEST_F(ActionsTest, BusyGuardAndJellyPressCountUntilEachEnds) {
  // A move by nothing over 2 s leaves the node alone but keeps the count up for 120 frames, so it
  // can mark the node as busy.
  node_->runAction(MoveBy::create(2, {0, 0}));
  node_->runAction(Sequence::create({ScaleTo::create(0.1f, 1), ScaleTo::create(0.1f, 1.1f, 0.9f),
                                     ScaleTo::create(0.1f, 0.9f, 1.1f), ScaleTo::create(0.1f, 1)}));
  EXPECT_EQ(node_->numberOfRunningActions(), 2u);
  // One frame short of the four 6-frame scales, to show that the sequence does not leave the count
  // early.
  frames(23);
  EXPECT_EQ(node_->numberOfRunningActions(), 2u);
  frames(1);
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
  // Brings the total to 119, the last frame on which the 2 s move still runs.
  frames(95);
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceWithADelayCountsAsOneActionUntilItEnds) {
  node_->runAction(Sequence::create({DelayTime::create(1), ScaleTo::create(0.5f, 2)}));
  // The parts add up to 90 frames. The count stays 1 at the frame before, whichever part is
  // active.
  frames(89);
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, MoveByNothingNeverFightsOtherMoves) {
  node_->runAction(MoveBy::create(1, {0, 0}));
  frames(10);
  // Moves the node by hand in the middle of the run. The move adds its offset to where the node
  // is, so it does not pull it back to its start.
  node_->setPosition(50, 50);
  frames(10);
  EXPECT_EQ(node_->position(), Point(50, 50));
}

TEST_F(ActionsTest, MoveByAddsToMovesMadeMeanwhile) {
  node_->runAction(MoveBy::create(1, {60, 0}));
  frames(30);
  // The first half brought the node to (30, 0), and the hand move makes it (30, 100). The second
  // half adds another 30 in x and must leave the new y alone.
  node_->setPosition(node_->position() + Point{0, 100});
  frames(30);
  EXPECT_EQ(node_->position(), Point(60, 100));
}

TEST_F(ActionsTest, StoppedActionNeverActsAgain) {
  Recorder rec;
  // runAction returns a plain pointer that serves as the handle for stopAction.
  Action* seq = node_->runAction(Sequence::create({DelayTime::create(0.5f), rec.call("a")}));
  frames(10);
  node_->stopAction(seq);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
  // Runs well past frame 30, where the call would have fired had the sequence not been stopped at
  // 10.
  frames(60);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(ActionsTest, StopAllActionsEndsEveryActionOfTheNodeOnly) {
  auto other = Node::create();
  scene_->addChild(other);
  node_->runAction(MoveTo::create(1, {100, 0}));
  node_->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  // The same move on another node is the control: it has to run to its end at (100, 0) while node_
  // stands still.
  other->runAction(MoveTo::create(1, {100, 0}));
  frames(30);
  // Taken halfway, while both actions are changing the node, so anything still running would show
  // as a difference 30 frames later.
  const Point stoppedAt = node_->position();
  const float stoppedRotation = node_->rotation();
  node_->stopAllActions();
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
  frames(30);
  EXPECT_EQ(node_->position(), stoppedAt);
  EXPECT_EQ(node_->rotation(), stoppedRotation);
  EXPECT_EQ(other->position(), Point(100, 0));
}

TEST_F(ActionsTest, StopByTagStopsTheFirstActionWithThatTag) {
  auto move = MoveTo::create(1, {100, 0});
  // The scale run next to it has no tag set, so stopping by tag 7 must leave that one running.
  move->setTag(7);
  node_->runAction(move);
  node_->runAction(ScaleTo::create(1, 2));
  EXPECT_EQ(node_->actionByTag(7), move.get());
  node_->stopActionByTag(7);
  EXPECT_EQ(node_->actionByTag(7), nullptr);
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, CallbackStoppingItsOwnSequenceEndsIt) {
  Recorder rec;
  // The callback ends the sequence from inside the sequence's own step, so the step must cope with
  // its action being taken off the node and must not go on to the later parts.
  node_->runAction(Sequence::create({CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                     DelayTime::create(0.5f), rec.call("b")}));
  frames(1);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
  frames(60);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(ActionsTest, CallbackRemovingItsNodeIsSafe) {
  Node* raw = node_.get();
  // The plain pointer is good until the callback removes the node. After that the test looks at
  // the scene and does not touch raw again.
  node_ = nullptr;  // the scene is the only owner now
  // Removing the node drops the scene's reference while the node's own action is being stepped,
  // and a move that would use the node is still to come.
  raw->runAction(Sequence::create({CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                   MoveBy::create(0.5f, {10, 0})}));
  frames(60);
  EXPECT_EQ(scene_->childrenCount(), 0u);
}

TEST_F(ActionsTest, CallFuncNGetsTheNodeTheActionRunsOn) {
  Node* seen = nullptr;
  node_->runAction(Sequence::create(
      {DelayTime::create(0.1f), CallFuncN::create([&](Node* n) { seen = n; })}));
  // 0.1 s is 6 frames, and the call runs in the step that ends the delay.
  frames(6);
  EXPECT_EQ(seen, node_.get());
}

TEST_F(ActionsTest, RunningAnEndedActionAgainRestartsIt) {
  Recorder rec;
  // One action object for both runs. The second has to take its start anew, from x = 10 to 20, and
  // fire its call again.
  auto seq = Sequence::create({MoveBy::create(0.5f, {10, 0}), rec.call("a")});
  node_->runAction(seq);
  frames(30);
  node_->runAction(seq);
  frames(30);
  EXPECT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(node_->position(), Point(20, 0));
}

// An action dropped with its node ends without stop(); running it again must not reach
// back to the freed node through the parts of the old run.
TEST_F(ActionsTest, RunningAgainAnActionWhoseNodeWasFreedIsSafe) {
  auto seq = Sequence::create({DelayTime::create(0.1f), Blink::create(1, 2)});
  {
    auto gone = Node::create();
    scene_->addChild(gone);
    gone->runAction(seq);
    // The delay ends after 6 frames, so the node goes away 14 frames into the blink, with that
    // part still holding its state from the run.
    frames(20);
    gone->removeFromParent();
  }
  frames(1);
  node_->runAction(seq);
  // The whole sequence again: 6 frames of delay and 60 of blinking, after which the blink puts
  // back the visibility it found.
  frames(66);
  EXPECT_TRUE(node_->isVisible());
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ALongFrameEndsARepeatOnItsLastStateWithoutOvershoot) {
  // One frame of a whole second is longer than both rounds together, 0.5 s. The scale must still
  // go 1, 2, 4 and stop there.
  d.setAnimationInterval(1.0);
  node_->runAction(Repeat::create(ScaleBy::create(0.25f, 2), 2));
  frames(1);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
  EXPECT_EQ(node_->scale(), 4);
}

TEST_F(ActionsTest, NullPartsAreLoggedAndLeftOut) {
  // Made before the actions, so that it catches what their creation logs.
  LogCapture logs;
  Recorder rec;
  rec.base = now();
  // A sequence drops the null part and runs the rest, so the call still fires on frame 1. The
  // wrappers below have nothing left to run and return null instead.
  node_->runAction(Sequence::create({nullptr, rec.call("a")}));
  EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
  EXPECT_EQ(node_->runAction(nullptr), nullptr);
  frames(1);
  EXPECT_EQ(rec.events, (std::vector<Event>{{1, "a"}}));
  EXPECT_TRUE(logs.contains("Sequence"));
  EXPECT_TRUE(logs.contains("Repeat"));
}

// Guards against counting the repetition as a float fraction of the whole duration, which
// loses whole frames long before 4294967295 repetitions are reached.
TEST_F(ActionsTest, RepeatOfFourBillionKeepsFrameExactTimingForHours) {
  constexpr int kHours = 10;
  // Ten hours at 60 frames a second are 2160000 frames, or 36000 rounds of 60.
  constexpr std::uint64_t kFrames = kHours * 3600ull * 60;
  const std::uint64_t base = now();
  std::uint64_t repetitions = 0, offBeat = 0;
  node_->runAction(Repeat::create(
      Sequence::create({ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f),
                        CallFunc::create([&] {
                          ++repetitions;
                          // Round n must end on frame 60 * n exactly. A slip by one frame anywhere
                          // shows up as an off beat.
                          if (now() - base != repetitions * 60) ++offBeat;
                        })}),
      UINT_MAX));
  // Stops half a round before the end, where the first scale has just finished, so the phase
  // within the round is checked as well as the count.
  d.runFrames(static_cast<int>(kFrames - 30));
  EXPECT_NEAR(node_->scale(), 1.1f, 1e-3);
  d.runFrames(30);
  EXPECT_EQ(repetitions, kFrames / 60);
  EXPECT_EQ(offBeat, 0u);
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
}

// Eases over composites ----------------------------------------------------------------------

// The bounce of a matched pair: a sequence of two scales under a bounce-out ease. The ease
// reaches the end early and then dips back into the second part; ending that part at the
// first touch of the end would freeze the bounce.
TEST_F(ActionsTest, BounceOutOverASequenceKeepsBouncingAfterFirstTouchingTheEnd) {
  // The ease spans both seconds, 120 frames. Progress 0 to 0.5 shrinks to 0.8 and 0.5 to 1 grows
  // back, so the eased progress decides which part is active.
  node_->runAction(EaseBounceOut::create(
      Sequence::create({ScaleTo::create(1, 0.8f), ScaleTo::create(1, 1.0f)})));
  float highest = 0;
  // Bounce-out first touches the end at 1 / 2.75 of the time, about frame 44, so 50 frames are
  // enough to see the scale come close to 1.
  for (int f = 0; f < 50; ++f) {
    frames(1);
    highest = std::max(highest, node_->scale());
  }
  EXPECT_GT(highest, 0.99f);
  frames(16);  // frame 66: t = 0.55, the bottom of the first bounce
  // The bounce dips to a progress of 0.75 there, which is halfway through the second part: 0.8 +
  // 0.5 * 0.2 = 0.9.
  EXPECT_NEAR(node_->scale(), 0.9, 0.01);
  frames(54);
  EXPECT_EQ(node_->scale(), 1.0f);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, PlainElasticEasePassesTimeThroughUnchanged) {
  auto plain = Node::create();
  scene_->addChild(plain);
  plain->runAction(ScaleTo::create(1, 2));
  // The base elastic ease bends nothing, whatever its period, so the eased scale must equal the
  // plain one exactly in each frame.
  node_->runAction(EaseElastic::create(ScaleTo::create(1, 2), 2.0f));
  for (int f = 0; f < 60; ++f) {
    frames(1);
    ASSERT_EQ(node_->scale(), plain->scale()) << "frame " << f + 1;
  }
}

TEST_F(ActionsTest, BackOutOvershootsThenEndsExactlyOnTarget) {
  node_->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 2)));
  float highest = 0;
  for (int f = 0; f < 30; ++f) {
    // The peak may fall between two frames, so the highest value seen can lie a little under 2.1;
    // the limit below allows for that.
    frames(1);
    highest = std::max(highest, node_->scale());
  }
  EXPECT_GT(highest, 2.09f);  // back-out peaks 10 % past the target
  EXPECT_EQ(node_->scale(), 2);
}

// Sprites: frame animation, flip -------------------------------------------------------------

class SpriteActionsTest : public ActionsTest {
 protected:
  void SetUp() override {
    // The base goes first: it resets the director whose cache is filled below and makes the scene
    // the sprite joins.
    ActionsTest::SetUp();
    auto& cache = d.textureCache();
    // Pictures are registered by name and size. The sizes all differ, so a sprite's content size
    // also tells which picture it shows.
    cache.registerImage("orig.png", {5, 5});
    cache.registerImage("a.png", {10, 10});
    cache.registerImage("b.png", {20, 20});
    cache.registerImage("c.png", {30, 30});
    sprite_ = Sprite::create("orig.png");
    scene_->addChild(sprite_);
  }
  RefPtr<Sprite> sprite_;
};

TEST_F(SpriteActionsTest, FrameAnimationShowsEachPictureForItsDelay) {
  const std::uint64_t base = now();
  sprite_->runAction(Animate::create(Animation::create({"a.png", "b.png", "c.png"}, 0.1f)));
  std::vector<std::pair<std::uint64_t, std::string>> changes;
  // Starts from the original picture, so the switch to the first frame of the animation counts as
  // a change too.
  std::string last = sprite_->fileName();
  for (int f = 0; f < 25; ++f) {
    frames(1);
    if (sprite_->fileName() != last) {
      last = sprite_->fileName();
      changes.emplace_back(now() - base, last);
    }
  }
  // With 0.1 s a picture, the second comes on frame 6 and the third on 12. The first comes with
  // the first step, on frame 1.
  EXPECT_EQ(changes, (std::vector<std::pair<std::uint64_t, std::string>>{
                         {1, "a.png"}, {6, "b.png"}, {12, "c.png"}}));
  // Without restoring, the last picture stays and the sprite takes its size.
  EXPECT_EQ(sprite_->contentSize(), Size(30, 30));
  EXPECT_EQ(sprite_->numberOfRunningActions(), 0u);
}

TEST_F(SpriteActionsTest, FrameAnimationCanRestoreTheOriginalPicture) {
  // The third argument asks for the picture from before the run to return at the end, here on
  // frame 12, right after the second picture's turn.
  sprite_->runAction(Animate::create(Animation::create({"a.png", "b.png"}, 0.1f, true)));
  frames(11);
  EXPECT_EQ(sprite_->fileName(), "b.png");
  frames(1);
  EXPECT_EQ(sprite_->fileName(), "orig.png");
  EXPECT_EQ(sprite_->contentSize(), Size(5, 5));
}

TEST_F(SpriteActionsTest, FrameAnimationInARepeatedSequenceBlinksAgainAndAgain) {
  int shownA = 0;
  // The second picture is the original one, so the sprite looks normal again before each new round
  // and the change to a.png can be counted.
  sprite_->runAction(RepeatForever::create(Sequence::create(
      {DelayTime::create(0.5f), Animate::create(Animation::create({"a.png", "orig.png"}, 0.1f))})));
  // A fourth showing would come on frame 156, after the last frame run here.
  for (int f = 0; f < 140; ++f) {
    const std::string before = sprite_->fileName();
    frames(1);
    if (before != "a.png" && sprite_->fileName() == "a.png") ++shownA;
  }
  EXPECT_EQ(shownA, 3);  // at 0.5 s of each 0.7 s round: frames 30, 72, 114
}

TEST_F(SpriteActionsTest, FrameAnimationOnAPlainNodeLogsAndOnlyWaits) {
  LogCapture logs;
  node_->runAction(Animate::create(Animation::create({"a.png"}, 0.5f)));
  // Logged as soon as the action is run, before any frame.
  EXPECT_TRUE(logs.contains("not a sprite"));
  // The action keeps its full length without a sprite, so whatever follows it in a sequence would
  // still come on time.
  frames(29);
  EXPECT_EQ(node_->numberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(SpriteActionsTest, AnimationWithoutFramesIsLoggedAndEndsAtOnce) {
  LogCapture logs;
  // No frames means no length, whatever the delay says, so the action ends in its first step and
  // the picture stays.
  sprite_->runAction(Animate::create(Animation::create({}, 0.1f)));
  EXPECT_TRUE(logs.contains("Animation"));
  frames(1);
  EXPECT_EQ(sprite_->numberOfRunningActions(), 0u);
  EXPECT_EQ(sprite_->fileName(), "orig.png");
}

TEST_F(SpriteActionsTest, FlipXMirrorsASpriteAndBack) {
  // The delay keeps the sequence running beside the second flip, which must not be undone by it.
  sprite_->runAction(Sequence::create({FlipX::create(true), DelayTime::create(0.1f)}));
  frames(1);
  EXPECT_TRUE(sprite_->isFlipX());
  sprite_->runAction(FlipX::create(false));
  frames(1);
  EXPECT_FALSE(sprite_->isFlipX());
}

TEST_F(SpriteActionsTest, FlipXOnAPlainNodeLogsAndDoesNothing) {
  LogCapture logs;
  node_->runAction(FlipX::create(true));
  // An instant acts in a step, so the message is looked for after a frame, and the action must
  // still end normally.
  frames(1);
  EXPECT_TRUE(logs.contains("not a sprite"));
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
