/*
 * Turns touches, the back key and changes between background and foreground into events posted to
 * the director. The dispatchers and the application delegate are looked up inside the event, when
 * it runs, so they are the ones current at that moment and not at the time of the call.
 */
#include "engine/input/input_events.h"

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/input/keypad_dispatcher.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/time/director.h"

namespace engine {

namespace {
// The lambda captures ids and viewPoints by value, because the caller's vectors may be gone when
// the event runs.
void postTouches(TouchPhase phase, const std::vector<int>& ids,
                 const std::vector<Point>& viewPoints) {
  // The dispatcher is looked up when the event runs: reset() may have replaced it.
  Director::instance().postEvent([phase, ids, viewPoints] {
    Director::instance().touchDispatcher().handleTouches(phase, ids, viewPoints);
  });
}

void postLifecycle(bool background) {
  Director::instance().postEvent([background] {
    // Without a delegate the change is logged and dropped; it is not kept for one registered
    // later.
    Application* app = Director::instance().application();
    if (!app) {
      log("%s: no application delegate to tell",
          background ? "enterBackground" : "enterForeground");
      return;
    }
    if (background)
      app->didEnterBackground();
    else
      app->willEnterForeground();
  });
}
}  // namespace

void touchesBegin(const std::vector<int>& ids, const std::vector<Point>& viewPoints) {
  postTouches(TouchPhase::Began, ids, viewPoints);
}

void touchesMove(const std::vector<int>& ids, const std::vector<Point>& viewPoints) {
  postTouches(TouchPhase::Moved, ids, viewPoints);
}

void touchesEnd(const std::vector<int>& ids, const std::vector<Point>& viewPoints) {
  postTouches(TouchPhase::Ended, ids, viewPoints);
}

void touchesCancel(const std::vector<int>& ids, const std::vector<Point>& viewPoints) {
  postTouches(TouchPhase::Cancelled, ids, viewPoints);
}

// Takes the same route as touches, so the key press is handled in the director's event order.
void backKey() {
  Director::instance().postEvent(
      [] { Director::instance().keypadDispatcher().dispatchBackClicked(); });
}

void enterBackground() { postLifecycle(true); }

void enterForeground() { postLifecycle(false); }

}  // namespace engine
