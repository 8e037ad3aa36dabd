#pragma once
// The menu of the paging strip: the engine menu, except that a selected item is activated
// only by a touch that barely moved and that ends inside the window box around the centre
// page's button.

#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"

class ZentuScrollingMenuNew : public engine::Menu {
 public:
  /// Largest horizontal travel (points) of a touch that still activates its item.
  static constexpr float kTapTolerance = 15;
  /// Left edge of the window box, in points of a 1024 x 768 window (strict bound).
  static constexpr float kBoxLeft = 276;
  /// Right edge of the window box (strict bound).
  static constexpr float kBoxRight = 758;
  /// Bottom edge of the window box (strict bound).
  static constexpr float kBoxBottom = 187;
  /// Top edge of the window box (strict bound).
  static constexpr float kBoxTop = 570;

  /// A menu at the window centre holding items in list order (z 0, 1, 2 ...), single touch
  /// at the engine menu priority, swallowing; null when building fails. Main thread.
  static engine::RefPtr<ZentuScrollingMenuNew> createWithArray(
      const std::vector<engine::RefPtr<engine::MenuItem>>& items);
  /// An empty menu (see createWithArray).
  static engine::RefPtr<ZentuScrollingMenuNew> create();
  /// A menu of the given items (see createWithArray).
  template <class... Rest>
  static engine::RefPtr<ZentuScrollingMenuNew> create(engine::RefPtr<engine::MenuItem> first,
                                                      Rest&&... rest) {
    return createWithArray(
        {std::move(first), engine::RefPtr<engine::MenuItem>(std::forward<Rest>(rest))...});
  }
  /// A menu of item followed by the items of list (see createWithArray).
  static engine::RefPtr<ZentuScrollingMenuNew> createWithItems(
      engine::RefPtr<engine::MenuItem> item,
      const std::vector<engine::RefPtr<engine::MenuItem>>& list);

  /// Keeps the location and began x, then the engine menu's rule.
  bool touchBegan(engine::Touch* touch) override;
  /// Keeps the location and moved x, then the engine menu's rule.
  void touchMoved(engine::Touch* touch) override;
  /// Unselects the selected item and activates it only under the tap rule; waits again.
  void touchEnded(engine::Touch* touch) override;
  /// Unselects the selected item without activation; waits again.
  void touchCancelled(engine::Touch* touch) override;

  /// True when p (design points) lies strictly inside the window box scaled to window.
  static bool insideWindowBox(engine::Point p, engine::Size window);

  // Read access for tests and traces (design points).
  /// Last location seen on began or moved.
  engine::Point touchLocation() const { return touchLocation_; }
  /// Location of the last touch that ended.
  engine::Point endLocation() const { return endLocation_; }
  /// x at the last touch began.
  float beganX() const { return beganX_; }
  /// x at the last touch moved; kept from touch to touch, 0 before the first move.
  float movedX() const { return movedX_; }
  /// x at the last touch ended.
  float endX() const { return endX_; }

 private:
  bool tapCounts() const;

  engine::Point touchLocation_;
  engine::Point endLocation_;
  float beganX_ = 0;
  float movedX_ = 0;
  float endX_ = 0;
  engine::Size windowSize_;
};
