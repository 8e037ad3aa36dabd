#pragma once
// Delivers touches to single-touch and multi-touch delegates.
//
// Order of delivery for each event:
//   1. Single-touch delegates, by priority (lower first). Each touch is offered on its own:
//      a delegate claims it by returning true from touchBegan() and then gets that touch's
//      moved, ended and cancelled events. A claimed touch whose delegate swallows reaches no
//      later delegate; a delegate that does not claim a touch never hears of it again.
//   2. Multi-touch delegates, by priority (lower first), get the touches of the event that
//      no single-touch delegate swallowed, as one set.
// Among equal priorities the delegate registered last goes first, so what is opened over a
// screen (a popup's menus) takes touches before the screen's own delegates.
//
// Removing a delegate acts at once, also in the middle of an event: it hears nothing more,
// not even the rest of a touch it claimed. Adding a delegate during an event takes effect
// after that event has been delivered. While dispatching is off (during a scene fade)
// nothing is delivered, and a touch that went down then is never delivered at all.
// Main thread only; the platform's entry points are in input_events.h.

#include <map>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"

namespace engine {

/// Receives touches; override the hooks of the kind it registers as.
class TouchDelegate {
 public:
  virtual ~TouchDelegate() = default;

  /// Single touch going down; true claims it (and its later events).
  virtual bool touchBegan(Touch* touch) { (void)touch; return false; }
  /// A claimed touch moved.
  virtual void touchMoved(Touch* touch) { (void)touch; }
  /// A claimed touch lifted.
  virtual void touchEnded(Touch* touch) { (void)touch; }
  /// A claimed touch was cancelled by the system.
  virtual void touchCancelled(Touch* touch) { (void)touch; }

  /// Multi-touch: touches going down (not owned; valid during the call).
  virtual void touchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
  /// Multi-touch: touches that moved.
  virtual void touchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
  /// Multi-touch: touches that lifted.
  virtual void touchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
  /// Multi-touch: touches cancelled by the system.
  virtual void touchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
};

class TouchDispatcher {
 public:
  TouchDispatcher();
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  /// Registers delegate (not owned; it must be removed before it dies) for touch sets.
  /// A delegate already registered is logged and keeps its first registration.
  void addMultiTouchDelegate(TouchDelegate* delegate, int priority);
  /// Registers delegate (not owned) for single touches it claims; swallows keeps claimed
  /// touches from later delegates.
  void addSingleTouchDelegate(TouchDelegate* delegate, int priority, bool swallows);
  /// Unregisters delegate at once; unknown delegates are ignored.
  void removeDelegate(TouchDelegate* delegate);
  /// Unregisters every delegate at once.
  void removeAllDelegates();
  /// True while delegate is registered (or will be, after the event being delivered).
  bool isRegistered(const TouchDelegate* delegate) const;

  /// Delivers one event from the device: touch ids with their locations in view
  /// coordinates (pixels, y down), converted with Director::convertToGL. A touch that goes
  /// down twice, or moves or lifts without going down, is logged and ignored.
  void handleTouches(TouchPhase phase, const std::vector<int>& ids,
                     const std::vector<Point>& viewPoints);
  /// Touches down right now (including those that went down while dispatching was off).
  size_t activeTouchCount() const { return touches_.size(); }

  /// While off (during a scene fade) no touch is delivered.
  void setDispatchEvents(bool on) { dispatching_ = on; }
  bool isDispatchingEvents() const { return dispatching_; }

 private:
  struct Handler {
    TouchDelegate* delegate = nullptr;  // null once removed
    int priority = 0;
    bool single = false;
    bool swallows = false;
    std::vector<RefPtr<Touch>> claimed;
  };
  using HandlerPtr = std::shared_ptr<Handler>;
  struct Active {
    RefPtr<Touch> touch;
    bool muted = false;  // went down while dispatching was off
  };

  void add(TouchDelegate* delegate, int priority, bool single, bool swallows);
  void insert(HandlerPtr handler);
  void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);
  void deliverSingle(TouchPhase phase, Touch* touch, bool& swallowed);
  void forget(Touch* touch);
  void flushChanges();

  std::vector<HandlerPtr> single_;  // sorted: priority, then newest first
  std::vector<HandlerPtr> multi_;
  std::vector<HandlerPtr> pending_;  // added during an event
  int depth_ = 0;                    // nesting of events being delivered
  std::map<int, Active> touches_;
  bool dispatching_ = true;
};

}  // namespace engine
