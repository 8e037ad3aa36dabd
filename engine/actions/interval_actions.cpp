/*
 * Turns elapsed time into changes of a node's position, scale, rotation, opacity, colour and
 * visibility. step() adds up frame times and updateAt() turns the seconds into a progress, which a
 * subclass's update() applies. startWithTarget() has to come first, since it resets the clock and
 * reads the values that update() starts from. Moves and jumps by an offset also remember the
 * position they last set, so that other movers of the same node add to their path.
 */
#include "engine/actions/interval_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/node/node.h"

namespace engine {

namespace {

// NaN, infinity and negative values become 0, so later divisions and comparisons see a finite
// duration.
float checkedDuration(float duration) {
  if (std::isfinite(duration) && duration >= 0) return duration;
  log("action: duration %g is not valid; 0 used", static_cast<double>(duration));
  return 0;
}

// Rounds, then clamps, because an overshooting ease can push a blend outside the channel's range:
// 260 would wrap to 4 in a plain cast, but gives 255 here.
std::uint8_t toChannel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

// ActionInterval ---------------------------------------------------------------------------

double ActionInterval::toleranceFor(double span) {
  // One microsecond for spans up to 10 s, then in proportion, as float rounding grows with the
  // value: 100 s gives 0.00001 s.
  return std::max(1e-6, 1e-7 * std::abs(span));
}

bool ActionInterval::hasReached(double time, double end) {
  // Lets a sum of frame times that falls just short count as complete: 0.9999995 reaches 1.
  return time + toleranceFor(end) >= end;
}

ActionInterval::ActionInterval(float duration) { duration_ = checkedDuration(duration); }

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
}

// With a duration of 0 this is true right after the start, before any step.
bool ActionInterval::isDone() const { return hasReached(elapsed_, duration_); }

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  // Once done, the duration itself is passed on, so a late or slightly short last frame still
  // gives a progress of exactly 1. The t == 1 branches below rely on that.
  updateAt(isDone() ? duration_ : elapsed_);
}

void ActionInterval::updateAt(double seconds) {
  // A duration of 0 would divide by zero, so it goes straight to the end.
  update(duration_ > 0 ? static_cast<float>(seconds / duration_) : 1.0f);
}

RefPtr<DelayTime> DelayTime::create(float duration) { return makeRef<DelayTime>(duration); }

// Move -------------------------------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, Point to) { return makeRef<MoveTo>(duration, to); }

MoveTo::MoveTo(float duration, Point to) : ActionInterval(duration), end_(to) {}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->position();
}

void MoveTo::update(float t) {
  if (!target_) return;
  // At the end the goal is set directly, because start_ + (end_ - start_) can miss it by float
  // rounding.
  target_->setPosition(t == 1 ? end_ : start_ + (end_ - start_) * t);
}

RefPtr<MoveBy> MoveBy::create(float duration, Point delta) {
  return makeRef<MoveBy>(duration, delta);
}

MoveBy::MoveBy(float duration, Point delta) : ActionInterval(duration), delta_(delta) {}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = lastSet_ = target->position();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Whatever moved the node since our last step shifts our path along with it.
  start_ += target_->position() - lastSet_;
  // Example: from x = 0 with a delta of 100, t = 0.5 sets 50. If something else then moves the
  // node to 60, start_ becomes 10 and the path ends at 110.
  lastSet_ = start_ + delta_ * t;
  target_->setPosition(lastSet_);
}

// Scale ------------------------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float s) { return makeRef<ScaleTo>(duration, s, s); }

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
  return makeRef<ScaleTo>(duration, sx, sy);
}

ScaleTo::ScaleTo(float duration, float sx, float sy)
    : ActionInterval(duration), endX_(sx), endY_(sy) {}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  startX_ = target->scaleX();
  startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1) {
    target_->setScale(endX_, endY_);
    return;
  }
  target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float s) { return makeRef<ScaleBy>(duration, s, s); }

RefPtr<ScaleBy> ScaleBy::create(float duration, float sx, float sy) {
  return makeRef<ScaleBy>(duration, sx, sy);
}

// The factors passed to ScaleTo as end values are placeholders until startWithTarget() works out
// the real ends.
ScaleBy::ScaleBy(float duration, float sx, float sy)
    : ScaleTo(duration, sx, sy), factorX_(sx), factorY_(sy) {}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Needs the start scale that ScaleTo has just read. The ends are worked out anew at every start,
  // so a second run multiplies again: factor 3 on scale 2 gives 6, then 18.
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

// Rotate -----------------------------------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
  return makeRef<RotateTo>(duration, degrees);
}

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), goal_(degrees) {}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  start_ = target->rotation();
  // Picks the shorter way round, as a turn above -180 and up to 180. From 350 to 10, fmod gives
  // -340, which becomes +20. An exact half turn goes in the positive direction.
  double turn = std::fmod(static_cast<double>(goal_) - start_, 360.0);
  if (turn > 180) turn -= 360;
  else if (turn <= -180) turn += 360;
  turn_ = static_cast<float>(turn);
}

void RotateTo::update(float t) {
  if (!target_) return;
  // Ends on the goal as given: going from 350 to 10 the sum would end at 370, the same angle but a
  // different number.
  target_->setRotation(t == 1 ? goal_ : start_ + turn_ * t);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
  return makeRef<RotateBy>(duration, degrees);
}

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->rotation();
}

void RotateBy::update(float t) {
  if (!target_) return;
  // The angle is not wrapped, so a delta of 720 makes two full turns.
  target_->setRotation(t == 1 ? start_ + delta_ : start_ + delta_ * t);
}

// Jump -------------------------------------------------------------------------------------

RefPtr<JumpBy> JumpBy::create(float duration, Point delta, float height, int jumps) {
  return makeRef<JumpBy>(duration, delta, height, jumps);
}

JumpBy::JumpBy(float duration, Point delta, float height, int jumps)
    : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {
  if (jumps_ < 0) {
    log("jump: %d jumps is not valid; 0 used", jumps_);
    jumps_ = 0;
  }
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = lastSet_ = target->position();
}

Point JumpBy::offsetAt(float t) const {
  // f is the position within the current jump, and 4f(1 - f) is a parabola that is 0 at its ends
  // and 1 in the middle. With 2 jumps of height 50, t = 0.25 gives f = 0.5 and a lift of 50, while
  // t = 1 gives f = 0 and no lift. With 0 jumps the path is a straight line.
  const double f = std::fmod(static_cast<double>(t) * jumps_, 1.0);
  const double lift = height_ * 4 * f * (1 - f);
  return {delta_.x * t, static_cast<float>(delta_.y * t + lift)};
}

void JumpBy::update(float t) {
  if (!target_) return;
  // Takes in outside movement as MoveBy does, so a jump and a move can run on one node together.
  start_ += target_->position() - lastSet_;
  lastSet_ = start_ + offsetAt(t);
  target_->setPosition(lastSet_);
}

RefPtr<JumpTo> JumpTo::create(float duration, Point to, float height, int jumps) {
  return makeRef<JumpTo>(duration, to, height, jumps);
}

JumpTo::JumpTo(float duration, Point to, float height, int jumps)
    : JumpBy(duration, {}, height, jumps), end_(to) {}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  // The constructor left the delta empty, since it depends on the start position that JumpBy has
  // just read.
  delta_ = end_ - start_;
}

void JumpTo::update(float t) {
  if (!target_) return;
  // Unlike JumpBy, this sets positions from a fixed start, so outside movement is overwritten and
  // the jump lands on end_.
  target_->setPosition(t == 1 ? end_ : start_ + offsetAt(t));
}

// Fade and tint ----------------------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
  return makeRef<FadeTo>(duration, opacity);
}

FadeTo::FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->opacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  // No branch for t == 1 is needed, as whole numbers this small blend exactly in double.
  target_->setOpacity(toChannel(start_ + (static_cast<double>(end_) - start_) * t));
}

RefPtr<FadeIn> FadeIn::create(float duration) { return makeRef<FadeIn>(duration); }

RefPtr<FadeOut> FadeOut::create(float duration) { return makeRef<FadeOut>(duration); }

RefPtr<TintTo> TintTo::create(float duration, Color3B color) {
  return makeRef<TintTo>(duration, color);
}

TintTo::TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->color();
}

void TintTo::update(float t) {
  if (!target_) return;
  auto mix = [t](std::uint8_t a, std::uint8_t b) {
    return toChannel(a + (static_cast<double>(b) - a) * t);
  };
  target_->setColor({mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b)});
}

RefPtr<TintBy> TintBy::create(float duration, int dr, int dg, int db) {
  return makeRef<TintBy>(duration, dr, dg, db);
}

TintBy::TintBy(float duration, int dr, int dg, int db)
    : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->color();
}

void TintBy::update(float t) {
  if (!target_) return;
  const double k = t;
  // Worked out from the start colour, not the current one, so clamping does not build up: 200 with
  // a change of 100 reaches 255 at t = 0.55 and stays there.
  target_->setColor({toChannel(start_.r + dr_ * k), toChannel(start_.g + dg_ * k),
                     toChannel(start_.b + db_ * k)});
}

// Blink ------------------------------------------------------------------------------------

RefPtr<Blink> Blink::create(float duration, unsigned times) {
  return makeRef<Blink>(duration, times);
}

Blink::Blink(float duration, unsigned times) : ActionInterval(duration), times_(times) {}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) originalVisible_ = target->isVisible();
}

void Blink::stop() {
  // At t = 1 update() leaves the node hidden, so the visibility read at the start has to be put
  // back here, while target_ is still at hand.
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

void Blink::update(float t) {
  if (!target_ || times_ == 0) return;
  // The fraction of phase is the position within one blink: hidden in the first half, visible in
  // the second. With 2 blinks the node is hidden up to t = 0.25, visible up to 0.5, then the same
  // again.
  const double phase = static_cast<double>(t) * times_;
  target_->setVisible(phase - std::floor(phase) >= 0.5);
}

}  // namespace engine
