/*
 * Bends the progress of an inner action without changing its duration. ActionEase starts and stops
 * the inner action along with itself and passes each progress value through ease(), which calls
 * the subclass's curve() only strictly between 0 and 1. The inner action is driven by update()
 * alone, never by its own clock. Back and elastic curves leave the 0..1 range on purpose, so inner
 * actions must cope with such progress. Rates and periods that would break the formulas are
 * replaced, with a log line, at construction.
 */
#include "engine/actions/ease_actions.h"

#include <cmath>
#include <numbers>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr double kBackOvershoot = 1.70158;
// EaseBackInOut halves its curve, which would halve the overshoot too; the larger factor brings it
// back to about 0.1 at each end.
constexpr double kBackInOutOvershoot = kBackOvershoot * 1.525;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Shared by the create() functions: a null action is logged and gives null, so callers must check
// the result.
template <class Ease, class... Args>
RefPtr<Ease> makeEase(const char* name, RefPtr<ActionInterval> action, Args... args) {
  if (!action) {
    log("%s: no action to ease", name);
    return nullptr;
  }
  return makeRef<Ease>(std::move(action), args...);
}

// Four parabolas that meet at height 1, with low points at 0, 0.75, 0.9375 and 0.984375. For t =
// 0.5 the second one applies: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
double bounce(double t) {
  constexpr double k = 7.5625;
  if (t < 1 / 2.75) return k * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return k * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return k * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return k * t * t + 0.984375;
}

// The game's rates are small whole numbers; multiplying is several times cheaper than pow.
double power(double x, double rate) {
  if (rate == 1) return x;
  if (rate == 2) return x * x;
  if (rate == 3) return x * x * x;
  return std::pow(x, rate);
}

float positivePeriod(float period, float fallback, const char* name) {
  // The elastic curves divide by the period. NaN fails this comparison too and gets the fallback.
  if (period > 0) return period;
  log("%s: period %g is not valid; %g used", name, static_cast<double>(period),
      static_cast<double>(fallback));
  return fallback;
}

}  // namespace

// ActionEase ------------------------------------------------------------------------------

ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner ? inner->duration() : 0), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (inner_) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  if (inner_) inner_->update(ease(t));
}

float ActionEase::ease(float t) const {
  // The ends pass through untouched, so the inner action gets exactly 0 and 1 where a formula may
  // only come close: the elastic ones can be off by about 0.001. Progress already outside the
  // range, from an enclosing ease, is also left as it is.
  if (!(t > 0 && t < 1)) return t;
  return static_cast<float>(curve(t));
}

// Rate ------------------------------------------------------------------------------------

EaseRateAction::EaseRateAction(RefPtr<ActionInterval> inner, float rate)
    : ActionEase(std::move(inner)), rate_(rate) {
  // Written as a negation so that NaN is caught as well; EaseOut divides by the rate.
  if (!(rate_ > 0)) {
    log("ease: rate %g is not valid; 1 used", static_cast<double>(rate_));
    rate_ = 1;
  }
}

RefPtr<EaseIn> EaseIn::create(RefPtr<ActionInterval> action, float rate) {
  return makeEase<EaseIn>("EaseIn", std::move(action), rate);
}

double EaseIn::curve(double t) const { return power(t, rate_); }

RefPtr<EaseOut> EaseOut::create(RefPtr<ActionInterval> action, float rate) {
  return makeEase<EaseOut>("EaseOut", std::move(action), rate);
}

// The inverse of EaseIn: with rate 2, EaseIn takes 0.5 to 0.25 and this takes 0.25 back to 0.5.
double EaseOut::curve(double t) const { return std::pow(t, 1.0 / rate_); }

RefPtr<EaseInOut> EaseInOut::create(RefPtr<ActionInterval> action, float rate) {
  return makeEase<EaseInOut>("EaseInOut", std::move(action), rate);
}

double EaseInOut::curve(double t) const {
  const double u = 2 * t;
  // Each half covers half the way and they mirror each other: with rate 2, t = 0.25 gives 0.125
  // and t = 0.75 gives 0.875.
  if (u < 1) return power(u, rate_) / 2;
  return 1 - power(2 - u, rate_) / 2;
}

// Bounce ----------------------------------------------------------------------------------

RefPtr<EaseBounceOut> EaseBounceOut::create(RefPtr<ActionInterval> action) {
  return makeEase<EaseBounceOut>("EaseBounceOut", std::move(action));
}

double EaseBounceOut::curve(double t) const { return bounce(t); }

RefPtr<EaseBounceIn> EaseBounceIn::create(RefPtr<ActionInterval> action) {
  return makeEase<EaseBounceIn>("EaseBounceIn", std::move(action));
}

// EaseBounceOut run backwards and upside down, so the small bounces come first.
double EaseBounceIn::curve(double t) const { return 1 - bounce(1 - t); }

RefPtr<EaseBounceInOut> EaseBounceInOut::create(RefPtr<ActionInterval> action) {
  return makeEase<EaseBounceInOut>("EaseBounceInOut", std::move(action));
}

double EaseBounceInOut::curve(double t) const {
  // The bounce-in half fills 0..0.5 and the bounce-out half 0.5..1; both give 0.5 in the middle.
  if (t < 0.5) return (1 - bounce(1 - 2 * t)) / 2;
  return bounce(2 * t - 1) / 2 + 0.5;
}

// Back ------------------------------------------------------------------------------------

RefPtr<EaseBackIn> EaseBackIn::create(RefPtr<ActionInterval> action) {
  return makeEase<EaseBackIn>("EaseBackIn", std::move(action));
}

double EaseBackIn::curve(double t) const {
  constexpr double s = kBackOvershoot;
  // The bracket is negative while t < s / (s + 1), about 0.63, so the node first moves backwards,
  // to about -0.1 near t = 0.42.
  return t * t * ((s + 1) * t - s);
}

RefPtr<EaseBackOut> EaseBackOut::create(RefPtr<ActionInterval> action) {
  return makeEase<EaseBackOut>("EaseBackOut", std::move(action));
}

double EaseBackOut::curve(double t) const {
  constexpr double s = kBackOvershoot;
  const double u = t - 1;
  // EaseBackIn mirrored: it passes the end, to about 1.1 near t = 0.58, and then comes back to 1.
  return u * u * ((s + 1) * u + s) + 1;
}

RefPtr<EaseBackInOut> EaseBackInOut::create(RefPtr<ActionInterval> action) {
  return makeEase<EaseBackInOut>("EaseBackInOut", std::move(action));
}

double EaseBackInOut::curve(double t) const {
  constexpr double s = kBackInOutOvershoot;
  const double u = 2 * t;
  if (u < 1) return u * u * ((s + 1) * u - s) / 2;
  // v runs from -1 to 0 over the second half; at -1 the formula gives 0.5, where the first half
  // stops.
  const double v = u - 2;
  return (v * v * ((s + 1) * v + s) + 2) / 2;
}

// Elastic ---------------------------------------------------------------------------------

RefPtr<EaseElastic> EaseElastic::create(RefPtr<ActionInterval> action, float period) {
  return makeEase<EaseElastic>("EaseElastic", std::move(action), period);
}

EaseElastic::EaseElastic(RefPtr<ActionInterval> inner, float period)
    : ActionEase(std::move(inner)), period_(period) {}

// The base class is linear and only stores the period for its subclasses, so it takes the value
// unchecked.
double EaseElastic::curve(double t) const { return t; }

RefPtr<EaseElasticIn> EaseElasticIn::create(RefPtr<ActionInterval> action, float period) {
  return makeEase<EaseElasticIn>("EaseElasticIn", std::move(action), period);
}

EaseElasticIn::EaseElasticIn(RefPtr<ActionInterval> inner, float period)
    : EaseElastic(std::move(inner), positivePeriod(period, kDefaultPeriod, "EaseElasticIn")) {}

double EaseElasticIn::curve(double t) const {
  const double p = period_;
  const double u = t - 1;
  // The swing grows from 2^-10 to 1 as u goes from -1 to 0. The p / 4 shift puts the sine at -1
  // when u = 0, so the curve arrives at 1 for whatever period.
  return -std::pow(2.0, 10 * u) * std::sin((u - p / 4) * kTwoPi / p);
}

RefPtr<EaseElasticOut> EaseElasticOut::create(RefPtr<ActionInterval> action, float period) {
  return makeEase<EaseElasticOut>("EaseElasticOut", std::move(action), period);
}

EaseElasticOut::EaseElasticOut(RefPtr<ActionInterval> inner, float period)
    : EaseElastic(std::move(inner), positivePeriod(period, kDefaultPeriod, "EaseElasticOut")) {}

double EaseElasticOut::curve(double t) const {
  const double p = period_;
  // The mirror of EaseElasticIn: the sine starts at -1, which cancels the + 1, and the swing then
  // dies away around 1.
  return std::pow(2.0, -10 * t) * std::sin((t - p / 4) * kTwoPi / p) + 1;
}

RefPtr<EaseElasticInOut> EaseElasticInOut::create(RefPtr<ActionInterval> action, float period) {
  return makeEase<EaseElasticInOut>("EaseElasticInOut", std::move(action), period);
}

// A period of 0 is accepted as a request for kZeroPeriod and is not logged; negative values and
// NaN get the same period with a log line.
EaseElasticInOut::EaseElasticInOut(RefPtr<ActionInterval> inner, float period)
    : EaseElastic(std::move(inner),
                  period == 0 ? kZeroPeriod
                              : positivePeriod(period, kZeroPeriod, "EaseElasticInOut")) {}

double EaseElasticInOut::curve(double t) const {
  const double p = period_;
  const double u = 2 * t - 1;
  const double wave = std::sin((u - p / 4) * kTwoPi / p);
  // At u = 0 the wave is -1, so both branches give 0.5 and the halves join without a jump.
  if (u < 0) return -0.5 * std::pow(2.0, 10 * u) * wave;
  return 0.5 * std::pow(2.0, -10 * u) * wave + 1;
}

}  // namespace engine
