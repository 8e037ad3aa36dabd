/*
 * Builds a horizontal strip of menu items and turns drags into page changes. A touch moves the
 * state from Idle to Dragging, the strip follows the finger, and the release picks a page, starts
 * a move and returns to Idle. Each move also schedules CHage_Tag, which reads the final position
 * back into the global Which_Page, from which the next strip opens. Item positions and page
 * positions are worked out with the same integer arithmetic, and update relies on that to find the
 * centred item.
 */
#include "ScrollLayer.h"

#include <algorithm>
#include <cstdint>

#include "GameGlobals.h"
#include "ScreenFactors.h"
#include "ZentuScrollingMenuNew.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/saturating_cast.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

using engine::MenuItem;
using engine::Point;
using engine::RefPtr;
using engine::Touch;

namespace {

constexpr const char* kPageSound = "play button.mp3";
// Items sit this high above the menu's centre.
constexpr float kItemY = 25;
constexpr float kItemAtRestScale = 0.8f;

// CHage_Tag reads pages of a 1024 wide window: 512 points apart, 20 points either side.
constexpr int kTagPageStep = 512;
// Far less than half the 512 step, so the windows of two pages cannot overlap and one position
// matches at most one page.
constexpr int kTagTolerance = 20;
constexpr int kTagLastPage = 20;

}  // namespace

RefPtr<ScrollLayer> ScrollLayer::create(const std::vector<RefPtr<MenuItem>>& items,
                                        engine::Rect touchRect) {
  return engine::createNode<ScrollLayer>(items, touchRect);
}

bool ScrollLayer::init(const std::vector<RefPtr<MenuItem>>& items, engine::Rect touchRect) {
  if (!Layer::init()) return false;
  engine::Director& director = engine::Director::instance();
  currentPage_ = 1;
  windowSize_ = director.winSize();
  touchRect_ = touchRect;
  pageWidth_ = static_cast<int>(windowSize_.width);
  pageHeight_ = static_cast<int>(windowSize_.height);

  std::vector<RefPtr<MenuItem>> kept;
  for (const RefPtr<MenuItem>& item : items) {
    if (!item) {
      engine::log("ScrollLayer: null item %zu skipped", kept.size());
      continue;
    }
    if (static_cast<int>(kept.size()) == kMaxItems) {
      engine::log("ScrollLayer: %zu items given, only the first %d are kept", items.size(),
                  kMaxItems);
      break;
    }
    const int i = static_cast<int>(kept.size());
    // Multiplies before halving, as the page positions do. With a width of 1025, item 1 sits at
    // 512 and page 2 rests at -512, so they cancel to the exact 0 that update tests for; rounding
    // one side differently would break this.
    item->setPosition(static_cast<float>(i * pageWidth_ / 2), kItemY);
    item->setAnchorPoint({0.5f, 0.5f});
    kept.push_back(item);
    // items_ only borrows the pointers; the menu built from kept below is what keeps the items
    // alive.
    items_.push_back(item.get());
  }

  RefPtr<ZentuScrollingMenuNew> menu = ZentuScrollingMenuNew::createWithArray(kept);
  if (!menu) return false;
  menu_ = menu.get();
  addChild(menu);
  pageCount_ = static_cast<int>(items_.size());
  scheduleUpdate();

  if (isScrollLayerFirstTime == 0) {
    isScrollLayerFirstTime = 1;
    touchState_ = StripTouchState::Locked;
    // The delay of 3.5 s outlasts the 3 s slide-in, so no drag can start while the strip is still
    // moving into place.
    scheduleOnce(&ScrollLayer::setTouchON, kFirstTouchDelay);
    setPosition(kSlideInStartX * windowSize_.width / 1024, positionY());
    runAction(engine::MoveTo::create(kSlideInSeconds, {0, positionY()}));
  } else {
    scheduleOnce(&ScrollLayer::setTouchON, kLaterTouchDelay);
    int page = Which_Page;
    // An empty strip still accepts page 1, because the upper bound never drops below 1.
    if (page < 1 || page > std::max(pageCount_, 1)) {
      engine::log("ScrollLayer: Which_Page %d outside 1..%d, page 1 shown", page, pageCount_);
      page = 1;
    }
    currentPage_ = page;
    setPosition(static_cast<float>(-(page - 1) * pageWidth_ / 2), positionY());
  }
  return true;
}

void ScrollLayer::update(float) {
  const float mean = screenFactorMean();
  for (MenuItem* item : items_) {
    // The item's menu coordinates read as the strip's own: the menu's offset is left out,
    // so x is exactly 0 only for the item of the page at rest.
    const float worldX = convertToWorldSpace(item->position()).x;
    item->setScale(worldX == 0 ? mean : kItemAtRestScale * mean);
  }
}

void ScrollLayer::onEnter() {
  // Paired with the removal in onExit, so the dispatcher holds the strip only while it is on
  // stage.
  engine::Director::instance().touchDispatcher().addSingleTouchDelegate(this, kTouchPriority,
                                                                        false);
  Layer::onEnter();
}

void ScrollLayer::onExit() {
  engine::Director::instance().touchDispatcher().removeDelegate(this);
  Layer::onExit();
}

// Measures in the parent's space because the strip itself moves during a drag; in its own space
// the finger's x would shift with every setPosition.
Point ScrollLayer::touchInParent(const Touch* touch) const {
  const Point world = touch->location();
  return parent() ? parent()->convertToNodeSpace(world) : world;
}

bool ScrollLayer::touchBegan(Touch* touch) {
  // While this flag is set the touch is still claimed, but no drag starts and dragStartX_ keeps
  // its old value.
  if (multi_lang_open) return true;
  const Point p = touchInParent(touch);
  if (touchRect_.containsPoint(p) && touchState_ == StripTouchState::Idle)
    touchState_ = StripTouchState::Dragging;
  // A touch far outside the window must not overflow the conversion.
  dragStartX_ = engine::saturatingCast<int>(p.x);
  return true;
}

void ScrollLayer::touchMoved(Touch* touch) {
  if (multi_lang_open || touchState_ != StripTouchState::Dragging) return;
  const Point p = touchInParent(touch);
  // Positions are computed from the page's rest x and not added up move by move, so no error
  // builds up. On page 2 of a 1024 wide window the rest is -512, and a finger going from 600 to
  // 500 puts the strip at -612.
  const int restX = (pageWidth_ * (1 - currentPage_)) / 2;
  setPosition(static_cast<float>(restX) + (p.x - static_cast<float>(dragStartX_)), 0);
}

void ScrollLayer::touchEnded(Touch* touch) {
  if (multi_lang_open) return;
  if (touchState_ == StripTouchState::Dragging) {
    // Wide enough for the two ends of int's range.
    const std::int64_t d =
        std::int64_t{engine::saturatingCast<int>(touchInParent(touch).x)} - dragStartX_;
    // With a width of 1024 both limits truncate to 170: a d of -171 turns to the next page and
    // -170 snaps back. A long swipe past the first or last page fails the second test and snaps
    // back as well.
    if (d < pageWidth_ / -6 && currentPage_ < pageCount_)
      moveToNextPage();
    else if (d > pageWidth_ / 6 && currentPage_ > 1)
      moveToPreviousPage();
    else
      moveToPage(currentPage_);
    touchState_ = StripTouchState::Idle;
  }
  engine::log(" %f", positionX());
}

// Does not check for the last page; the caller must, as touchEnded does. The target uses
// currentPage_ before it is raised: from page 1 at width 1024 it is -512, the rest x of page 2.
void ScrollLayer::moveToNextPage() {
  engine::Director::instance().audio().playEffect(kPageSound);
  const float x = static_cast<float>(-(currentPage_ * pageWidth_) / 2);
  runAction(engine::MoveTo::create(kPageTurnSeconds, {x, 0}));
  ++currentPage_;
  scheduleOnce(&ScrollLayer::CHage_Tag, kPageTurnSeconds);
}

void ScrollLayer::moveToPreviousPage() {
  engine::Director::instance().audio().playEffect(kPageSound);
  // The page before the current one rests at currentPage_ - 2 half widths: from page 3 at width
  // 1024 the target is -512. The caller must make sure that currentPage_ is above 1.
  const float x = static_cast<float>(-(pageWidth_ * (currentPage_ - 2)) / 2);
  runAction(engine::MoveTo::create(kPageTurnSeconds, {x, 0}));
  --currentPage_;
  scheduleOnce(&ScrollLayer::CHage_Tag, kPageTurnSeconds);
}

void ScrollLayer::moveToPage(int page) {
  const int last = std::max(pageCount_, 1);
  if (page < 1 || page > last) {
    engine::log("ScrollLayer: page %d outside 1..%d, clamped", page, pageCount_);
    page = std::clamp(page, 1, last);
  }
  const float x = static_cast<float>(-(pageWidth_ * (page - 1)) / 2);
  currentPage_ = page;
  if (Running_View == 1) {
    runAction(engine::MoveTo::create(kSlowSnapSeconds, {x, 0}));
    // The delay matches the duration of the move, so CHage_Tag reads the position at its end and
    // not one on the way.
    scheduleOnce(&ScrollLayer::CHage_Tag, kSlowSnapSeconds);
  } else {
    runAction(engine::MoveTo::create(0, {x, 0}));
    scheduleOnce(&ScrollLayer::CHage_Tag, kPageTurnSeconds);
  }
}

void ScrollLayer::CHage_Tag(float) {
  const float x = positionX();
  if (x >= -kTagTolerance && x <= kTagTolerance) {
    Which_Page = 1;
  } else {
    // Page 2, for example, covers x from -532 to -492. An x that falls in no window leaves
    // Which_Page as it was.
    for (int k = 2; k <= kTagLastPage; ++k) {
      const int centre = kTagPageStep * (k - 1);
      if (x >= -(centre + kTagTolerance) && x <= -(centre - kTagTolerance)) Which_Page = k;
    }
  }
  engine::log("Layer Position POSX*%f,POSY*%f", positionX(), positionY());
  engine::log("Which Page = %d", Which_Page);
}

void ScrollLayer::setTouchON(float) { touchState_ = StripTouchState::Idle; }

void ScrollLayer::viewEnabled() { setTouchEnabled(true); }
