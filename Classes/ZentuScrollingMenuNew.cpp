/*
 * Decides, when a touch ends, whether the selected item fires. The began and moved handlers record
 * x and leave the rest to the engine menu; touchEnded() applies its own rule instead, clearing the
 * selection before tapCounts() judges the recorded positions.
 */
#include "ZentuScrollingMenuNew.h"

#include "engine/time/director.h"

using engine::MenuItem;
using engine::Point;
using engine::RefPtr;
using engine::Size;
using engine::Touch;

RefPtr<ZentuScrollingMenuNew> ZentuScrollingMenuNew::createWithArray(
    const std::vector<RefPtr<MenuItem>>& items) {
  return engine::createNode<ZentuScrollingMenuNew>(items);
}

RefPtr<ZentuScrollingMenuNew> ZentuScrollingMenuNew::create() { return createWithArray({}); }

RefPtr<ZentuScrollingMenuNew> ZentuScrollingMenuNew::createWithItems(
    RefPtr<MenuItem> item, const std::vector<RefPtr<MenuItem>>& list) {
  std::vector<RefPtr<MenuItem>> all;
  all.reserve(list.size() + 1);
  all.push_back(std::move(item));
  all.insert(all.end(), list.begin(), list.end());
  return createWithArray(all);
}

// Each edge scales with its own axis: a 2048 x 1536 window gives x 552 to 1516 and y 374 to 1140.
bool ZentuScrollingMenuNew::insideWindowBox(Point p, Size window) {
  return p.x > kBoxLeft * window.width / 1024 && p.x < kBoxRight * window.width / 1024 &&
         p.y > kBoxBottom * window.height / 768 && p.y < kBoxTop * window.height / 768;
}

bool ZentuScrollingMenuNew::touchBegan(Touch* touch) {
  touchLocation_ = touch->location();
  beganX_ = touchLocation_.x;
  return Menu::touchBegan(touch);
}

void ZentuScrollingMenuNew::touchMoved(Touch* touch) {
  touchLocation_ = touch->location();
  movedX_ = touchLocation_.x;
  Menu::touchMoved(touch);
}

bool ZentuScrollingMenuNew::tapCounts() const {
  // Which test applies depends only on where the last move was, not on where the touch ends.
  if (movedX_ > beganX_)
    return endX_ - beganX_ < kTapTolerance && insideWindowBox(endLocation_, windowSize_);
  // Leftward travel: began at 400, an end at 386 is 14 points and passes, 385 is 15 and fails.
  if (movedX_ < beganX_)
    return (endX_ == beganX_ || beganX_ - endX_ < kTapTolerance) &&
           insideWindowBox(endLocation_, windowSize_);
  return true;
}

void ZentuScrollingMenuNew::touchEnded(Touch* touch) {
  // tapCounts() reads these three fields, so they must be set before it is called.
  windowSize_ = engine::Director::instance().winSize();
  endLocation_ = touch->location();
  endX_ = endLocation_.x;
  // The local reference keeps the item alive through its callback, and the menu is already waiting
  // again when that callback runs.
  RefPtr<MenuItem> item = std::move(selectedItem_);
  selectedItem_ = nullptr;
  state_ = engine::MenuState::Waiting;
  if (!item) return;
  item->unselected();
  // An item taken out of the menu while the finger was on it does not fire.
  if (tapCounts() && item->parent() == this) item->activate();
}

void ZentuScrollingMenuNew::touchCancelled(Touch*) { cancelTracking(); }
