#pragma once
// Eases: wrappers that bend the progress of an action with a duration.
//
// An ease takes its inner action's duration and hands it the eased progress. Every curve
// maps 0 to 0 and 1 to 1 exactly, so an eased action still ends on its target; back and
// elastic curves overshoot on the way. A progress outside 0..1 (only an outer overshooting
// ease produces one) passes through unchanged. The curves are Robert Penner's; below, t is
// the progress 0..1.

#include "engine/actions/interval_actions.h"
#include "engine/base/ref.h"

namespace engine {

/// The base of all eases; owns its inner action.
class ActionEase : public ActionInterval {
 public:
  /// Wraps inner, taking its duration.
  explicit ActionEase(RefPtr<ActionInterval> inner);

  /// Starts the inner action on target.
  void startWithTarget(Node* target) override;
  /// Stops the inner action.
  void stop() override;
  /// Applies ease(t) to the inner action.
  void update(float t) override;

  /// The eased progress at t (see the file comment for the ends).
  float ease(float t) const;
  /// The wrapped action (owned by the ease).
  ActionInterval* inner() const { return inner_.get(); }

 protected:
  /// The curve for t strictly between 0 and 1.
  virtual double curve(double t) const = 0;

 private:
  RefPtr<ActionInterval> inner_;
};

/// The base of the rate eases; a rate that is not above 0 is logged and taken as 1.
class EaseRateAction : public ActionEase {
 public:
  /// Wraps inner with rate.
  EaseRateAction(RefPtr<ActionInterval> inner, float rate);
  /// The exponent of the curve.
  float rate() const { return rate_; }

 protected:
  float rate_;
};

/// t^rate.
class EaseIn : public EaseRateAction {
 public:
  /// Eases action in with rate; null action gives null (logged).
  static RefPtr<EaseIn> create(RefPtr<ActionInterval> action, float rate);
  /// As create().
  using EaseRateAction::EaseRateAction;

 protected:
  double curve(double t) const override;
};

/// t^(1 / rate).
class EaseOut : public EaseRateAction {
 public:
  /// Eases action out with rate; null action gives null (logged).
  static RefPtr<EaseOut> create(RefPtr<ActionInterval> action, float rate);
  /// As create().
  using EaseRateAction::EaseRateAction;

 protected:
  double curve(double t) const override;
};

/// (2t)^rate / 2 for t < 0.5, else 1 - (2 - 2t)^rate / 2.
class EaseInOut : public EaseRateAction {
 public:
  /// Eases action in and out with rate; null action gives null (logged).
  static RefPtr<EaseInOut> create(RefPtr<ActionInterval> action, float rate);
  /// As create().
  using EaseRateAction::EaseRateAction;

 protected:
  double curve(double t) const override;
};

/// b(t): four parabolas of 7.5625 t^2 touching 1 at t = 1/2.75, 2/2.75, 2.5/2.75 and 1
/// (lifted by 0, 0.75, 0.9375 and 0.984375): a ball dropping and bouncing to rest.
class EaseBounceOut : public ActionEase {
 public:
  /// Bounces action at its end; null action gives null (logged).
  static RefPtr<EaseBounceOut> create(RefPtr<ActionInterval> action);
  /// As create().
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override;
};

/// 1 - b(1 - t).
class EaseBounceIn : public ActionEase {
 public:
  /// Bounces action at its start; null action gives null (logged).
  static RefPtr<EaseBounceIn> create(RefPtr<ActionInterval> action);
  /// As create().
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override;
};

/// (1 - b(1 - 2t)) / 2 for t < 0.5, else b(2t - 1) / 2 + 1/2.
class EaseBounceInOut : public ActionEase {
 public:
  /// Bounces action at both ends; null action gives null (logged).
  static RefPtr<EaseBounceInOut> create(RefPtr<ActionInterval> action);
  /// As create().
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override;
};

/// t^2 ((s + 1) t - s) with s = 1.70158: pulls back first.
class EaseBackIn : public ActionEase {
 public:
  /// Eases action with a pull-back at its start; null action gives null (logged).
  static RefPtr<EaseBackIn> create(RefPtr<ActionInterval> action);
  /// As create().
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override;
};

/// u^2 ((s + 1) u + s) + 1 with u = t - 1, s = 1.70158: overshoots, then settles.
class EaseBackOut : public ActionEase {
 public:
  /// Eases action with an overshoot at its end; null action gives null (logged).
  static RefPtr<EaseBackOut> create(RefPtr<ActionInterval> action);
  /// As create().
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override;
};

/// With s = 1.70158 * 1.525 and u = 2t: u^2 ((s + 1) u - s) / 2 for u < 1, else
/// (v^2 ((s + 1) v + s) + 2) / 2 with v = u - 2.
class EaseBackInOut : public ActionEase {
 public:
  /// Eases action with a pull-back and an overshoot; null action gives null (logged).
  static RefPtr<EaseBackInOut> create(RefPtr<ActionInterval> action);
  /// As create().
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override;
};

/// The plain elastic ease: it keeps a period but passes the progress through unchanged (t).
/// Only its in, out and in-out variants ease.
class EaseElastic : public ActionEase {
 public:
  static constexpr float kDefaultPeriod = 0.3f;

  /// Wraps action, keeping period; null action gives null (logged).
  static RefPtr<EaseElastic> create(RefPtr<ActionInterval> action, float period = kDefaultPeriod);
  /// As create().
  EaseElastic(RefPtr<ActionInterval> inner, float period);
  /// The length of one swing as a fraction of the duration (kept but unused by the plain ease).
  float period() const { return period_; }

 protected:
  double curve(double t) const override;

  float period_;
};

/// -2^(10 (t - 1)) sin((t - 1 - p/4) 2 pi / p) with period p: swings up at the start.
/// A period that is not above 0 is logged and taken as 0.3.
class EaseElasticIn : public EaseElastic {
 public:
  /// Eases action in elastically; null action gives null (logged).
  static RefPtr<EaseElasticIn> create(RefPtr<ActionInterval> action,
                                      float period = kDefaultPeriod);
  /// As create().
  EaseElasticIn(RefPtr<ActionInterval> inner, float period);

 protected:
  double curve(double t) const override;
};

/// 2^(-10 t) sin((t - p/4) 2 pi / p) + 1 with period p: springs past the end and settles.
/// A period that is not above 0 is logged and taken as 0.3.
class EaseElasticOut : public EaseElastic {
 public:
  /// Eases action out elastically; null action gives null (logged).
  static RefPtr<EaseElasticOut> create(RefPtr<ActionInterval> action,
                                       float period = kDefaultPeriod);
  /// As create().
  EaseElasticOut(RefPtr<ActionInterval> inner, float period);

 protected:
  double curve(double t) const override;
};

/// With u = 2t - 1 and period p: -2^(10 u) sin((u - p/4) 2 pi / p) / 2 for u < 0, else
/// 2^(-10 u) sin((u - p/4) 2 pi / p) / 2 + 1. A period of 0 means 0.45 (0.3 * 1.5); a
/// negative one is logged and taken as 0.45.
class EaseElasticInOut : public EaseElastic {
 public:
  static constexpr float kZeroPeriod = 0.45f;

  /// Eases action in and out elastically; null action gives null (logged).
  static RefPtr<EaseElasticInOut> create(RefPtr<ActionInterval> action,
                                         float period = kDefaultPeriod);
  /// As create().
  EaseElasticInOut(RefPtr<ActionInterval> inner, float period);

 protected:
  double curve(double t) const override;
};

}  // namespace engine
