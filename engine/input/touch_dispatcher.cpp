/*
 * Turns device events into Touch objects and hands them to the registered handlers.
 * handleTouches() matches ids against touches_, updates positions and passes what may be heard to
 * dispatch(), which offers each touch to the single-touch list and gives the unswallowed rest to
 * the multi-touch list. While depth_ is above zero both lists keep their size: additions wait in
 * pending_, removals just null the entry, and flushChanges() settles both when the outermost event
 * ends. A claim lives in its handler until the touch lifts or the delegate is removed.
 */
#include "engine/input/touch_dispatcher.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {
const char* phaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "?";
}

bool holds(const std::vector<RefPtr<Touch>>& touches, const Touch* touch) {
  return std::any_of(touches.begin(), touches.end(),
                     [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
}
}  // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

// Delegates ------------------------------------------------------------------------------

void TouchDispatcher::addMultiTouchDelegate(TouchDelegate* delegate, int priority) {
  add(delegate, priority, false, false);
}

void TouchDispatcher::addSingleTouchDelegate(TouchDelegate* delegate, int priority,
                                             bool swallows) {
  add(delegate, priority, true, swallows);
}

void TouchDispatcher::add(TouchDelegate* delegate, int priority, bool single, bool swallows) {
  if (!delegate) return;
  // Waiting entries count as registered, while nulled ones do not, so a delegate removed during an
  // event can be added again within it and gets a fresh handler.
  if (isRegistered(delegate)) {
    log("TouchDispatcher: delegate %p is already registered; the new registration is ignored",
        static_cast<void*>(delegate));
    return;
  }
  auto handler = std::make_shared<Handler>();
  handler->delegate = delegate;
  handler->priority = priority;
  handler->single = single;
  handler->swallows = swallows;
  // Inserting in the middle of a walk would shift later entries by one, and the index loops would
  // then visit the current handler twice.
  if (depth_ > 0)
    pending_.push_back(std::move(handler));
  else
    insert(std::move(handler));
}

// Keeps each list sorted by priority. With priorities -1, 0, 0, 5 in the list, a new 0 goes to
// position 1, ahead of both older zeros.
void TouchDispatcher::insert(HandlerPtr handler) {
  auto& list = handler->single ? single_ : multi_;
  // Before every entry of the same priority: the newest registration goes first.
  auto pos = std::lower_bound(list.begin(), list.end(), handler->priority,
                              [](const HandlerPtr& h, int p) { return h->priority < p; });
  list.insert(pos, std::move(handler));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
  if (!delegate) return;
  auto drop = [delegate](const HandlerPtr& h) { return h->delegate == delegate; };
  // No walk runs over pending_, so its entries can be erased outright even during an event.
  std::erase_if(pending_, drop);
  for (auto* list : {&single_, &multi_}) {
    for (auto& h : *list)
      if (h->delegate == delegate) {
        h->delegate = nullptr;
        // Dropping the claims releases the Touch references now, though the entry itself may stay
        // until the flush.
        h->claimed.clear();
      }
    // Entries stay in place while an event walks the lists; flushChanges() drops them.
    if (depth_ == 0) std::erase_if(*list, [](const HandlerPtr& h) { return !h->delegate; });
  }
}

void TouchDispatcher::removeAllDelegates() {
  pending_.clear();
  for (auto* list : {&single_, &multi_}) {
    for (auto& h : *list) {
      h->delegate = nullptr;
      h->claimed.clear();
    }
    if (depth_ == 0) list->clear();
  }
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
  auto is = [delegate](const HandlerPtr& h) { return h->delegate == delegate; };
  return delegate && (std::any_of(single_.begin(), single_.end(), is) ||
                      std::any_of(multi_.begin(), multi_.end(), is) ||
                      std::any_of(pending_.begin(), pending_.end(), is));
}

void TouchDispatcher::flushChanges() {
  for (auto* list : {&single_, &multi_})
    std::erase_if(*list, [](const HandlerPtr& h) { return !h->delegate; });
  // Inserted in order of registration, so of two waiting handlers with equal priority the later
  // one ends up in front.
  std::vector<HandlerPtr> added = std::move(pending_);
  pending_.clear();
  for (auto& h : added) insert(std::move(h));
}

// Events ---------------------------------------------------------------------------------

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<int>& ids,
                                    const std::vector<Point>& viewPoints) {
  if (ids.size() != viewPoints.size())
    log("TouchDispatcher: %zu touch ids but %zu locations; the extra ones are ignored",
        ids.size(), viewPoints.size());
  const size_t n = std::min(ids.size(), viewPoints.size());
  std::vector<RefPtr<Touch>> deliver;  // keeps lifted touches alive through the event
  std::vector<RefPtr<Touch>> lifted;
  for (size_t i = 0; i < n; ++i) {
    const int id = ids[i];
    auto it = touches_.find(id);
    if (phase == TouchPhase::Began) {
      if (it != touches_.end()) {
        log("TouchDispatcher: touch %d went down while already down; ignored", id);
        continue;
      }
      RefPtr<Touch> touch = Touch::create(id, viewPoints[i]);
      // The touch is recorded even while dispatching is off, so its later moves find it here. Its
      // muted flag is fixed at this moment and outlasts dispatching being turned on again.
      touches_[id] = Active{touch, !dispatching_};
      if (dispatching_) deliver.push_back(touch);
      continue;
    }
    if (it == touches_.end()) {
      log("TouchDispatcher: touch %d %s without going down; ignored", id, phaseName(phase));
      continue;
    }
    RefPtr<Touch> touch = it->second.touch;
    // Done whether or not the event is delivered, so a touch that began before a pause has an
    // up-to-date position when delivery resumes.
    touch->moveTo(viewPoints[i]);
    if (dispatching_ && !it->second.muted) deliver.push_back(touch);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
      lifted.push_back(touch);
      // Erased before delivery, so activeTouchCount() called from an ended or cancelled handler no
      // longer counts this touch.
      touches_.erase(it);
    }
  }
  if (!deliver.empty()) {
    std::vector<Touch*> raw;
    raw.reserve(deliver.size());
    for (auto& t : deliver) raw.push_back(t.get());
    dispatch(phase, raw);
  }
  // A touch that lifts while dispatching is off never reaches deliverSingle(), so its claims are
  // cleared here; otherwise the handler would hold the Touch for good.
  for (auto& t : lifted) forget(t.get());
}

// If touches A and B go down together and a single-touch delegate swallows A, the multi-touch
// delegates get one set holding just B. If both are swallowed, they are not called.
void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
  ++depth_;
  std::vector<Touch*> unswallowed;
  for (Touch* touch : touches) {
    bool swallowed = false;
    deliverSingle(phase, touch, swallowed);
    if (!swallowed) unswallowed.push_back(touch);
  }
  if (!unswallowed.empty()) {
    // Index walk: the list does not change size while depth_ > 0.
    for (size_t i = 0; i < multi_.size(); ++i) {
      // Multi-touch handlers keep no claims, so one registered while a finger is down still hears
      // that finger's later moves and its end. The copied pointer keeps the handler alive during
      // the call.
      HandlerPtr h = multi_[i];
      if (!h->delegate) continue;
      switch (phase) {
        case TouchPhase::Began: h->delegate->touchesBegan(unswallowed); break;
        case TouchPhase::Moved: h->delegate->touchesMoved(unswallowed); break;
        case TouchPhase::Ended: h->delegate->touchesEnded(unswallowed); break;
        case TouchPhase::Cancelled: h->delegate->touchesCancelled(unswallowed); break;
      }
    }
  }
  if (--depth_ == 0) flushChanges();
}

// Offers one touch down the single-touch list. A claim without swallowing lets the walk go on, so
// several delegates can claim the same touch.
void TouchDispatcher::deliverSingle(TouchPhase phase, Touch* touch, bool& swallowed) {
  for (size_t i = 0; i < single_.size(); ++i) {
    HandlerPtr h = single_[i];
    if (!h->delegate) continue;
    bool claimed = false;
    if (phase == TouchPhase::Began) {
      claimed = h->delegate->touchBegan(touch);
      // A delegate removed by its own touchBegan keeps no claim.
      if (claimed && h->delegate) h->claimed.push_back(RefPtr<Touch>(touch));
    } else if (holds(h->claimed, touch)) {
      claimed = true;
      // The claim goes before the callback, so the delegate may remove itself there without
      // disturbing a search of the claimed list.
      if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        std::erase_if(h->claimed, [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
      switch (phase) {
        case TouchPhase::Moved: h->delegate->touchMoved(touch); break;
        case TouchPhase::Ended: h->delegate->touchEnded(touch); break;
        case TouchPhase::Cancelled: h->delegate->touchCancelled(touch); break;
        case TouchPhase::Began: break;
      }
    }
    // The local flag stays true even if the delegate removed itself in touchBegan(), so a
    // swallowing handler still stops this event.
    if (claimed && h->swallows) {
      swallowed = true;
      return;
    }
  }
}

void TouchDispatcher::forget(Touch* touch) {
  for (auto& h : single_)
    std::erase_if(h->claimed, [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
}

}  // namespace engine
