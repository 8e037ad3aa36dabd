#pragma once
// A pointing hand and a pulsing ring that can show a finger moving between two points, a
// blinking hand or a pulsing ring at a point. Level 2 keeps one at z 25; in play nothing
// calls its hints, so it only holds the two sprites, transparent and far off the screen.
// Every hint first stops what its sprite was doing, so a new hint replaces the last one.
// Points are in the layer's space, used as given. Main thread only.

#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"

class HintAnimation : public engine::Layer {
 public:
  static constexpr const char* kHandPicture = "Indication_Hand.png";
  static constexpr const char* kRingPicture = "Indication2.png";
  /// Where the sprites wait when the layer is built, points.
  static constexpr engine::Point kWaitingPoint{1000000, 1000000};
  /// Where the Hide operations put a sprite, points.
  static constexpr engine::Point kHiddenPoint{10000, 100000};
  /// z of the ring while it pulses.
  static constexpr int kRingZ = 100000;

  /// A built layer, or null when the engine layer's build fails.
  static engine::RefPtr<HintAnimation> create();
  /// A new scene holding a new layer.
  static engine::RefPtr<engine::Scene> scene();

  /// The engine layer's build; touch on (multi-touch, so the level below still gets every
  /// touch); the hand and the ring scaled by the mean screen factor, at kWaitingPoint,
  /// transparent.
  bool init() override;

  /// The hand, after delay seconds, runs repeats times from (x1 + 50 sx, y1) to
  /// (x2 + 50 sx, y2) in seconds, jumping back hidden (and waiting 0.2 s) after each run.
  /// A negative count is logged and runs none.
  void OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats, int seconds);
  /// The hand, after delay seconds, goes repeats times from (x1, y1) to (x2, y2) and back, in
  /// seconds each way. A negative count is logged and runs none.
  void TwoWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats, int seconds);
  /// The hand stops, goes to kHiddenPoint and turns transparent.
  void HideHint();
  /// The hand blinks at at forever: fade in 0.5 s, 0.5 s, fade out 0.3 s, 0.2 s.
  void BlinkHint(engine::Point at);
  /// As BlinkHint(at), the hand at scale 0 until delay seconds have passed.
  void BlinkHint(engine::Point at, float delay);
  /// The ring pulses at at forever between 0.8 m and 0.3 m, shown from delay seconds on.
  void RoundHint(engine::Point at, float delay);
  /// The ring stops, goes to kHiddenPoint and turns transparent.
  void HideRoundHint();
  /// node (not null) pulses forever between (sx, sy) and 1.1 times that, 0.3 s each way.
  void setScalingEffect(engine::Node* node);
  /// node (not null) stops and returns to (sx, sy).
  void StopScalingEffect(engine::Node* node);

  /// Each keeps one touch's location in layer space as the last touch point.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  /// The hand and the ring (children of the layer).
  engine::Sprite* hand() const { return hand_; }
  engine::Sprite* ring() const { return ring_; }
  /// The last touch point (layer space); read by nothing in play.
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  void keepTouch(const std::vector<engine::Touch*>& touches);
  void blink(engine::Point at);

  engine::Point touchPoint_;
  engine::Sprite* hand_ = nullptr;
  engine::Sprite* ring_ = nullptr;
  /// Turned onto the hand or ring before each hint; nothing sets it.
  int handRotation_ = 0;
};
