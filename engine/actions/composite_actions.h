#pragma once
// Actions made of actions: one after the other, side by side, repeated.
//
// Rules shared by all of them:
// - A part starts (reads the node) only when its turn comes (the first one when the
//   composite is run), and each part that ends gets its end state (update(1)) and stop()
//   before the next one starts. A frame that jumps past several parts runs every one of
//   them, in order; no part is skipped, so a call in the middle of a sequence fires in the
//   frame whose clock reaches it.
// - Zero-duration parts act the moment the time reaches them.
// - Under an overshooting ease the time may go back or beyond the end: parts that already
//   ended stay ended (the current part takes the time as it comes, overshoot included),
//   and the last part ends only when the composite itself ends.
// - Durations of the parts are read when the composite is made. A composite counts as one
//   running action on its node until it ends.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/interval_actions.h"
#include "engine/base/ref.h"
#include "engine/time/action.h"

namespace engine {

/// One part of a composite: started, driven and ended once per run of its owner.
class ActionPart {
 public:
  /// Holds action (owned with its owner); not running until start().
  explicit ActionPart(RefPtr<FiniteTimeAction> action);

  /// Starts the part on target (it reads the node now).
  void start(Node* target);
  /// Applies the state at local seconds into the part; a zero-duration part acts (and
  /// ends) once local reaches 0. No-op unless running.
  void driveTo(double local);
  /// Applies the end state and stops the part. No-op unless running.
  void finish();
  /// Stops the part where it is. No-op unless running.
  void stop();
  /// Forgets a run that was dropped without stop() (its node may be gone): not running.
  void reset();

  /// Seconds, as read when the part was made.
  double duration() const { return duration_; }
  /// True between start() and its end (finish() or stop()).
  bool isRunning() const { return state_ == State::Running; }

 private:
  enum class State { Idle, Running, Ended };

  RefPtr<FiniteTimeAction> action_;
  ActionInterval* interval_ = nullptr;  // the same action when it is an ActionInterval
  double duration_ = 0;
  State state_ = State::Idle;
};

/// Runs actions one after the other; its duration is the sum of theirs.
class Sequence : public ActionInterval {
 public:
  /// A sequence of actions in order. Null entries are logged and left out; no actions at
  /// all gives a sequence that ends at once.
  static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
  /// As above, from a list built at run time.
  static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
  /// As create().
  explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);

  /// Starts the first part.
  void startWithTarget(Node* target) override;
  /// Stops the part that is running.
  void stop() override;
  /// Applies progress t of the whole sequence.
  void update(float t) override;
  /// Ends every part the time has passed (the last one excepted) and drives the current one.
  void updateAt(double seconds) override;

  /// Number of parts.
  size_t size() const { return parts_.size(); }

 private:
  struct Slot {
    ActionPart part;
    double start, end;  // seconds from the start of the sequence
  };

  std::vector<Slot> parts_;
  size_t current_ = 0;
  double total_ = 0;
  std::uint32_t run_ = 0;  // counts starts, so a part's callback that restarts us is seen
};

/// Runs actions side by side, all starting together; its duration is the longest one's.
/// A part shorter than the spawn ends when the spawn's time reaches its end.
class Spawn : public ActionInterval {
 public:
  /// A spawn of actions. Null entries are logged and left out.
  static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
  /// As above, from a list built at run time.
  static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
  /// As create().
  explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);

  /// Starts every part.
  void startWithTarget(Node* target) override;
  /// Stops the parts still running.
  void stop() override;
  /// Applies progress t of the whole spawn.
  void update(float t) override;
  /// Drives every part to seconds, ending the shorter parts the time has passed.
  void updateAt(double seconds) override;

 private:
  std::vector<ActionPart> parts_;
  double total_ = 0;
  std::uint32_t run_ = 0;
};

/// Runs an action times times in a row. The repetition is counted as an integer and the
/// time inside it as a double, so even 4294967295 repetitions keep to the frame for about
/// three days of play at 60 fps (after that the float frame time has drifted by a frame).
/// A zero-duration action is repeated at most kMaxInstantRepeats times (more is logged),
/// all in one step.
class Repeat : public ActionInterval {
 public:
  static constexpr unsigned kMaxInstantRepeats = 100000;

  /// Repeats action times times; null gives null (logged). Zero times ends at once.
  static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
  /// As create().
  Repeat(RefPtr<FiniteTimeAction> action, unsigned times);

  /// Starts the first repetition.
  void startWithTarget(Node* target) override;
  /// True once the last repetition has reached its end.
  bool isDone() const override;
  /// Adds dt to the time inside the repetition, ending each repetition it passes.
  void step(float dt) override;
  /// Stops the repetition that is running.
  void stop() override;
  /// Applies progress t of all repetitions together (for eases and composites).
  void update(float t) override;
  /// Applies seconds since the start of the first repetition (for eases and composites).
  void updateAt(double seconds) override;

  /// Repetitions ended so far in this run.
  std::uint64_t completedRepetitions() const { return count_; }

 private:
  void runTo(double local, bool holdEnd);

  ActionPart inner_;
  double innerDuration_;
  unsigned times_;
  std::uint64_t count_ = 0;  // repetitions ended
  double inside_ = 0;        // seconds into the current repetition
  std::uint32_t run_ = 0;
};

/// Runs an action again and again until it is stopped; never done. A zero-duration action
/// acts once per frame.
class RepeatForever : public Action {
 public:
  /// Repeats action forever; null gives null (logged).
  static RefPtr<RepeatForever> create(RefPtr<FiniteTimeAction> action);
  /// As create().
  explicit RepeatForever(RefPtr<FiniteTimeAction> action);

  /// Starts the first round.
  void startWithTarget(Node* target) override;
  /// Never done: only stopping ends it.
  bool isDone() const override { return false; }
  /// Adds dt to the time inside the round, starting a new round at each end.
  void step(float dt) override;
  /// Stops the round that is running.
  void stop() override;

 private:
  ActionPart inner_;
  double inside_ = 0;  // seconds into the current repetition
  std::uint32_t run_ = 0;
};

}  // namespace engine
