/*
 * Runs actions inside other actions. Each child sits in an ActionPart, whose state lets it be
 * driven, finished or stopped only while it is running; the composites turn their own time into
 * seconds local to a part and decide when it ends. Sequence, Spawn and Repeat take that time
 * through updateAt(), while Repeat and RepeatForever add it up in step(). Ending a part may run a
 * callback that restarts the composite, so the loops compare run_ with a saved copy and return
 * when it has changed.
 */
#include "engine/actions/composite_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {

// A guard against absurd inputs (a near-zero repeated duration, an ease jumping across
// millions of repetitions): beyond this many repetitions in one update the rest is skipped.
constexpr unsigned kMaxCatchUp = 1'000'000;

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions,
                                                   const char* owner) {
  const auto nulls = std::erase_if(actions, [](const auto& a) { return !a; });
  if (nulls > 0) log("%s: %zu null action(s) left out", owner, nulls);
  return actions;
}

}  // namespace

// ActionPart ------------------------------------------------------------------------------

ActionPart::ActionPart(RefPtr<FiniteTimeAction> action)
    : action_(std::move(action)),
      interval_(dynamic_cast<ActionInterval*>(action_.get())),
      duration_(action_ ? action_->duration() : 0) {}

void ActionPart::start(Node* target) {
  // Without an action the part stays Idle, which turns the other calls into no-ops.
  if (!action_) return;
  action_->startWithTarget(target);
  state_ = State::Running;
}

void ActionPart::driveTo(double local) {
  if (state_ != State::Running) return;
  // An instant part has no progress to compute, and the division further down needs a duration
  // above zero.
  if (duration_ <= 0) {
    if (ActionInterval::hasReached(local, 0)) finish();
    return;
  }
  // Snap to the ends so a part's first and last states are exact.
  const double slack = ActionInterval::toleranceFor(duration_);
  if (std::abs(local - duration_) <= slack) local = duration_;
  else if (std::abs(local) <= slack) local = 0;
  if (interval_) interval_->updateAt(local);
  else action_->update(static_cast<float>(local / duration_));
}

void ActionPart::finish() {
  if (state_ != State::Running) return;
  // Ended before the update: a callback in it may restart the owner, which starts us anew.
  state_ = State::Ended;
  if (interval_) interval_->updateAt(duration_);
  else action_->update(1);
  // If the update restarted the owner, state_ is Running again and the action already belongs to
  // the new run; stopping it here would end that run.
  if (state_ == State::Ended) action_->stop();
}

void ActionPart::reset() { state_ = State::Idle; }

void ActionPart::stop() {
  if (state_ != State::Running) return;
  state_ = State::Ended;
  action_->stop();
}

// Sequence --------------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
  return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
  return makeRef<Sequence>(std::move(actions));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) : ActionInterval(0) {
  for (auto& action : withoutNulls(std::move(actions), "Sequence")) {
    ActionPart part(std::move(action));
    // Slots lie end to end: parts of 1, 0 and 2 seconds get 0..1, 1..1 and 1..3. The sums stay in
    // double; only duration_ is rounded to float.
    const double start = total_;
    total_ += part.duration();
    parts_.push_back(Slot{std::move(part), start, total_});
  }
  duration_ = static_cast<float>(total_);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  ++run_;
  for (auto& slot : parts_) slot.part.reset();
  current_ = 0;
  if (!parts_.empty()) parts_[0].part.start(target);
}

void Sequence::stop() {
  // Parts before current_ were finished before the index moved on and later ones have not started,
  // so this is the only one that can be running.
  if (current_ < parts_.size()) parts_[current_].part.stop();
  ActionInterval::stop();
}

void Sequence::update(float t) { updateAt(t == 1 ? total_ : t * total_); }

void Sequence::updateAt(double seconds) {
  const std::uint32_t run = run_;
  while (current_ < parts_.size()) {
    Slot& slot = parts_[current_];
    const bool last = current_ + 1 == parts_.size();
    // With slots 0..1, 1..1 and 1..3, a jump to 1.5 finishes the first two parts in order and
    // drives the third to 0.5. The last part is never finished here, so it can still follow time
    // that runs past the end or back.
    if (!last && hasReached(seconds, slot.end)) {
      slot.part.finish();
      // The restart has already set current_ to 0 and started the first part; going on would skip
      // that part.
      if (run != run_) return;  // a callback in that part ran this sequence afresh
      ++current_;
      parts_[current_].part.start(target_);
      continue;
    }
    slot.part.driveTo(seconds - slot.start);
    return;
  }
}

// Spawn -----------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
  return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
  return makeRef<Spawn>(std::move(actions));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions) : ActionInterval(0) {
  for (auto& action : withoutNulls(std::move(actions), "Spawn")) {
    parts_.emplace_back(std::move(action));
    total_ = std::max(total_, parts_.back().duration());
  }
  duration_ = static_cast<float>(total_);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  ++run_;
  for (auto& part : parts_) {
    part.reset();
    part.start(target);
  }
}

void Spawn::stop() {
  for (auto& part : parts_) part.stop();
  ActionInterval::stop();
}

void Spawn::update(float t) { updateAt(t == 1 ? total_ : t * total_); }

void Spawn::updateAt(double seconds) {
  const std::uint32_t run = run_;
  for (auto& part : parts_) {
    // Parts as long as the spawn are driven, not finished, so they can follow an overshoot. With
    // parts of 1 and 3 seconds, at 2 seconds the first is finished and the second driven to 2.
    const bool endsEarly = !hasReached(part.duration(), total_);
    if (endsEarly && hasReached(seconds, part.duration())) part.finish();
    else part.driveTo(seconds);
    // A restart has started every part again, and seconds belongs to the old run.
    if (run != run_) return;
  }
}

// Repeat ----------------------------------------------------------------------------------

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
  if (!action) {
    log("Repeat: no action to repeat");
    return nullptr;
  }
  return makeRef<Repeat>(std::move(action), times);
}

Repeat::Repeat(RefPtr<FiniteTimeAction> action, unsigned times)
    : ActionInterval(0), inner_(std::move(action)), innerDuration_(inner_.duration()), times_(times) {
  // The cap also stays below kMaxCatchUp, so runTo() never gets to its division by innerDuration_
  // with a zero duration.
  if (innerDuration_ <= 0 && times_ > kMaxInstantRepeats) {
    log("Repeat: %u repetitions of an instant action; %u run", times_, kMaxInstantRepeats);
    times_ = kMaxInstantRepeats;
  }
  duration_ = static_cast<float>(innerDuration_ * times_);
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  ++run_;
  inner_.reset();
  count_ = 0;
  inside_ = 0;
  if (times_ > 0) inner_.start(target);
}

bool Repeat::isDone() const {
  // Adding 1 to the 64-bit count_ cannot wrap here, whereas times_ - 1 would for zero times.
  return times_ == 0 || (count_ + 1 >= times_ && hasReached(inside_, innerDuration_));
}

void Repeat::stop() {
  inner_.stop();
  ActionInterval::stop();
}

void Repeat::step(float dt) {
  if (times_ == 0) return;
  elapsed_ += dt;
  runTo(inside_ + dt, true);
}

void Repeat::update(float t) {
  updateAt(t == 1 ? innerDuration_ * times_ : t * innerDuration_ * times_);
}

void Repeat::updateAt(double seconds) {
  if (times_ == 0) return;
  // Time is made local to the current repetition. With 3 repetitions of 2 seconds, one ended, 5
  // seconds gives 3; runTo() ends the second and drives the last to 1.
  runTo(seconds - static_cast<double>(count_) * innerDuration_, false);
}

// Ends every repetition whose end local (seconds into the current one) has reached, except
// the last, which ends only with the repeat itself.
void Repeat::runTo(double local, bool holdEnd) {
  const std::uint32_t run = run_;
  unsigned ran = 0;
  while (count_ + 1 < times_ && hasReached(local, innerDuration_)) {
    if (++ran > kMaxCatchUp) {
      // The limit of times_ - 1 - count_ keeps the last repetition out of the skip, so it is still
      // driven below.
      const double n = std::min(std::floor(local / innerDuration_),
                                static_cast<double>(times_ - 1 - count_));
      log("Repeat: %.0f repetitions skipped in one update", n);
      count_ += static_cast<std::uint64_t>(n);
      local -= n * innerDuration_;
      // The current repetition is dropped without its end state, and a fresh one takes the time
      // that is left.
      inner_.stop();
      inner_.start(target_);
      break;
    }
    inner_.finish();
    if (run != run_) return;  // a callback in it ran this repeat afresh
    ++count_;
    local -= innerDuration_;
    inner_.start(target_);
  }
  // Stored before driveTo(), because a callback there may restart the repeat and set inside_ to 0,
  // which a later write would overwrite.
  inside_ = local;
  // Stepping past the end of the last repetition (a long frame) holds its end state.
  if (holdEnd && count_ + 1 >= times_) local = std::min(local, innerDuration_);
  inner_.driveTo(local);
}

// RepeatForever ---------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteTimeAction> action) {
  if (!action) {
    log("RepeatForever: no action to repeat");
    return nullptr;
  }
  return makeRef<RepeatForever>(std::move(action));
}

RepeatForever::RepeatForever(RefPtr<FiniteTimeAction> action) : inner_(std::move(action)) {}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  ++run_;
  inner_.reset();
  inside_ = 0;
  inner_.start(target);
}

void RepeatForever::stop() {
  inner_.stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  const std::uint32_t run = run_;
  const double length = inner_.duration();
  // An instant action would never use up any time in the loop below, so it gets one round per
  // step. After a restart from its callback inner_ is already started, hence the check before
  // start().
  if (length <= 0) {
    inner_.finish();
    if (run == run_) inner_.start(target_);
    return;
  }
  inside_ += dt;
  unsigned ran = 0;
  while (ActionInterval::hasReached(inside_, length)) {
    if (++ran > kMaxCatchUp) {
      log("RepeatForever: repetitions skipped in one step");
      // Drops the whole rounds that are left but keeps the place within a round.
      inside_ = std::fmod(std::max(0.0, inside_), length);
      break;
    }
    inner_.finish();
    if (run != run_) return;
    // The remainder carries over: at 0.6 seconds into a 0.5 second round, the next one begins at
    // 0.1, so long frames don't slow the cycle.
    inside_ -= length;
    inner_.start(target_);
  }
  inner_.driveTo(inside_);
}

}  // namespace engine
