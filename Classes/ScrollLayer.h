#pragma once
// The paging strip of the level chooser: one page per menu item, 512 points apart. A swipe
// of more than a sixth of the page width turns one page, anything less snaps back; the item
// of the page at rest is drawn full size, the others at 0.8. The strip remembers its page
// in `Which_Page` and reopens there; the first strip of the process slides in instead.

#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/menu_item.h"

class ZentuScrollingMenuNew;

/// What a touch on the strip may do.
enum class StripTouchState {
  NotReady = 0,  ///< a later strip before setTouchON()
  Dragging = 1,  ///< a drag is under way
  Idle = 2,      ///< a drag may start
  Locked = 100,  ///< the first strip of the process before setTouchON()
};

class ScrollLayer : public engine::Layer {
 public:
  /// Most items the strip holds; further ones are logged and left out.
  static constexpr int kMaxItems = 100;
  /// Touch priority of the strip: ahead of the menus (-128); it never swallows.
  static constexpr int kTouchPriority = -150;
  /// x of the first strip of the process before its slide-in, for a 1024 wide window.
  static constexpr float kSlideInStartX = -5700;
  /// Duration of the first strip's slide-in (seconds).
  static constexpr float kSlideInSeconds = 3.0f;
  /// Delay of setTouchON() for the first strip of the process (seconds).
  static constexpr float kFirstTouchDelay = 3.5f;
  /// Delay of setTouchON() for later strips (seconds).
  static constexpr float kLaterTouchDelay = 0.1f;
  /// Duration of a page turn, and delay of CHage_Tag() after an instant snap (seconds).
  static constexpr float kPageTurnSeconds = 0.3f;
  /// Duration of the snap-back while `Running_View` is 1 (seconds).
  static constexpr float kSlowSnapSeconds = 2.0f;

  /// A strip holding items (in list order; null items are logged and skipped, at most
  /// kMaxItems), on which a drag may start only inside touchRect (the parent's space).
  /// Null when building fails. Main thread.
  static engine::RefPtr<ScrollLayer> create(
      const std::vector<engine::RefPtr<engine::MenuItem>>& items, engine::Rect touchRect);

  using Layer::init;
  /// Builds the strip (see create) and places it: the slide-in on the first strip of the
  /// process, else the page of `Which_Page`.
  bool init(const std::vector<engine::RefPtr<engine::MenuItem>>& items, engine::Rect touchRect);

  /// Every frame: the item at world x 0 takes the mean factor, every other one 0.8 of it.
  void update(float dt) override;
  /// Registers the strip as a single-touch delegate at kTouchPriority, not swallowing.
  void onEnter() override;
  /// Unregisters the strip.
  void onExit() override;

  /// Claims every touch; starts a drag inside the touch rectangle when idle.
  bool touchBegan(engine::Touch* touch) override;
  /// While dragging, the strip follows the finger from its rest position.
  void touchMoved(engine::Touch* touch) override;
  /// Ends a drag: turns a page on a swipe of more than a sixth of the page width, else
  /// snaps back.
  void touchEnded(engine::Touch* touch) override;

  /// Turns to the next page in 0.3 s, with the page sound.
  void moveToNextPage();
  /// Turns to the previous page in 0.3 s, with the page sound.
  void moveToPreviousPage();
  /// Moves to page (1..page count; others are logged and clamped): in 2.0 s while
  /// `Running_View` is 1, else at once. No sound.
  void moveToPage(int page);
  /// Works out `Which_Page` from the strip's x (unchanged when x is between pages).
  void CHage_Tag(float dt = 0);
  /// Timer callback: a drag may start from now on.
  void setTouchON(float dt = 0);
  /// Switches the layer's standard touch on (offered; no screen calls it).
  void viewEnabled();

  // Read access for tests and traces.
  /// 1-based page at rest (or being moved to).
  int currentPage() const { return currentPage_; }
  /// Number of items (pages).
  int pageCount() const { return pageCount_; }
  /// Window width truncated to whole points.
  int pageWidth() const { return pageWidth_; }
  /// Window height truncated to whole points.
  int pageHeight() const { return pageHeight_; }
  /// What a touch may do now.
  StripTouchState touchState() const { return touchState_; }
  /// x (parent's space, truncated; beyond int's range its nearest end) of the touch that
  /// last began.
  int dragStartX() const { return dragStartX_; }
  /// The menu holding the items; owned by the strip.
  ZentuScrollingMenuNew* menu() const { return menu_; }
  /// The items in list order (owned by the menu).
  const std::vector<engine::MenuItem*>& items() const { return items_; }

 private:
  engine::Point touchInParent(const engine::Touch* touch) const;

  int currentPage_ = 1;
  engine::Size windowSize_;
  engine::Rect touchRect_;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  std::vector<engine::MenuItem*> items_;
  int pageCount_ = 0;
  ZentuScrollingMenuNew* menu_ = nullptr;
  StripTouchState touchState_ = StripTouchState::NotReady;
  int dragStartX_ = 0;
};
