/*
 * Turns a single tracked touch into selecting and activating menu items, and lays the items out in
 * a column or row. touchBegan() moves the state from Waiting to TrackingTouch, touchMoved() shifts
 * the selection, and touchEnded() or cancelTracking() returns to Waiting. The shared selectedItem_
 * may be null while tracking, when the finger has slid off the items.
 */
#include "engine/node/menu.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/input/touch.h"
#include "engine/time/director.h"

namespace engine {

RefPtr<Menu> Menu::create() { return createNode<Menu>(); }

RefPtr<Menu> Menu::createWithItems(const std::vector<RefPtr<MenuItem>>& items) {
  return createNode<Menu>(items);
}

bool Menu::init() { return init(std::vector<RefPtr<MenuItem>>{}); }

bool Menu::init(const std::vector<RefPtr<MenuItem>>& items) {
  if (!Layer::init()) return false;
  const Size win = Director::instance().winSize();
  // Layer::init() made the position ignore the anchor, so this puts the menu's origin, not its
  // middle, at the window centre. An item at (0, 0) then shows there.
  setPosition(win.width / 2, win.height / 2);
  setTouchMode(TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  int z = 0;
  for (const auto& item : items) {
    if (!item) {
      log("Menu: null item %d skipped", z);
      continue;
    }
    // A skipped null uses up no z: items A, null, B get z 0 for A and 1 for B.
    addChild(item, z++);
  }
  return true;
}

// Layout ---------------------------------------------------------------------------------

void Menu::alignItemsVerticallyWithPadding(float padding) {
  const auto& kids = children();
  // Starting at -padding cancels the one gap too many that the loop adds. Heights 40 and 20 with
  // padding 5 give 65, so top is 32.5 and the centres land at 12.5 and -22.5.
  float height = -padding;
  for (const auto& child : kids)
    height += child->contentSize().height * std::fabs(child->scaleY()) + padding;
  float top = height / 2;
  for (const auto& child : kids) {
    const float h = child->contentSize().height * std::fabs(child->scaleY());
    child->setPosition(0, top - h / 2);
    top -= h + padding;
  }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  const auto& kids = children();
  float width = -padding;
  for (const auto& child : kids)
    width += child->contentSize().width * std::fabs(child->scaleX()) + padding;
  float left = -width / 2;
  for (const auto& child : kids) {
    const float w = child->contentSize().width * std::fabs(child->scaleX());
    child->setPosition(left + w / 2, 0);
    left += w + padding;
  }
}

// Touch ----------------------------------------------------------------------------------

MenuItem* Menu::itemForTouch(const Touch* touch) const {
  const Point world = touch->location();
  const auto& kids = children();
  // Children are kept in draw order, so walking backwards meets the topmost first. A disabled item
  // is passed over and does not shield one beneath it.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world))
      return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
  if (state_ != MenuState::Waiting || !isVisible() || !enabled_) return false;
  for (const Node* p = parent(); p; p = p->parent())
    if (!p->isVisible()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  selectedItem_ = item;
  state_ = MenuState::TrackingTouch;
  item->selected();
  return true;
}

void Menu::touchMoved(Touch* touch) {
  if (state_ != MenuState::TrackingTouch) return;
  MenuItem* item = itemForTouch(touch);
  if (item == selectedItem_.get()) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = item;
  if (item) item->selected();
}

void Menu::touchEnded(Touch*) {
  if (state_ != MenuState::TrackingTouch) return;
  RefPtr<MenuItem> item = std::move(selectedItem_);
  selectedItem_ = nullptr;
  // The state is reset before activate(), so a callback that takes the menu out of the scene finds
  // no touch left to cancel.
  state_ = MenuState::Waiting;
  if (!item) return;
  item->unselected();
  // An item taken out of the menu while the finger was on it does not fire.
  if (item->parent() == this) item->activate();
}

void Menu::touchCancelled(Touch*) { cancelTracking(); }

void Menu::cancelTracking() {
  RefPtr<MenuItem> item = std::move(selectedItem_);
  selectedItem_ = nullptr;
  state_ = MenuState::Waiting;
  if (item) item->unselected();
}

void Menu::setTouchEnabled(bool on) {
  Layer::setTouchEnabled(on);
  if (!on) cancelTracking();
}

void Menu::onExit() {
  cancelTracking();
  Layer::onExit();
}

}  // namespace engine
