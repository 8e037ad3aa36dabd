/*
 * Checks which delegates hear a touch, in what order, and what happens when delegates come, go or
 * switch off while touches are under way. Layers that write what they hear into a shared trace
 * make the order comparable as a list of strings. The fixture turns design points into view
 * coordinates, posts them through the device entry points and runs one frame, since posted touches
 * are handled only when a frame runs. Later tests cover fades, coordinate conversion, bad device
 * events, and a popup whose menus compete with those of the screen below it.
 */
#include "engine/input/touch_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/input_events.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

// Joins the ids with commas, so a multi-touch event with touches 1 and 2 shows as "1,2" in one
// trace entry, distinct from two events of one touch each.
std::string ids(const std::vector<Touch*>& touches) {
  std::string out;
  for (Touch* t : touches) out += (out.empty() ? "" : ",") + std::to_string(t->id());
  return out;
}

// A layer that writes every touch it hears into a shared trace as "name.phase(ids)".
class Probe : public Layer {
 public:
  std::string name;
  // Not owned: the trace belongs to the test and must exist as long as the probe can still hear
  // touches.
  Trace* trace = nullptr;
  // The answer touchBegan gives. The multi-touch handlers return nothing, so the flag has no
  // effect on a probe in that mode.
  bool claims = true;
  std::function<void()> onBegan;  // runs inside the began event, after recording

  // By default the probe has priority 0, claims and swallows. Touch is switched on before the
  // probe is in any scene, so it registers when it enters one, with the settings it has by then.
  static RefPtr<Probe> make(std::string name, Trace* trace, TouchMode mode, int priority = 0,
                            bool swallows = true, bool claims = true) {
    auto p = createNode<Probe>();
    p->name = std::move(name);
    p->trace = trace;
    p->claims = claims;
    p->setTouchMode(mode);
    p->setTouchPriority(priority);
    p->setSwallowsTouches(swallows);
    p->setTouchEnabled(true);
    return p;
  }

  bool touchBegan(Touch* t) override {
    note("began", std::to_string(t->id()));
    // Runs after the entry is written and before claims is read, so the callback can count the
    // trace and still change the answer for this very touch.
    if (onBegan) onBegan();
    return claims;
  }
  void touchMoved(Touch* t) override { note("moved", std::to_string(t->id())); }
  void touchEnded(Touch* t) override { note("ended", std::to_string(t->id())); }
  void touchCancelled(Touch* t) override { note("cancelled", std::to_string(t->id())); }
  void touchesBegan(const std::vector<Touch*>& ts) override {
    note("began", ids(ts));
    if (onBegan) onBegan();
  }
  void touchesMoved(const std::vector<Touch*>& ts) override { note("moved", ids(ts)); }
  void touchesEnded(const std::vector<Touch*>& ts) override { note("ended", ids(ts)); }
  void touchesCancelled(const std::vector<Touch*>& ts) override { note("cancelled", ids(ts)); }

 private:
  void note(const char* phase, const std::string& which) {
    trace->push_back(name + "." + phase + "(" + which + ")");
  }
};

class TouchDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene is made after the reset, so it belongs to a Director in its starting state.
    d.reset();
    scene = Scene::create();
  }
  void TearDown() override { d.reset(); }

  // Sends one device event at design points, as the device would (view coordinates), and
  // runs the frame that handles it.
  void send(TouchPhase phase, std::vector<int> touchIds, std::vector<Point> design) {
    std::vector<Point> view;
    for (Point p : design) view.push_back(d.convertToView(p));
    switch (phase) {
      case TouchPhase::Began: touchesBegin(touchIds, view); break;
      case TouchPhase::Moved: touchesMove(touchIds, view); break;
      case TouchPhase::Ended: touchesEnd(touchIds, view); break;
      case TouchPhase::Cancelled: touchesCancel(touchIds, view); break;
    }
    // The entry points just queue the event. Without this frame nothing would have reached a
    // delegate by the time send returns.
    d.runFrames(1);
  }
  void down(int id, Point p) { send(TouchPhase::Began, {id}, {p}); }
  void move(int id, Point p) { send(TouchPhase::Moved, {id}, {p}); }
  void up(int id, Point p) { send(TouchPhase::Ended, {id}, {p}); }
  // Takes three frames and ends with the finger lifted, so the same id can go down again in a
  // later gesture.
  void gesture(int id = 1) {
    down(id, {100, 100});
    move(id, {110, 100});
    up(id, {120, 100});
  }

  Director& d = Director::instance();
  RefPtr<Scene> scene;
  Trace trace;
};

// Dispatch order ------------------------------------------------------------------------

struct ProbeSetup {
  const char* name;
  TouchMode mode;
  int priority;
  bool swallows;
  bool claims;
};
constexpr TouchMode kSingle = TouchMode::OneByOne;
constexpr TouchMode kMulti = TouchMode::AllAtOnce;

struct DispatchCase {
  const char* what;
  std::vector<ProbeSetup> probes;  // registered in this order
  Trace expected;                 // for down, move, up of touch 1
};

// In the fourth case "a" asks to swallow but does not claim, so touch 1 goes on to "b" and "m",
// and "a" hears neither the move nor the end. In the third case the same swallow flag with a claim
// keeps both others silent throughout.
const DispatchCase kDispatchCases[] = {
    {"single-touch delegates come before multi-touch ones whatever the priority",
     {{"m", kMulti, -500, false, false}, {"s", kSingle, 100, false, true}},
     {"s.began(1)", "m.began(1)", "s.moved(1)", "m.moved(1)", "s.ended(1)", "m.ended(1)"}},
    {"single-touch delegates by priority, lower first",
     {{"a", kSingle, 10, false, true}, {"b", kSingle, -10, false, true}},
     {"b.began(1)", "a.began(1)", "b.moved(1)", "a.moved(1)", "b.ended(1)", "a.ended(1)"}},
    {"a swallowed claim reaches no later delegate",
     {{"a", kSingle, -10, true, true}, {"b", kSingle, 0, true, true},
      {"m", kMulti, 0, false, false}},
     {"a.began(1)", "a.moved(1)", "a.ended(1)"}},
    {"a delegate that does not claim hears only the began, even when it swallows",
     {{"a", kSingle, -10, true, false}, {"b", kSingle, 0, false, true},
      {"m", kMulti, 0, false, false}},
     {"a.began(1)", "b.began(1)", "m.began(1)", "b.moved(1)", "m.moved(1)", "b.ended(1)",
      "m.ended(1)"}},
    {"equal priority: the delegate registered last goes first",
     {{"old", kSingle, 0, true, true}, {"new", kSingle, 0, true, true}},
     {"new.began(1)", "new.moved(1)", "new.ended(1)"}},
    {"multi-touch delegates by priority, ties newest first",
     {{"m1", kMulti, 5, false, false}, {"m2", kMulti, 0, false, false},
      {"m3", kMulti, 0, false, false}},
     {"m3.began(1)", "m2.began(1)", "m1.began(1)", "m3.moved(1)", "m2.moved(1)", "m1.moved(1)",
      "m3.ended(1)", "m2.ended(1)", "m1.ended(1)"}},
};

TEST_F(TouchDispatchTest, DeliversInTheDocumentedOrder) {
  for (const auto& c : kDispatchCases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, not once per row, so each row needs its own reset, empty
    // trace and new scene; otherwise delegates of earlier rows would still be heard.
    d.reset();
    trace.clear();
    scene = Scene::create();
    for (const auto& p : c.probes)
      scene->addChild(Probe::make(p.name, &trace, p.mode, p.priority, p.swallows, p.claims));
    // The probes were added beforehand and register as the scene enters, in the order they were
    // added. The rows with equal priorities depend on that order.
    d.runWithScene(scene);
    gesture();
    EXPECT_EQ(trace, c.expected);
  }
}

TEST_F(TouchDispatchTest, MultiTouchDelegatesGetOnlyTheTouchesNobodySwallowed) {
  auto s = Probe::make("s", &trace, kSingle, 0, true);
  auto m = Probe::make("m", &trace, kMulti);
  scene->addChild(m);
  scene->addChild(s);
  d.runWithScene(scene);
  // The entry is already in the trace when this runs. Touch 1 finds size 1 and is claimed and
  // swallowed; touch 2 finds size 2 and is not, so it goes on to the multi-touch layer.
  s->onBegan = [&] { s->claims = trace.size() == 1; };  // claims the first touch only
  send(TouchPhase::Began, {1, 2}, {{10, 10}, {20, 20}});
  send(TouchPhase::Ended, {1, 2}, {{10, 10}, {20, 20}});
  EXPECT_EQ(trace, (Trace{"s.began(1)", "s.began(2)", "m.began(2)", "s.ended(1)", "m.ended(2)"}));
}

// Switching touch on and off --------------------------------------------------------------

TEST_F(TouchDispatchTest, TouchSwitchedOnDuringTheBuildTakesEffectWhenTheLayerEnters) {
  // The scene is already running when the layer is added below, so addChild makes the layer enter,
  // and thereby register, within the call.
  d.runWithScene(scene);
  auto layer = Probe::make("l", &trace, kMulti);  // switched on while not in the scene
  EXPECT_FALSE(d.touchDispatcher().isRegistered(layer.get()));
  gesture();
  EXPECT_TRUE(trace.empty());
  scene->addChild(layer);
  EXPECT_TRUE(d.touchDispatcher().isRegistered(layer.get()));
  gesture();
  EXPECT_EQ(trace, (Trace{"l.began(1)", "l.moved(1)", "l.ended(1)"}));
}

TEST_F(TouchDispatchTest, ModeAndPriorityChosenDuringTheBuildAreUsedOnEntering) {
  auto late = Probe::make("late", &trace, kMulti);
  late->setTouchMode(kSingle);
  late->setTouchPriority(-50);  // before "early" although registered earlier
  auto early = Probe::make("early", &trace, kSingle, 0, true);
  scene->addChild(late);
  scene->addChild(early);
  d.runWithScene(scene);
  // One began is enough: "late" claims and swallows it. Had its priority stayed at 0, "early"
  // would have won the tie as the newer registration.
  down(1, {5, 5});
  EXPECT_EQ(trace, (Trace{"late.began(1)"}));
}

TEST_F(TouchDispatchTest, TouchSwitchedOnAndOffAgainDuringTheBuildNeverRegisters) {
  auto layer = Probe::make("l", &trace, kSingle);
  layer->setTouchEnabled(false);
  scene->addChild(layer);
  d.runWithScene(scene);
  gesture();
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(d.touchDispatcher().isRegistered(layer.get()));
}

TEST_F(TouchDispatchTest, LeavingTheSceneUnregistersAndComingBackRegistersAgain) {
  auto layer = Probe::make("l", &trace, kSingle);
  scene->addChild(layer);
  d.runWithScene(scene);
  // The test's own reference keeps the layer alive without a parent, so the same object can be
  // added again.
  layer->removeFromParent();
  gesture(1);
  EXPECT_TRUE(trace.empty());
  scene->addChild(layer);
  gesture(2);
  EXPECT_EQ(trace, (Trace{"l.began(2)", "l.moved(2)", "l.ended(2)"}));
}

TEST_F(TouchDispatchTest, SwitchingOffAtRunTimeCutsOffTheTouchInProgress) {
  // Both modes are tried because a single-touch delegate gets later phases through its claim,
  // while a multi-touch one has no claim to lose. Nothing may arrive after the switch in either
  // case.
  for (TouchMode mode : {kSingle, kMulti}) {
    SCOPED_TRACE(mode == kSingle ? "single" : "multi");
    d.reset();
    trace.clear();
    scene = Scene::create();
    auto layer = Probe::make("l", &trace, mode);
    scene->addChild(layer);
    d.runWithScene(scene);
    down(1, {10, 10});
    layer->setTouchEnabled(false);
    EXPECT_FALSE(d.touchDispatcher().isRegistered(layer.get()));
    move(1, {20, 10});
    up(1, {30, 10});
    EXPECT_EQ(trace, (Trace{"l.began(1)"}));
  }
}

TEST_F(TouchDispatchTest, ASingleTouchLayerSwitchedBackOnDoesNotGetBackItsClaim) {
  auto layer = Probe::make("l", &trace, kSingle);
  scene->addChild(layer);
  d.runWithScene(scene);
  down(1, {10, 10});
  layer->setTouchEnabled(false);
  // Switching off drops the claim on touch 1, and switching on registers the layer afresh without
  // it. The move and end of touch 1 therefore go unheard, while touch 2, which begins afterwards,
  // is heard.
  layer->setTouchEnabled(true);
  move(1, {20, 10});
  up(1, {30, 10});
  down(2, {10, 10});
  EXPECT_EQ(trace, (Trace{"l.began(1)", "l.began(2)"}));
}

TEST_F(TouchDispatchTest, SwitchingOffInsideAnEarlierHandlerActsWithinTheSameEvent) {
  // This probe must go first, hence -10, and must not swallow; otherwise the other two would be
  // silent for that reason and the test would prove nothing about switching off.
  auto first = Probe::make("first", &trace, kSingle, -10, false);
  auto single = Probe::make("single", &trace, kSingle, 0, false);
  auto multi = Probe::make("multi", &trace, kMulti);
  first->onBegan = [&] {
    single->setTouchEnabled(false);
    multi->setTouchEnabled(false);
  };
  scene->addChild(first);
  scene->addChild(single);
  scene->addChild(multi);
  d.runWithScene(scene);
  down(1, {10, 10});
  EXPECT_EQ(trace, (Trace{"first.began(1)"}));
}

TEST_F(TouchDispatchTest, ADelegateAddedDuringAnEventStartsWithTheNextOne) {
  auto opener = Probe::make("opener", &trace, kSingle, 0, false);
  RefPtr<Probe> popup;
  opener->onBegan = [&] {
    if (popup) return;
    // At -100 the popup would go ahead of the opener, yet it hears nothing of touch 1, whose began
    // was already under way and which it never claimed. From touch 2 on it goes first and
    // swallows, so the opener falls silent.
    popup = Probe::make("popup", &trace, kSingle, -100, true);
    scene->addChild(popup);
  };
  scene->addChild(opener);
  d.runWithScene(scene);
  down(1, {10, 10});
  up(1, {10, 10});
  down(2, {10, 10});
  EXPECT_EQ(trace, (Trace{"opener.began(1)", "opener.ended(1)", "popup.began(2)"}));
}

TEST_F(TouchDispatchTest, ADelegateRemovedAndFreedDuringAnEventIsNotCalled) {
  // Not a node: nothing keeps it alive once its owner deletes it.
  struct Raw : TouchDelegate {
    Trace* trace;
    bool touchBegan(Touch*) override {
      trace->push_back("raw.began");
      return true;
    }
  };
  auto* raw = new Raw;
  raw->trace = &trace;
  auto killer = Probe::make("killer", &trace, kSingle, -10, false);
  auto doomed = Probe::make("doomed", &trace, kMulti);
  killer->onBegan = [&] {
    // The order matters: the delegate is unregistered while it still exists, then deleted. The
    // test sends a single began, because a second would run this callback again and delete raw
    // twice.
    d.touchDispatcher().removeDelegate(raw);
    delete raw;
    // The parent's reference goes first and the test's own one next, so no reference of theirs
    // keeps the layer alive while the event goes on to the multi-touch delegates.
    doomed->removeFromParent();
    doomed = nullptr;
  };
  scene->addChild(killer);
  scene->addChild(doomed);
  d.runWithScene(scene);
  // A bare delegate has no scene to enter, so it is registered by hand. Its priority 0 puts it
  // after the killer's -10, which makes it still due when it is removed.
  d.touchDispatcher().addSingleTouchDelegate(raw, 0, true);
  down(1, {10, 10});
  up(1, {10, 10});
  EXPECT_EQ(trace, (Trace{"killer.began(1)", "killer.ended(1)"}));
}

// Dispatching off (scene fades) -----------------------------------------------------------

TEST_F(TouchDispatchTest, NothingIsDeliveredWhileDispatchingIsOff) {
  scene->addChild(Probe::make("m", &trace, kMulti));
  scene->addChild(Probe::make("s", &trace, kSingle, 0, false));
  d.runWithScene(scene);
  TouchDispatcher& td = d.touchDispatcher();

  down(1, {10, 10});  // goes down while on, lifts while off
  // The lift of touch 1 is lost for good, not saved up: no "ended" follows when dispatching comes
  // back.
  td.setDispatchEvents(false);
  up(1, {10, 10});
  down(2, {10, 10});  // goes down while off, moves and lifts while on
  td.setDispatchEvents(true);
  // Touch 2 began unheard, so its move and end stay unheard as well. Touch 3 then shows that a
  // touch begun after the switch works normally, even though touch 1 never got its end.
  move(2, {20, 10});
  up(2, {20, 10});
  down(3, {10, 10});
  EXPECT_EQ(trace, (Trace{"s.began(1)", "m.began(1)", "s.began(3)", "m.began(3)"}));
}

TEST_F(TouchDispatchTest, NoTouchReachesEitherSceneDuringAFade) {
  auto layer = Probe::make("old", &trace, kMulti);
  scene->addChild(layer);
  d.runWithScene(scene);
  auto next = Scene::create();
  next->addChild(Probe::make("new", &trace, kMulti));
  d.replaceScene(next, 0.5f);
  // One frame starts the fade, so the touches that follow fall inside it.
  d.runFrames(1);
  ASSERT_TRUE(d.isInTransition());
  down(1, {10, 10});
  up(1, {10, 10});
  EXPECT_TRUE(trace.empty());
  // Goes past the 0.5 seconds of the fade, so the new scene has taken over when the next gesture
  // begins.
  d.advance(0.6);
  gesture(2);
  EXPECT_EQ(trace, (Trace{"new.began(2)", "new.moved(2)", "new.ended(2)"}));
}

// Locations and entry points --------------------------------------------------------------

TEST_F(TouchDispatchTest, LocationsArriveInViewCoordinatesAndAreGivenInDesignPoints) {
  struct Case {
    Size frame;
    Point view, gl;
  };
  // View coordinates run down from the top, design points up from the bottom, and the design size
  // is 1024 x 768. In a 2048 x 1536 frame, view (200, 300) gives x = 200 / 2 = 100 and y = 768 -
  // 300 / 2 = 618.
  const Case cases[] = {
      {{1024, 768}, {0, 0}, {0, 768}},
      {{1024, 768}, {100, 700}, {100, 68}},
      {{2048, 1536}, {200, 300}, {100, 618}},
      {{1000, 500}, {500, 250}, {512, 384}},  // exact fit stretches each axis on its own
  };
  for (const auto& c : cases) {
    d.reset();
    d.setFrameSize(c.frame);
    RefPtr<Touch> seen;
    struct Keep : TouchDelegate {
      // A counted reference, so the touch can still be examined after the frame that delivered it.
      RefPtr<Touch>* seen;
      bool touchBegan(Touch* t) override {
        *seen = t;
        return true;
      }
    } keep;
    keep.seen = &seen;
    d.touchDispatcher().addSingleTouchDelegate(&keep, 0, true);
    // Calls the entry point directly instead of send, because the table already holds view
    // coordinates and send would convert them a second time.
    touchesBegin({7}, {c.view});
    d.runFrames(1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->id(), 7);
    EXPECT_FLOAT_EQ(seen->location().x, c.gl.x);
    EXPECT_FLOAT_EQ(seen->location().y, c.gl.y);
    EXPECT_EQ(seen->locationInView(), c.view);
    // keep ends with this pass of the loop, so the dispatcher must let go of its address first.
    d.touchDispatcher().removeDelegate(&keep);
  }
}

TEST_F(TouchDispatchTest, ATouchKeepsItsStartAndPreviousLocations) {
  std::vector<RefPtr<Touch>> seen;
  struct Keep : Layer {
    std::vector<RefPtr<Touch>>* seen;
    void touchesMoved(const std::vector<Touch*>& ts) override { seen->push_back(ts[0]); }
  };
  auto layer = createNode<Keep>();
  layer->seen = &seen;
  layer->setTouchEnabled(true);
  layer->setPosition(100, 50);
  layer->setScale(2);
  scene->addChild(layer);
  d.runWithScene(scene);
  down(1, {10, 20});
  move(1, {30, 40});
  move(1, {50, 60});
  // Two moves, so the previous location can differ from the start: the last move came from (30,
  // 40), while the touch went down at (10, 20).
  ASSERT_EQ(seen.size(), 2u);
  Touch& t = *seen.back();
  EXPECT_EQ(t.startLocation(), Point(10, 20));
  EXPECT_EQ(t.previousLocation(), Point(30, 40));
  EXPECT_EQ(t.location(), Point(50, 60));
  EXPECT_EQ(t.previousLocationInView(), d.convertToView({30, 40}));
  // The layer scales around its centre (512, 384) + its offset (100, 50).
  const Point local = t.locationInNode(*layer);
  // Works out to x = -281 + 512 = 231 and y = -187 + 384 = 197: the distance from the scaling
  // centre is halved by the scale of 2, then measured from the layer's own corner.
  EXPECT_FLOAT_EQ(local.x, (50 - 612) / 2.0f + 512);
  EXPECT_FLOAT_EQ(local.y, (60 - 434) / 2.0f + 384);
}

TEST_F(TouchDispatchTest, TouchesAreHandledAtTheStartOfTheNextFrameInCallOrder) {
  auto layer = Probe::make("l", &trace, kMulti);
  scene->addChild(layer);
  d.runWithScene(scene);
  // Both events are posted before any frame runs, so a tap shorter than a frame must still give a
  // began and an ended, in that order.
  touchesBegin({1}, {{0, 0}});
  touchesEnd({1}, {{0, 0}});
  EXPECT_TRUE(trace.empty());
  // Posted from inside an event: waits for the frame after.
  layer->onBegan = [&] { touchesBegin({2}, {{0, 0}}); };
  d.runFrames(1);
  EXPECT_EQ(trace, (Trace{"l.began(1)", "l.ended(1)"}));
  // Without this, the began of touch 2 would post touch 2 once more.
  layer->onBegan = nullptr;
  d.runFrames(1);
  EXPECT_EQ(trace.back(), "l.began(2)");
}

TEST_F(TouchDispatchTest, BadDeviceEventsAreLoggedAndIgnored) {
  auto layer = Probe::make("l", &trace, kMulti);
  scene->addChild(layer);
  d.runWithScene(scene);
  LogCapture logs;
  // The helpers run a frame each, so every bad event is handled alone and its message can be told
  // from the others.
  move(9, {0, 0});
  up(9, {0, 0});
  down(1, {0, 0});
  down(1, {5, 5});
  // Two ids with one location: touch 2 takes the location there is and is delivered, touch 3 has
  // none and is ignored. With touch 1 still down, that leaves two active touches.
  send(TouchPhase::Began, {2, 3}, {{1, 1}});
  EXPECT_EQ(trace, (Trace{"l.began(1)", "l.began(2)"}));
  EXPECT_TRUE(logs.contains("touch 9 moved without going down"));
  EXPECT_TRUE(logs.contains("touch 9 ended without going down"));
  EXPECT_TRUE(logs.contains("touch 1 went down while already down"));
  EXPECT_TRUE(logs.contains("2 touch ids but 1 locations"));
  EXPECT_EQ(d.touchDispatcher().activeTouchCount(), 2u);
}

// A popup over a screen -------------------------------------------------------------------

// The language popup laid over the level chooser: the screen has its own menu, a paging
// strip that sees every touch first without swallowing it, and a multi-touch layer; the
// popup has a full-screen backdrop item and a button, each in a menu of its own.
class PopupOverScreen : public TouchDispatchTest {
 protected:
  // The callback keeps its own copy of the name but just the address of hits, so the list must
  // live as long as the item can be pressed. Comparing hits shows which item won a touch.
  static RefPtr<MenuItem> item(Size size, std::vector<std::string>* hits, std::string name) {
    auto picture = Node::create();
    picture->setContentSize(size);
    return MenuItemSprite::create(picture, nullptr,
                                  [hits, name](MenuItem*) { hits->push_back(name); });
  }

  void SetUp() override {
    // The base set-up creates the scene and resets the Director, and both must be done before
    // anything is added or run here.
    TouchDispatchTest::SetUp();
    screen = Probe::make("screen", &trace, kMulti);
    strip = Probe::make("strip", &trace, kSingle, -150, false);
    auto screenMenu = Menu::create(item({100, 100}, &hits, "screen button"));
    screenMenu->setPosition(800, 700);
    screen->addChild(strip);
    screen->addChild(screenMenu);
    scene->addChild(screen);
    d.runWithScene(scene);
  }

  // Run after the screen is already registered. The popup's menus register when the popup is
  // added, so among menus of equal priority they are newer and go first; for the same reason the
  // close button's menu, added after the backdrop's, goes before it.
  void openPopup() {
    popup = Layer::create();
    auto backdrop = Menu::create(item({1024, 768}, &hits, "backdrop"));
    auto close = Menu::create(item({60, 60}, &hits, "close"));
    close->setPosition(800, 700);  // right over the screen's own button
    popup->addChild(backdrop);
    popup->addChild(close);
    screen->addChild(popup, 1000);
  }

  void tap(Point p) {
    down(1, p);
    up(1, p);
  }

  RefPtr<Probe> screen, strip;
  RefPtr<Layer> popup;
  std::vector<std::string> hits;
};

TEST_F(PopupOverScreen, ThePopupsMenusTakeTouchesBeforeTheScreensMenus) {
  openPopup();
  // Three items lie under this point, the close button, the backdrop and the screen's button. The
  // first one asked claims and swallows the touch, so just one name is recorded.
  tap({800, 700});
  EXPECT_EQ(hits, (std::vector<std::string>{"close"}));
  // The strip still sees the touch first; the screen's multi-touch layer sees nothing.
  EXPECT_EQ(trace, (Trace{"strip.began(1)", "strip.ended(1)"}));
}

TEST_F(PopupOverScreen, TheBackdropKeepsEveryOtherTouchFromTheScreen) {
  openPopup();
  tap({100, 100});
  // The point is 50 right of and 40 above the centre both buttons share. The close button reaches
  // 30, so the touch falls to the backdrop, which swallows it before the screen's menu is asked.
  tap({850, 740});  // on the screen's button, off the popup's button
  EXPECT_EQ(hits, (std::vector<std::string>{"backdrop", "backdrop"}));
}

TEST_F(PopupOverScreen, APopupMovedFarAwayNoLongerTakesTouches) {
  openPopup();
  popup->setPosition(564654592, 56456456);
  // The popup's menus are still registered and asked first, but their items no longer lie under
  // the touch, so they do not claim it and it passes down to the screen's button. The second tap
  // meets no item at all and gets as far as the screen's multi-touch layer.
  tap({800, 700});
  tap({100, 100});
  EXPECT_EQ(hits, (std::vector<std::string>{"screen button"}));
  EXPECT_EQ(trace.back(), "screen.ended(1)");
}

}  // namespace
}  // namespace engine
