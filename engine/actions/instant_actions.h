#pragma once
// Actions that happen at once: run on their own they act in their first step (the frame
// after they were run); inside a sequence they act the moment their turn comes.

#include <functional>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/time/action.h"

namespace engine {

/// The base of actions without duration: update(1) does the work, once per step.
class ActionInstant : public FiniteTimeAction {
 public:
  /// Binds the target; the action is pending until its first step.
  void startWithTarget(Node* target) override;
  /// True after the first step.
  bool isDone() const override { return done_; }
  /// Acts (update(1)) and is done.
  void step(float dt) override;

 private:
  bool done_ = false;
};

/// Makes the node visible.
class Show : public ActionInstant {
 public:
  /// A new show action.
  static RefPtr<Show> create();
  /// Shows the node.
  void update(float t) override;
};

/// Makes the node invisible.
class Hide : public ActionInstant {
 public:
  /// A new hide action.
  static RefPtr<Hide> create();
  /// Hides the node.
  void update(float t) override;
};

/// Sets the node's position.
class Place : public ActionInstant {
 public:
  /// Places the node at `at` (parent's space).
  static RefPtr<Place> create(Point at);
  /// As create().
  explicit Place(Point at) : at_(at) {}
  /// Moves the node there.
  void update(float t) override;

 private:
  Point at_;
};

/// Mirrors a sprite's drawing left to right (or back); on a node that is not a sprite it
/// logs and does nothing.
class FlipX : public ActionInstant {
 public:
  /// Sets the sprite's horizontal flip to on.
  static RefPtr<FlipX> create(bool on);
  /// As create().
  explicit FlipX(bool on) : on_(on) {}
  /// Sets the flip of a sprite target.
  void update(float t) override;

 private:
  bool on_;
};

/// Calls a function.
class CallFunc : public ActionInstant {
 public:
  /// Calls fn when the action acts; the function is kept (with what it captures) as long
  /// as the action lives. An empty function does nothing.
  static RefPtr<CallFunc> create(std::function<void()> fn);
  /// As create().
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  /// Calls the function.
  void update(float t) override;

 private:
  std::function<void()> fn_;
};

/// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
 public:
  /// Calls fn(node) when the action acts; kept as CallFunc keeps its function.
  static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
  /// As create().
  explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
  /// Calls the function with the target.
  void update(float t) override;

 private:
  std::function<void(Node*)> fn_;
};

}  // namespace engine
