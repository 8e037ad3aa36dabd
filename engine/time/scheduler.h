#pragma once
// Timers and per-frame hooks of nodes.
//
// Rules:
// - A timer runs for the first time in a frame after the one it was scheduled in: a delay
//   of 0 runs on the next frame, a delay of d runs in the frame whose clock has moved d
//   seconds on since scheduling.
// - A repeating timer with repeat n runs n + 1 times: first after its delay (or after its
//   interval when the delay is 0), then every interval; an interval of 0 runs every frame.
//   It runs at most once a frame; the next run counts from the frame it ran in.
// - Scheduling a selector that is still pending keeps its first due time and adds no second
//   run: only the interval changes.
// - The last run of a timer removes it before the callback is called, so a callback that
//   re-arms itself gets a fresh timer.
// - Timers due in the same frame run in the order they were scheduled. Per-frame update
//   hooks run before all timers, by priority (lower first), then by registration order.
// - Timers of a paused target do not advance. Cancelled timers and those of a target that
//   was cleaned up or destroyed never run again.
// Targets are not owned; a node unregisters itself when it is cleaned up or destroyed.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/time/selector.h"

namespace engine {

class Node;

/// A timer callback; dt is the time since its previous run (or since it was scheduled).
using TimerCallback = std::function<void(float dt)>;

class Scheduler {
 public:
  static constexpr unsigned kRepeatForever = UINT_MAX;

  Scheduler();
  ~Scheduler();

  /// Schedules fn for target under key (see the rules above). paused applies only when the
  /// target has no entry yet (a node not in the running scene starts paused).
  void schedule(Node* target, const SelectorKey& key, TimerCallback fn, float interval,
                unsigned repeat, float delay, bool paused);
  /// Cancels one timer; safe from inside its own callback.
  void unschedule(Node* target, const SelectorKey& key);
  /// True when key is scheduled for target and has not run its last run.
  bool isScheduled(Node* target, const SelectorKey& key) const;

  /// Calls target->update(dt) every frame.
  void scheduleUpdate(Node* target, int priority, bool paused);
  void unscheduleUpdate(Node* target);

  /// Cancels every timer and the update hook of target.
  void unscheduleAll(Node* target);
  /// Cancels everything of every target.
  void unscheduleEverything();

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(Node* target) const;

  /// Tells the number of the frame that starts now; what is scheduled from here on until the
  /// next beginFrame() belongs to this frame and first runs in the next one.
  void beginFrame(std::uint64_t frame) { currentFrame_ = frame; }
  /// Runs the current frame: update hooks, then due timers.
  void update(float dt);

  /// Live timers and update hooks, for tests and benchmarks.
  size_t timerCount() const;

 private:
  struct Timer;
  struct UpdateEntry;
  struct Target {
    bool paused = false;
    std::vector<Timer*> timers;
    UpdateEntry* update = nullptr;
  };

  Target& targetFor(Node* target, bool paused);
  Timer* find(Node* target, const SelectorKey& key) const;
  void sweep();

  std::vector<std::unique_ptr<Timer>> timers_;  // in scheduling order
  std::vector<std::unique_ptr<UpdateEntry>> updates_;
  std::unordered_map<Node*, Target> targets_;
  std::uint64_t nextSeq_ = 0;
  std::uint64_t currentFrame_ = 0;
  bool updating_ = false;
  bool needsSweep_ = false;
};

}  // namespace engine
