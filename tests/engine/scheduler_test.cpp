/*
 * Checks when scheduled member functions run, counted in Director frames rather than in real time.
 * A fixture puts a recording node into a running scene; the tests arm timers, step the Director by
 * a number of frames, and compare what the node wrote down with what is expected. The expectations
 * take one second as 60 frames. Order matters: a timer's time counts only while its node is in the
 * running scene, so the fixture starts the scene and adds the node before a test schedules
 * anything.
 */
#include "engine/time/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace engine {
namespace {

// A node whose member functions record the frame they ran in.
class Probe : public Node {
 public:
  // Not owned; two probes may share one list, which then shows the order of calls across nodes.
  std::vector<std::string>* trace = nullptr;
  std::vector<std::uint64_t> aFrames, bFrames;
  int updates = 0;
  std::function<void()> onA;

  void a(float) {
    aFrames.push_back(Director::instance().frameCount());
    if (trace) trace->push_back("a");
    // Runs after the frame is recorded, so a hook that unschedules or re-arms a() still leaves
    // this run in aFrames.
    if (onA) onA();
  }
  void b(float) {
    bFrames.push_back(Director::instance().frameCount());
    if (trace) trace->push_back("b");
  }
  void update(float) override { ++updates; }
};

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    scene_ = Scene::create();
    Director::instance().runWithScene(scene_);
    probe_ = makeRef<Probe>();
    scene_->addChild(probe_);
  }
  void TearDown() override { Director::instance().reset(); }

  std::uint64_t now() const { return Director::instance().frameCount(); }
  void frames(int n) { Director::instance().runFrames(n); }

  RefPtr<Scene> scene_;
  RefPtr<Probe> probe_;
};

struct TimerCase {
  const char* name;
  float interval;
  unsigned repeat;
  float delay;
  int framesToRun;
  std::vector<std::uint64_t> expectedFrames;  // relative to the frame before scheduling
};

class SchedulerTimingTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SchedulerTimingTest, RunsAtTheExpectedFrames) {
  const TimerCase& c = GetParam();
  // Frame numbers go on from whatever SetUp left, so results are compared relative to this one.
  const std::uint64_t base = now();
  probe_->schedule(&Probe::a, c.interval, c.repeat, c.delay);
  frames(c.framesToRun);
  std::vector<std::uint64_t> relative;
  for (auto f : probe_->aFrames) relative.push_back(f - base);
  EXPECT_EQ(relative, c.expectedFrames);
}

// At 60 frames a second, interval 0.5 and repeat 1 with delay 1.0 give a first run at frame 60 and
// a second at 60 + 30 = 90: repeat counts the runs after the first, and a delay replaces the first
// interval.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTimingTest,
    ::testing::Values(
        TimerCase{"OneShotZeroDelayRunsNextFrame", 0, 0, 0, 5, {1}},
        TimerCase{"OneShotOneSecondRunsAfterSixtyFrames", 0, 0, 1.0f, 100, {60}},
        TimerCase{"OneShotTwoSeconds", 0, 0, 2.0f, 200, {120}},
        TimerCase{"RepeatTwoGivesThreeRuns", 0.5f, 2, 0, 200, {30, 60, 90}},
        TimerCase{"RepeatWithFirstDelay", 0.5f, 1, 1.0f, 200, {60, 90}},
        TimerCase{"IntervalZeroRunsEveryFrame", 0, Scheduler::kRepeatForever, 0, 4, {1, 2, 3, 4}},
        TimerCase{"ForeverEveryQuarterSecond", 0.25f, Scheduler::kRepeatForever, 0, 61, {15, 30, 45, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ReArmingPendingOneShotKeepsFirstDueTime) {
  const std::uint64_t base = now();
  probe_->scheduleOnce(&Probe::a, 1.0f);
  frames(30);
  probe_->scheduleOnce(&Probe::a, 1.0f);  // still pending: no second run, same due time
  frames(200);
  ASSERT_EQ(probe_->aFrames.size(), 1u);
  EXPECT_EQ(probe_->aFrames[0] - base, 60u);
}

TEST_F(SchedulerTest, ReArmingChangesOnlyTheInterval) {
  const std::uint64_t base = now();
  probe_->schedule(&Probe::a, 1.0f, Scheduler::kRepeatForever, 0);
  frames(60);  // first run at 60
  // The next run is due 30 frames after the one at 60, so 90 and 120; the old interval would have
  // given only 120.
  probe_->schedule(&Probe::a, 0.5f, Scheduler::kRepeatForever, 0);
  frames(60);
  std::vector<std::uint64_t> rel;
  for (auto f : probe_->aFrames) rel.push_back(f - base);
  EXPECT_EQ(rel, (std::vector<std::uint64_t>{60, 90, 120}));
}

TEST_F(SchedulerTest, OneShotThatReArmsItselfGetsTheNewArming) {
  const std::uint64_t base = now();
  int runs = 0;
  probe_->onA = [&] {
    // Re-arms only on the first run, at frame 30, so the second comes at 60 and nothing follows
    // it.
    if (++runs == 1) probe_->scheduleOnce(&Probe::a, 0.5f);
  };
  probe_->scheduleOnce(&Probe::a, 0.5f);
  frames(200);
  std::vector<std::uint64_t> rel;
  for (auto f : probe_->aFrames) rel.push_back(f - base);
  EXPECT_EQ(rel, (std::vector<std::uint64_t>{30, 60}));
}

TEST_F(SchedulerTest, OneShotIsRemovedRightAfterItRuns) {
  probe_->scheduleOnce(&Probe::a, 0);
  EXPECT_TRUE(probe_->isScheduled(&Probe::a));
  frames(1);
  EXPECT_FALSE(probe_->isScheduled(&Probe::a));
}

TEST_F(SchedulerTest, TimersDueInTheSameFrameRunInSchedulingOrder) {
  std::vector<std::string> trace;
  auto other = makeRef<Probe>();
  scene_->addChild(other);
  probe_->trace = &trace;
  other->trace = &trace;
  // other was added to the scene last but schedules first, so the expected trace tells scheduling
  // order from tree order.
  other->scheduleOnce(&Probe::b, 1.0f);
  probe_->scheduleOnce(&Probe::a, 1.0f);
  probe_->scheduleOnce(&Probe::b, 1.0f);
  frames(60);
  EXPECT_EQ(trace, (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(SchedulerTest, UnscheduleFromInsideItself) {
  probe_->onA = [&] { probe_->unschedule(&Probe::a); };
  probe_->schedule(&Probe::a, 0);
  frames(10);
  EXPECT_EQ(probe_->aFrames.size(), 1u);
}

TEST_F(SchedulerTest, UnscheduleAllEndsPerFrameSelectorsAndUpdate) {
  probe_->schedule(&Probe::a, 0);
  probe_->scheduleUpdate();
  frames(3);
  probe_->unscheduleAllSelectors();
  frames(3);
  EXPECT_EQ(probe_->aFrames.size(), 3u);
  EXPECT_EQ(probe_->updates, 3);
}

TEST_F(SchedulerTest, CleanupEndsEverythingOfTheNode) {
  probe_->schedule(&Probe::a, 0);
  probe_->scheduleUpdate();
  frames(1);
  // probe_ still holds a reference, so the node outlives its removal and can be added again.
  scene_->removeChild(probe_, true);
  scene_->addChild(probe_);  // back in the tree, but its timers are gone
  frames(5);
  EXPECT_EQ(probe_->aFrames.size(), 1u);
  EXPECT_EQ(probe_->updates, 1);
}

TEST_F(SchedulerTest, NothingRunsForAFreedNode) {
  // Lives outside the block, so the result can still be read after the probe is gone.
  bool ran = false;
  {
    auto doomed = makeRef<Probe>();
    doomed->onA = [&] { ran = true; };
    scene_->addChild(doomed);
    doomed->scheduleOnce(&Probe::a, 0.1f);
    scene_->removeChild(doomed, false);  // no cleanup: only destruction can stop it
  }
  frames(30);
  EXPECT_FALSE(ran);
}

TEST_F(SchedulerTest, TimersOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
  auto later = makeRef<Probe>();
  later->scheduleOnce(&Probe::a, 0.5f);  // built, not yet in the scene
  frames(60);
  EXPECT_TRUE(later->aFrames.empty());
  // The 60 frames spent outside the scene don't count: the 0.5 seconds start here and end 30
  // frames later.
  const std::uint64_t entered = now();
  scene_->addChild(later);
  frames(60);
  ASSERT_EQ(later->aFrames.size(), 1u);
  EXPECT_EQ(later->aFrames[0] - entered, 30u);
}

TEST_F(SchedulerTest, UpdateHookRunsEveryFrameFromTheNextOne) {
  probe_->scheduleUpdate();
  frames(5);
  EXPECT_EQ(probe_->updates, 5);
}

}  // namespace
}  // namespace engine
