/*
 * Sends back key presses and background or foreground events through the input entry points and
 * checks who hears them and in what order. Probe layers and a recording application append to one
 * shared trace, so its entries are both the count and the order of deliveries. Events wait for the
 * director's next frame, so the trace means something only after runFrames(). The director is a
 * singleton, and the fixture resets it before and after each test.
 */
#include "engine/input/keypad_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/input/input_events.h"
#include "engine/node/layer.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

class BackProbe : public Layer {
 public:
  std::string name;
  Trace* trace = nullptr;
  std::function<void()> onBack;

  static RefPtr<BackProbe> make(std::string name, Trace* trace, bool keypad = true) {
    auto p = createNode<BackProbe>();
    p->name = std::move(name);
    p->trace = trace;
    // The probe is not in a scene yet, so this only stores the wish; registration with the
    // dispatcher waits until the layer enters a running scene.
    p->setKeypadEnabled(keypad);
    return p;
  }
  void keyBackClicked() override {
    // The name is recorded before onBack runs, so a delivery shows up even if the handler then
    // changes the scene.
    trace->push_back(name);
    if (onBack) onBack();
  }
};

class KeypadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.reset();
    scene = Scene::create();
  }
  void TearDown() override { d.reset(); }
  void pressBack() {
    backKey();
    d.runFrames(1);
  }

  Director& d = Director::instance();
  RefPtr<Scene> scene;
  Trace trace;
};

TEST_F(KeypadTest, BackKeyReachesTheLayersThatTurnedItOnNewestFirst) {
  scene->addChild(BackProbe::make("first", &trace));
  scene->addChild(BackProbe::make("off", &trace, false));
  auto holder = Layer::create();
  holder->addChild(BackProbe::make("nested", &trace));
  scene->addChild(holder);
  d.runWithScene(scene);
  pressBack();
  // Both enabled layers hear the same press, so hearing it does not use it up. "nested" was added
  // last and comes first, though its parent layer has no keypad on.
  EXPECT_EQ(trace, (Trace{"nested", "first"}));
}

TEST_F(KeypadTest, BackKeyIsHandledInTheNextFrameNotAtOnce) {
  scene->addChild(BackProbe::make("l", &trace));
  d.runWithScene(scene);
  backKey();
  EXPECT_TRUE(trace.empty());
  d.runFrames(1);
  EXPECT_EQ(trace, (Trace{"l"}));
}

TEST_F(KeypadTest, KeypadSwitchedDuringTheBuildTakesEffectOnEnteringTheScene) {
  d.runWithScene(scene);
  auto on = BackProbe::make("on", &trace);
  auto onThenOff = BackProbe::make("onThenOff", &trace);
  onThenOff->setKeypadEnabled(false);
  EXPECT_FALSE(d.keypadDispatcher().isRegistered(on.get()));
  pressBack();
  EXPECT_TRUE(trace.empty());
  scene->addChild(on);
  scene->addChild(onThenOff);
  // The scene is already running, so addChild() enters the layer and registers it at once, with no
  // frame in between.
  EXPECT_TRUE(d.keypadDispatcher().isRegistered(on.get()));
  pressBack();
  EXPECT_EQ(trace, (Trace{"on"}));
}

TEST_F(KeypadTest, ALayerThatLeftTheSceneOrTurnedTheKeypadOffHearsNothing) {
  auto left = BackProbe::make("left", &trace);
  auto off = BackProbe::make("off", &trace);
  scene->addChild(left);
  scene->addChild(off);
  d.runWithScene(scene);
  left->removeFromParent();
  off->setKeypadEnabled(false);
  pressBack();
  EXPECT_TRUE(trace.empty());
}

TEST_F(KeypadTest, AHandlerThatRemovesAnotherLayerStopsItsDelivery) {
  // The level chooser closing the language popup (here a popup that also listens).
  auto screen = BackProbe::make("screen", &trace);
  auto older = BackProbe::make("older", &trace);
  scene->addChild(older);
  scene->addChild(screen);
  // This depends on the order of adding: "screen" is newer and hears the press first, so "older"
  // is gone before its turn.
  screen->onBack = [&] { older->removeFromParent(); };
  d.runWithScene(scene);
  pressBack();
  EXPECT_EQ(trace, (Trace{"screen"}));
}

TEST_F(KeypadTest, ALayerAddedByAHandlerFirstHearsTheNextPress) {
  auto screen = BackProbe::make("screen", &trace);
  RefPtr<BackProbe> added;
  screen->onBack = [&] {
    // The handler runs on both presses, and without this guard the second one would add another
    // layer.
    if (added) return;
    added = BackProbe::make("added", &trace);
    scene->addChild(added);
  };
  scene->addChild(screen);
  d.runWithScene(scene);
  pressBack();
  pressBack();
  // Press one gives "screen" alone; press two gives "added", now the newest, and then "screen".
  EXPECT_EQ(trace, (Trace{"screen", "added", "screen"}));
}

TEST_F(KeypadTest, DuringAFadeOnlyTheIncomingSceneHearsTheBackKey) {
  scene->addChild(BackProbe::make("old", &trace));
  d.runWithScene(scene);
  auto next = Scene::create();
  next->addChild(BackProbe::make("new", &trace));
  d.replaceScene(next, 0.5f);
  // This frame lets the fade begin; the assertion after it makes sure the press really falls
  // within the transition.
  d.runFrames(1);
  ASSERT_TRUE(d.isInTransition());
  pressBack();
  EXPECT_EQ(trace, (Trace{"new"}));
}

// Lifecycle -----------------------------------------------------------------------------

using LifecycleTest = KeypadTest;

class RecordingApp : public Application {
 public:
  Trace* trace = nullptr;
  bool launch() override { return true; }
  void didEnterBackground() override { trace->push_back("background"); }
  void willEnterForeground() override { trace->push_back("foreground"); }
};

TEST_F(LifecycleTest, BackgroundAndForegroundReachTheApplicationInTheNextFrame) {
  RecordingApp app;
  app.trace = &trace;
  d.setApplication(&app);
  enterBackground();
  enterForeground();
  EXPECT_TRUE(trace.empty());
  // Stopping the animation must not hold back queued lifecycle events, or the application would
  // not learn that it went to the background.
  d.stopAnimation();  // what the game does on going to the background
  d.runFrames(1);
  EXPECT_EQ(trace, (Trace{"background", "foreground"}));
}

TEST_F(LifecycleTest, LifecycleWithoutAnApplicationIsLoggedAndIgnored) {
  LogCapture logs;
  enterBackground();
  d.runFrames(1);
  EXPECT_TRUE(logs.contains("no application delegate"));
}

}  // namespace
}  // namespace engine
