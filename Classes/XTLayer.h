#pragma once
// The gesture base layer: takes the engine's multi-touch events, keeps only the first touch
// of each event's set, converts it into the layer's space and hands it on through virtual
// hooks: the touch set, the touch as a point, and four gestures (tap, double tap, long tap,
// swipe with direction, distance and speed). Every hook is empty here; a level overrides
// what it needs.
//
// The base is a template parameter so that a level can put the gestures on the level frame
// (`XTLayer<LevelLayer>`); `XTLayer<>` is the gestures on the engine's plain layer.
// Times are the time of day in milliseconds (millisecondNow()), so they follow the engine's
// clock. Main thread only.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/time/director.h"

/// The direction of a swipe (y up: "down" is towards smaller y).
enum class XTTouchDirection : int {
  Right = 0,  ///< end x greater than start x
  Left = 1,
  Down = 2,  ///< end y smaller than start y
  Up = 3,
};

/// The time of day in milliseconds, seconds x 1000 + microseconds / 1000, wrapped to 32 bits
/// as the game's original arithmetic does; differences of two readings stay right across the
/// wrap (see xtElapsedMilliseconds).
std::int32_t xtMillisecondNow();
/// Milliseconds from start to now, both readings of xtMillisecondNow(), across a wrap.
std::int32_t xtElapsedMilliseconds(std::int32_t start, std::int32_t now);

template <class Base = engine::Layer>
class XTLayer : public Base {
 public:
  /// Least move for a swipe, in thousandths of the window's width or height.
  static constexpr float kSwipeMinimum = 30;
  /// Longest touch that can be a swipe, milliseconds.
  static constexpr float kSwipeMaximumTime = 500;
  /// A touch this long or longer (milliseconds) that is no swipe is a long tap.
  static constexpr float kLongTapTime = 2000;
  /// Wait after the first tap of a group before the taps are counted, milliseconds.
  static constexpr float kDoubleTapInterval = 250;

  /// The base built with args; all points at (0, 0), tap count 0.
  template <class... Args>
  explicit XTLayer(Args&&... args) : Base(std::forward<Args>(args)...) {}

  // The engine's touch hooks, reduced to the first touch of the set. ----------------------

  void touchesBegan(const std::vector<engine::Touch*>& touches) override {
    if (touches.empty() || !touches.front()) return;
    moved_ = false;
    startTime_ = millisecondNow();
    startPoint_ = toLayer(*xtAllTouchextromSet(touches).front());
    previousPoint_ = startPoint_;
    xtTouchesBegan(startPoint_);
    xtTouchesBegan(touches);
  }

  void touchesMoved(const std::vector<engine::Touch*>& touches) override {
    if (touches.empty() || !touches.front()) return;
    moved_ = true;
    currentPoint_ = toLayer(*xtAllTouchextromSet(touches).front());
    xtTouchesMoved(currentPoint_);
    xtTouchesMoved(touches);
  }

  void touchesEnded(const std::vector<engine::Touch*>& touches) override {
    if (touches.empty() || !touches.front()) return;
    const std::int32_t dt = xtElapsedMilliseconds(startTime_, millisecondNow());
    endPoint_ = toLayer(*xtAllTouchextromSet(touches).front());
    recognise(dt);
    xtTouchesEnded(endPoint_);
    xtTouchesEnded(touches);
  }

  // The hooks, all empty here. -----------------------------------------------------------

  virtual void xtTouchesBegan(const std::vector<engine::Touch*>& touches) { (void)touches; }
  virtual void xtTouchesMoved(const std::vector<engine::Touch*>& touches) { (void)touches; }
  virtual void xtTouchesEnded(const std::vector<engine::Touch*>& touches) { (void)touches; }
  /// The first touch, in the layer's space.
  virtual void xtTouchesBegan(engine::Point at) { (void)at; }
  virtual void xtTouchesMoved(engine::Point at) { (void)at; }
  virtual void xtTouchesEnded(engine::Point at) { (void)at; }
  /// One short touch during which the finger did not move, 0.25 s after it.
  virtual void xtTapGesture(engine::Point at) { (void)at; }
  /// Two short touches within 0.25 s (moving or not), 0.25 s after the first.
  virtual void xtDoubleTapGesture(engine::Point at) { (void)at; }
  /// A touch of 2 s or longer that is no swipe, when it ends.
  virtual void xtLongTapGesture(engine::Point at) { (void)at; }
  /// A quick move, when it ends: distance in points along its main axis, speed in points
  /// per millisecond.
  virtual void xtSwipeGesture(XTTouchDirection direction, float distance, float speed) {
    (void)direction;
    (void)distance;
    (void)speed;
  }

  // Helpers. -----------------------------------------------------------------------------

  /// The time of day in milliseconds (see xtMillisecondNow()).
  static std::int32_t millisecondNow() { return xtMillisecondNow(); }
  /// Every touch of the set, in its order (the handlers use the first).
  static std::vector<engine::Touch*> xtAllTouchextromSet(const std::vector<engine::Touch*>& touches) {
    return touches;
  }

  /// Timer callback, 0.25 s after the first tap of a group: ends the group.
  void tapHandler(float dt = 0) {
    (void)dt;
    this->unschedule(&XTLayer::tapHandler);
    const int taps = tapCount_;
    tapCount_ = 0;
    if (taps == 1) {
      if (!moved_) xtTapGesture(endPoint_);
    } else if (taps == 2) {
      xtDoubleTapGesture(endPoint_);
    }
  }

  // State, for tests. --------------------------------------------------------------------

  XTTouchDirection swipeDirection() const { return swipeDirection_; }
  engine::Point startPoint() const { return startPoint_; }
  engine::Point currentPoint() const { return currentPoint_; }
  engine::Point previousPoint() const { return previousPoint_; }
  engine::Point endPoint() const { return endPoint_; }
  // The layer's single-touch hook of the same name stays callable beside this getter.
  using Base::touchMoved;
  bool touchMoved() const { return moved_; }
  int tapCount() const { return tapCount_; }

 private:
  engine::Point toLayer(const engine::Touch& touch) const {
    const engine::Point gl = engine::Director::instance().convertToGL(touch.locationInView());
    return this->convertToNodeSpace(gl);
  }

  void recognise(std::int32_t dt) {
    const float dx = startPoint_.x - endPoint_.x;
    const float dy = startPoint_.y - endPoint_.y;
    const engine::Size window = engine::Director::instance().winSize();
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    const bool quick = static_cast<float>(dt) < kSwipeMaximumTime;
    if (ax > ay && std::fabs(dx / window.width * 1000) > kSwipeMinimum && quick) {
      swipeDirection_ = dx < 0 ? XTTouchDirection::Right : XTTouchDirection::Left;
      xtSwipeGesture(swipeDirection_, ax, static_cast<float>(static_cast<double>(ax) / dt));
      return;
    }
    if (ax < ay && std::fabs(dy / window.height * 1000) > kSwipeMinimum && quick) {
      swipeDirection_ = dy < 0 ? XTTouchDirection::Up : XTTouchDirection::Down;
      xtSwipeGesture(swipeDirection_, ay, static_cast<float>(static_cast<double>(ay) / dt));
      return;
    }
    if (static_cast<float>(dt) >= kLongTapTime) {
      xtLongTapGesture(endPoint_);
      return;
    }
    if (tapCount_ == 0) {
      startTime_ = millisecondNow();
      this->schedule(&XTLayer::tapHandler, kDoubleTapInterval / 1000, 1, 0);
    }
    ++tapCount_;
  }

  XTTouchDirection swipeDirection_ = XTTouchDirection::Right;
  engine::Point startPoint_;
  engine::Point currentPoint_;
  engine::Point previousPoint_;
  engine::Point endPoint_;
  bool moved_ = false;
  std::int32_t startTime_ = 0;
  int tapCount_ = 0;
};
