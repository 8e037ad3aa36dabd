#pragma once
// Actions with a duration: the base that turns frame time into progress, and the actions
// that move, scale, rotate, jump, fade, tint, blink or wait.
//
// Progress: step(dt) adds dt to the elapsed time (kept as a double) and applies the state at
// that time. The action is done once the elapsed time has reached its duration within
// hasReached()'s tolerance, so a 0.5 s action at 60 fps ends on its 30th step; that last
// step applies exactly t = 1. A zero-duration action applies t = 1 in its first step.
// "To" actions read the node when they start and end exactly on their target. "By" actions
// add their change to the node's state at the start; move by and jump by only add their
// own motion, so a node moved by someone else meanwhile keeps that move (a move by (0, 0)
// never touches the position: the busy guard of a button).
// An action object drives one node at a time; running it again restarts it. An action
// stopped from outside (Node::stopAction, stopAllActions, cleanup) is dropped where it is;
// only an action that ends by itself gets stop() (where a blink restores visibility).

#include <cstdint>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/time/action.h"

namespace engine {

/// The base of actions with a duration (seconds).
class ActionInterval : public FiniteTimeAction {
 public:
  /// The slack allowed when comparing times around span seconds: 1e-6 s, or a ten-millionth
  /// of spans over 10 s. It covers the rounding of float frame times and durations and stays
  /// under a frame for spans up to 46 hours.
  static double toleranceFor(double span);
  /// True when time (seconds) has reached end within toleranceFor(end).
  static bool hasReached(double time, double end);

  /// A negative or non-finite duration is logged and taken as 0.
  explicit ActionInterval(float duration);

  /// Binds the target and resets the elapsed time to 0.
  void startWithTarget(Node* target) override;
  /// True once the elapsed time has reached the duration.
  bool isDone() const override;
  /// Adds dt seconds and applies the state at the new elapsed time (exactly the end once
  /// done).
  void step(float dt) override;
  /// Applies the state at seconds since the start (0..duration; beyond either end when an
  /// ease overshoots). Composites drive their parts through it so part boundaries fall
  /// on exact times; the default applies update(seconds / duration).
  virtual void updateAt(double seconds);

  /// Seconds since the action started, as counted by step().
  double elapsed() const { return elapsed_; }

 protected:
  double elapsed_ = 0;
};

/// Waits; changes nothing.
class DelayTime : public ActionInterval {
 public:
  /// Waits duration seconds.
  static RefPtr<DelayTime> create(float duration);
  /// As create().
  using ActionInterval::ActionInterval;
};

/// Moves the node's position in a straight line to an absolute point.
class MoveTo : public ActionInterval {
 public:
  /// Moves to `to` (parent's space) in duration seconds.
  static RefPtr<MoveTo> create(float duration, Point to);
  /// As create().
  MoveTo(float duration, Point to);
  /// Reads the start position.
  void startWithTarget(Node* target) override;
  /// Places the node on the line at t (exactly on the target at 1).
  void update(float t) override;

 private:
  Point start_, end_;
};

/// Moves the node by an offset; its own motion adds to moves made by others meanwhile.
class MoveBy : public ActionInterval {
 public:
  /// Moves by delta (points) in duration seconds.
  static RefPtr<MoveBy> create(float duration, Point delta);
  /// As create().
  MoveBy(float duration, Point delta);
  /// Reads the start position.
  void startWithTarget(Node* target) override;
  /// Adds the motion up to t to wherever the node is now.
  void update(float t) override;

 private:
  Point delta_, start_, lastSet_;
};

/// Scales the node to absolute factors.
class ScaleTo : public ActionInterval {
 public:
  /// Scales both axes to s in duration seconds.
  static RefPtr<ScaleTo> create(float duration, float s);
  /// Scales to (sx, sy) in duration seconds.
  static RefPtr<ScaleTo> create(float duration, float sx, float sy);
  /// As create().
  ScaleTo(float duration, float sx, float sy);
  /// Reads the start scale.
  void startWithTarget(Node* target) override;
  /// Sets the scale at t (exactly the target at 1).
  void update(float t) override;

 protected:
  float startX_ = 1, startY_ = 1, endX_, endY_;
};

/// Multiplies the node's scale, as found at the start, by factors.
class ScaleBy : public ScaleTo {
 public:
  /// Multiplies both axes by s in duration seconds.
  static RefPtr<ScaleBy> create(float duration, float s);
  /// Multiplies by (sx, sy) in duration seconds.
  static RefPtr<ScaleBy> create(float duration, float sx, float sy);
  /// As create().
  ScaleBy(float duration, float sx, float sy);
  /// Reads the start scale and sets the target from it.
  void startWithTarget(Node* target) override;

 private:
  float factorX_, factorY_;
};

/// Turns the node to an absolute angle the short way: the turn is the difference to the
/// target normalised to (-180, 180] degrees, and the last step sets the target exactly
/// (from 350 to 10 turns +20 and ends at 10; from 360 to 0 does not turn and ends at 0).
class RotateTo : public ActionInterval {
 public:
  /// Turns to degrees (clockwise) in duration seconds.
  static RefPtr<RotateTo> create(float duration, float degrees);
  /// As create().
  RotateTo(float duration, float degrees);
  /// Reads the start angle and picks the short turn.
  void startWithTarget(Node* target) override;
  /// Sets the angle at t (exactly the target at 1).
  void update(float t) override;

 private:
  float goal_, start_ = 0, turn_ = 0;
};

/// Turns the node by an angle from where it was at the start.
class RotateBy : public ActionInterval {
 public:
  /// Turns by degrees (clockwise, any size: 360 is a full turn) in duration seconds.
  static RefPtr<RotateBy> create(float duration, float degrees);
  /// As create().
  RotateBy(float duration, float degrees);
  /// Reads the start angle.
  void startWithTarget(Node* target) override;
  /// Sets the start angle plus degrees times t.
  void update(float t) override;

 private:
  float delta_, start_ = 0;
};

/// Moves by an offset in jumps: at progress t the height above the straight path is
/// height * 4 f (1 - f) with f = fmod(t * jumps, 1). Adds to moves made by others.
class JumpBy : public ActionInterval {
 public:
  /// Jumps by delta (points) with jumps arcs of height points in duration seconds.
  static RefPtr<JumpBy> create(float duration, Point delta, float height, int jumps);
  /// As create(); negative jumps are logged and taken as 0.
  JumpBy(float duration, Point delta, float height, int jumps);
  /// Reads the start position.
  void startWithTarget(Node* target) override;
  /// Adds the jump's motion up to t to wherever the node is now.
  void update(float t) override;

 protected:
  /// The offset from the start at progress t.
  Point offsetAt(float t) const;

  Point delta_;
  float height_;
  int jumps_;
  Point start_, lastSet_;
};

/// Jumps to an absolute point; ends exactly on it.
class JumpTo : public JumpBy {
 public:
  /// Jumps to `to` (parent's space) with jumps arcs of height points in duration seconds.
  static RefPtr<JumpTo> create(float duration, Point to, float height, int jumps);
  /// As create().
  JumpTo(float duration, Point to, float height, int jumps);
  /// Reads the start position and aims the jumps at the target.
  void startWithTarget(Node* target) override;
  /// Places the node on its arc at t (exactly on the target at 1).
  void update(float t) override;

 private:
  Point end_;
};

/// Changes the node's opacity to a value.
class FadeTo : public ActionInterval {
 public:
  /// Fades to opacity (0..255) in duration seconds.
  static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
  /// As create().
  FadeTo(float duration, std::uint8_t opacity);
  /// Reads the start opacity.
  void startWithTarget(Node* target) override;
  /// Sets the opacity at t, rounded and clamped to 0..255.
  void update(float t) override;

 private:
  std::uint8_t start_ = 255, end_;
};

/// Fades from the current opacity to 255.
class FadeIn : public FadeTo {
 public:
  /// Fades in over duration seconds.
  static RefPtr<FadeIn> create(float duration);
  /// As create().
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

/// Fades from the current opacity to 0.
class FadeOut : public FadeTo {
 public:
  /// Fades out over duration seconds.
  static RefPtr<FadeOut> create(float duration);
  /// As create().
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

/// Changes the node's colour to a colour.
class TintTo : public ActionInterval {
 public:
  /// Tints to color in duration seconds.
  static RefPtr<TintTo> create(float duration, Color3B color);
  /// As create().
  TintTo(float duration, Color3B color);
  /// Reads the start colour.
  void startWithTarget(Node* target) override;
  /// Sets the colour at t, each channel rounded.
  void update(float t) override;

 private:
  Color3B start_, end_;
};

/// Adds to each channel of the node's colour (results clamped to 0..255).
class TintBy : public ActionInterval {
 public:
  /// Tints by (dr, dg, db) in duration seconds.
  static RefPtr<TintBy> create(float duration, int dr, int dg, int db);
  /// As create().
  TintBy(float duration, int dr, int dg, int db);
  /// Reads the start colour.
  void startWithTarget(Node* target) override;
  /// Sets the start colour plus the change times t, each channel rounded and clamped.
  void update(float t) override;

 private:
  Color3B start_;
  int dr_, dg_, db_;
};

/// Toggles visibility: each of the times blinks is hidden for its first half and shown for
/// its second. When the blink ends (stop) the node gets back the visibility it had at the
/// start. Zero times changes nothing.
class Blink : public ActionInterval {
 public:
  /// Blinks times times in duration seconds.
  static RefPtr<Blink> create(float duration, unsigned times);
  /// As create().
  Blink(float duration, unsigned times);
  /// Reads the visibility to restore.
  void startWithTarget(Node* target) override;
  /// Restores the visibility read at the start.
  void stop() override;
  /// Hides or shows the node for t.
  void update(float t) override;

 private:
  unsigned times_;
  bool originalVisible_ = true;
};

}  // namespace engine
