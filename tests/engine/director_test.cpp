/*
 * Drives the Director one frame at a time and checks when scenes switch, how a fade overlaps two
 * scenes, what still runs while animation is stopped, and the order of work inside a frame.
 * TracedScene writes its life cycle into the fixture's trace, which the tests compare with whole
 * expected sequences. The Director is a single shared instance, so the fixture resets it on both
 * sides of each test.
 */
#include "engine/time/director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/node/scene.h"

namespace engine {
namespace {

// The destructor also writes to trace, so the vector must outlive the scene. Both fields are
// filled in by make after construction.
class TracedScene : public Scene {
 public:
  std::string name;
  std::vector<std::string>* trace = nullptr;
  static RefPtr<TracedScene> make(std::string name, std::vector<std::string>* trace) {
    auto s = createNode<TracedScene>();
    s->name = std::move(name);
    s->trace = trace;
    return s;
  }
  void onEnter() override {
    Scene::onEnter();
    trace->push_back(name + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    trace->push_back(name + ".shown");
  }
  // Records before calling the base, the reverse of onEnter, so the entry comes ahead of anything
  // the base exit sets off.
  void onExit() override {
    trace->push_back(name + ".exit");
    Scene::onExit();
  }
  ~TracedScene() override { trace->push_back(name + ".freed"); }
};

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override { Director::instance().reset(); }
  // Runs before the fixture's members are destroyed, so scenes released by this reset can still
  // write to trace.
  void TearDown() override { Director::instance().reset(); }
  Director& d = Director::instance();
  std::vector<std::string> trace;
};

// replaceScene only queues the switch: "a" stays the running scene until the next frame, and is
// freed after "b" has been shown.
TEST_F(DirectorTest, ReplaceHappensAtTheFrameBoundaryAndFreesTheOldScene) {
  d.runWithScene(TracedScene::make("a", &trace));
  d.replaceScene(TracedScene::make("b", &trace));
  EXPECT_EQ(static_cast<TracedScene*>(d.runningScene())->name, "a");
  d.runFrames(1);
  EXPECT_EQ(static_cast<TracedScene*>(d.runningScene())->name, "b");
  EXPECT_EQ(trace, (std::vector<std::string>{"a.enter", "a.shown", "a.exit", "b.enter", "b.shown",
                                             "a.freed"}));
}

TEST_F(DirectorTest, AHandlerMayReplaceItsOwnScene) {
  auto a = TracedScene::make("a", &trace);
  d.runWithScene(a);
  TracedScene* raw = a.get();
  // Drops the test's own reference; otherwise "a" would outlive the switch and "a.freed" would not
  // appear.
  a = nullptr;
  raw->scheduleOnce([&](float) {
    d.replaceScene(TracedScene::make("b", &trace));
    // Reads the old scene after the replace call, which works only because the switch waits until
    // the handler has returned.
    trace.push_back(raw->name + ".still-alive");
  }, 0, "switch");
  d.runFrames(1);
  EXPECT_EQ(trace[2], "a.still-alive");
  EXPECT_EQ(trace.back(), "a.freed");
}

// Half a second is 30 frames of 1/60. The first frame starts the fade, 29 more leave it running,
// and the next ends it. Only then does "a" exit and "b" count as shown.
TEST_F(DirectorTest, FadeKeepsTheOldSceneRunningForHalfASecond) {
  d.runWithScene(TracedScene::make("a", &trace));
  d.replaceScene(TracedScene::make("b", &trace), 0.5f);
  d.runFrames(1);
  EXPECT_TRUE(d.isInTransition());
  EXPECT_EQ(static_cast<TracedScene*>(d.runningScene())->name, "b");
  EXPECT_EQ(trace, (std::vector<std::string>{"a.enter", "a.shown", "b.enter"}));
  d.runFrames(29);
  EXPECT_TRUE(d.isInTransition());
  d.runFrames(1);
  EXPECT_FALSE(d.isInTransition());
  EXPECT_EQ(trace, (std::vector<std::string>{"a.enter", "a.shown", "b.enter", "a.exit", "b.shown",
                                             "a.freed"}));
}

TEST_F(DirectorTest, StoppedAnimationRunsNoTimersButStillHandlesEvents) {
  auto s = Scene::create();
  d.runWithScene(s);
  int ticks = 0;
  s->scheduleCallback(SelectorKey::named("t"), [&](float) { ++ticks; }, 0, Scheduler::kRepeatForever, 0);
  d.stopAnimation();
  d.runFrames(10);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(d.time(), 0);
  // The event is handled before the timers of the same frame, so the restart already gives one
  // tick in that frame.
  d.postEvent([&] { d.startAnimation(); });
  d.runFrames(1);
  EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, AdvanceRunsWholeFramesOfTheAnimationInterval) {
  d.runWithScene(Scene::create());
  d.advance(2.0);
  EXPECT_EQ(d.frameCount(), 120u);
  EXPECT_NEAR(d.time(), 2.0, 1e-9);
  // Any part of an interval costs a whole frame: 0.001 s moves the count from 120 to 121.
  d.advance(0.001);
  EXPECT_EQ(d.frameCount(), 121u);
}

// The work is registered as action, timer, event, the reverse of the expected order, so
// registration order cannot explain a pass. The delay of 1/60 ends within the single frame, which
// lets the action fire in it.
TEST_F(DirectorTest, FrameOrderIsEventsThenTimersThenActionsThenSwitch) {
  auto s = Scene::create();
  d.runWithScene(s);
  auto n = Node::create();
  s->addChild(n);
  n->runAction(Sequence::create({DelayTime::create(1.0f / 60), CallFunc::create([&] {
                                   trace.push_back("action");
                                   d.replaceScene(TracedScene::make("b", &trace));
                                 })}));
  s->scheduleOnce([&](float) { trace.push_back("timer"); }, 0, "t");
  d.postEvent([&] { trace.push_back("event"); });
  d.runFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"event", "timer", "action", "b.enter", "b.shown"}));
}

// The frame is twice the design size and its y runs downwards. The view's right top corner (2048,
// 0) becomes (1024, 768), and the design origin lands at the view's bottom, y 1536.
TEST_F(DirectorTest, ViewLocationsConvertToDesignPointsWithYUp) {
  d.setFrameSize({2048, 1536});
  d.setDesignResolution({1024, 768});
  const Point p = d.convertToGL({2048, 0});
  EXPECT_FLOAT_EQ(p.x, 1024);
  EXPECT_FLOAT_EQ(p.y, 768);
  const Point v = d.convertToView({0, 0});
  EXPECT_FLOAT_EQ(v.x, 0);
  EXPECT_FLOAT_EQ(v.y, 1536);
}

}  // namespace
}  // namespace engine
