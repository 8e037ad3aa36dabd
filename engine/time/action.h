#pragma once
// The base of every action: something that changes a node over time.
//
// Timing: an action starts (startWithTarget) when it is run and advances for the first time
// in the next frame, by that frame's dt; an action of duration d is done in the frame whose
// clock is d seconds past the frame it was run in. A zero-duration action completes in its
// first step. Composite actions drive their parts through update(t) with t in 0..1.

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  /// Binds the action to target and resets its progress. The target is not owned.
  virtual void startWithTarget(Node* target) { target_ = target; }
  /// Called when the action ends or is stopped; the target is forgotten.
  virtual void stop() { target_ = nullptr; }
  /// True once the action has nothing more to do.
  virtual bool isDone() const { return true; }
  /// Advances by dt seconds (called once a frame by the action manager).
  virtual void step(float dt) { (void)dt; }
  /// Applies progress t (0..1; eases may overshoot).
  virtual void update(float t) { (void)t; }

  Node* target() const { return target_; }
  /// The node the action was run on (differs from target for targeted wrappers).
  Node* originalTarget() const { return originalTarget_; }
  void setOriginalTarget(Node* n) { originalTarget_ = n; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidTag;
};

/// An action with a duration in seconds.
class FiniteTimeAction : public Action {
 public:
  float duration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }

 protected:
  float duration_ = 0;
};

}  // namespace engine
