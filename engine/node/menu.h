#pragma once
// A layer holding menu items that takes one touch at a time.
//
// A menu sits at the window centre unless placed; its items are placed relative to its
// position. It takes single touches at priority kTouchPriority and swallows the ones it
// claims. The rule:
//   - began: claimed only in the waiting state, while the menu is visible and enabled,
//     every ancestor is visible, and an enabled, visible item is under the finger (hit in
//     the item's own space on its content rect, edges included; of overlapping items the
//     one drawn on top). That item is selected and the menu tracks the touch.
//   - moved: the item now under the finger becomes the selected one (none off the items).
//   - ended: the selected item is unselected and activated; the menu waits again.
//   - cancelled, touch switched off, or leaving the scene: the selected item is unselected
//     without activation; the menu waits again.
// Subclasses may override the touch hooks and use state_ and selectedItem_.

#include <vector>

#include "engine/node/layer.h"
#include "engine/node/menu_item.h"

namespace engine {

/// Whether a menu is free to claim a touch or follows one.
enum class MenuState { Waiting, TrackingTouch };

class Menu : public Layer {
 public:
  /// The touch priority of every menu.
  static constexpr int kTouchPriority = -128;
  /// Gap between items of the align functions without padding, in points.
  static constexpr float kDefaultPadding = 5;

  /// An empty menu.
  static RefPtr<Menu> create();
  /// A menu of items, added in order with z 0, 1, 2 ...; null items are logged and skipped.
  static RefPtr<Menu> createWithItems(const std::vector<RefPtr<MenuItem>>& items);
  /// A menu of the given items (see createWithItems).
  template <class... Rest>
  static RefPtr<Menu> create(RefPtr<MenuItem> first, Rest&&... rest) {
    return createWithItems({std::move(first), RefPtr<MenuItem>(std::forward<Rest>(rest))...});
  }

  /// Builds an empty menu.
  bool init() override;
  using Layer::init;
  /// Builds the menu of items (see createWithItems): full-screen layer at the window centre,
  /// single touch at kTouchPriority, swallowing, touch on.
  bool init(const std::vector<RefPtr<MenuItem>>& items);

  /// Enables or disables claiming touches (enabled after creation).
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  /// Stacks the children top to bottom, centred on the menu's origin, kDefaultPadding apart.
  void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
  /// Stacks the children top to bottom with padding points between their scaled heights.
  void alignItemsVerticallyWithPadding(float padding);
  /// Lines the children up left to right, centred on the menu's origin.
  void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
  /// Lines the children up left to right with padding points between their scaled widths.
  void alignItemsHorizontallyWithPadding(float padding);

  MenuState state() const { return state_; }
  /// The item under the tracked finger, or null.
  MenuItem* selectedItem() const { return selectedItem_.get(); }

  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;

  /// Switching touch off also drops a tracked touch (see the rule above).
  void setTouchEnabled(bool on) override;
  void onExit() override;

 protected:
  /// The enabled, visible item under touch (topmost first), or null.
  MenuItem* itemForTouch(const Touch* touch) const;
  /// Unselects the selected item without activation and goes back to waiting.
  void cancelTracking();

  MenuState state_ = MenuState::Waiting;
  RefPtr<MenuItem> selectedItem_;

 private:
  bool enabled_ = true;
};

}  // namespace engine
