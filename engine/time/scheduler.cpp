/*
 * Runs node callbacks once a frame: update() first walks the priority-sorted hooks, then the
 * timers in scheduling order. The lists timers_ and updates_ own the entries and fix the run
 * order, while targets_ holds a paused flag and raw pointers into those lists for each node, for
 * lookup and cancelling. Cancelling only marks an entry dead; sweep() frees it, at once outside
 * update() and at the end of update() otherwise, so a callback can cancel its own timer. The
 * number given to beginFrame() has to change between frames, because entries stamped with the
 * current number are skipped.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/node/node.h"

namespace engine {

namespace {
// Frame times are sums of 1/60; a due time reached within this margin counts as reached.
constexpr double kEpsilon = 1e-6;
}  // namespace

struct Scheduler::Timer {
  Node* target;
  SelectorKey key;
  TimerCallback fn;
  float interval;
  unsigned repeat;
  float delay;
  // Seconds since scheduling or since the last run; frames spent paused are not added.
  double elapsed = 0;
  unsigned runs = 0;
  std::uint64_t createdFrame;
  bool dead = false;
};

struct Scheduler::UpdateEntry {
  Node* target;
  int priority;
  std::uint64_t createdFrame;
  bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Target& Scheduler::targetFor(Node* target, bool paused) {
  auto [it, inserted] = targets_.try_emplace(target);
  if (inserted) it->second.paused = paused;
  return it->second;
}

Scheduler::Timer* Scheduler::find(Node* target, const SelectorKey& key) const {
  auto it = targets_.find(target);
  if (it == targets_.end()) return nullptr;
  // Dead timers stay listed until the sweep; skipping them lets a callback that cancelled its key
  // schedule it again in the same frame.
  for (Timer* t : it->second.timers)
    if (!t->dead && t->key == key) return t;
  return nullptr;
}

void Scheduler::schedule(Node* target, const SelectorKey& key, TimerCallback fn, float interval,
                         unsigned repeat, float delay, bool paused) {
  if (Timer* t = find(target, key)) {
    t->interval = interval;
    return;
  }
  auto timer = std::make_unique<Timer>(
      Timer{target, key, std::move(fn), interval, repeat, delay, 0, 0, currentFrame_});
  // Only a raw pointer goes here: timers_ owns the timer, whose address holds when that vector
  // grows.
  targetFor(target, paused).timers.push_back(timer.get());
  timers_.push_back(std::move(timer));
  ++nextSeq_;
}

void Scheduler::unschedule(Node* target, const SelectorKey& key) {
  if (Timer* t = find(target, key)) {
    t->dead = true;
    needsSweep_ = true;
  }
  if (!updating_) sweep();
}

bool Scheduler::isScheduled(Node* target, const SelectorKey& key) const {
  return find(target, key) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
  Target& entry = targetFor(target, paused);
  if (entry.update && !entry.update->dead) return;
  auto update = std::make_unique<UpdateEntry>(UpdateEntry{target, priority, currentFrame_});
  entry.update = update.get();
  // Stable by priority: a new hook goes after every hook of the same or lower priority.
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                              [](int p, const std::unique_ptr<UpdateEntry>& u) { return p < u->priority; });
  // With priorities 0, 0 and 5 present, a new 0 goes in at index 2, before the 5.
  updates_.insert(pos, std::move(update));
}

void Scheduler::unscheduleUpdate(Node* target) {
  auto it = targets_.find(target);
  if (it == targets_.end() || !it->second.update) return;
  it->second.update->dead = true;
  it->second.update = nullptr;
  needsSweep_ = true;
  if (!updating_) sweep();
}

void Scheduler::unscheduleAll(Node* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  for (Timer* t : it->second.timers) t->dead = true;
  if (it->second.update) it->second.update->dead = true;
  it->second.timers.clear();
  it->second.update = nullptr;
  // Erasing the entry drops its paused flag too, so the next schedule call for this target sets
  // the flag from its own argument.
  targets_.erase(it);
  needsSweep_ = true;
  if (!updating_) sweep();
}

void Scheduler::unscheduleEverything() {
  for (auto& t : timers_) t->dead = true;
  for (auto& u : updates_) u->dead = true;
  targets_.clear();
  needsSweep_ = true;
  if (!updating_) sweep();
}

void Scheduler::pauseTarget(Node* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(Node* target) const {
  auto it = targets_.find(target);
  return it != targets_.end() && it->second.paused;
}

void Scheduler::update(float dt) {
  updating_ = true;
  auto pausedTarget = [this](Node* n) {
    auto it = targets_.find(n);
    return it == targets_.end() || it->second.paused;
  };

  // Hooks and timers added while this frame runs are left for the next frame: iterate only
  // over what existed before, by index, since callbacks may append.
  const size_t updateCount = updates_.size();
  for (size_t i = 0; i < updateCount; ++i) {
    UpdateEntry* u = updates_[i].get();
    if (u->dead || u->createdFrame == currentFrame_ || pausedTarget(u->target)) continue;
    u->target->update(dt);
  }

  const size_t timerCount = timers_.size();
  for (size_t i = 0; i < timerCount; ++i) {
    Timer* t = timers_[i].get();
    if (t->dead || t->createdFrame == currentFrame_ || pausedTarget(t->target)) continue;
    t->elapsed += dt;
    // The first run waits for the delay, later ones for the interval: delay 0.5 and interval 2
    // give runs at about 0.5, 2.5 and 4.5 seconds.
    const double due = (t->runs == 0 && t->delay > 0) ? t->delay : t->interval;
    if (t->elapsed + kEpsilon < due) continue;
    const float since = static_cast<float>(t->elapsed);
    // The overshoot is dropped, not carried over: at 60 frames a second an interval of 0.04 runs
    // every third frame, about 0.05 seconds apart.
    t->elapsed = 0;
    ++t->runs;
    // With repeat 2 the third run raises runs to 3, which exceeds 2 and makes it the last; repeat
    // 0 ends after the first.
    if (t->repeat != kRepeatForever && t->runs > t->repeat) {
      t->dead = true;
      needsSweep_ = true;
      auto& list = targets_[t->target].timers;
      list.erase(std::remove(list.begin(), list.end(), t), list.end());
      // The callback may re-arm this selector; keep the callable alive while it runs.
      TimerCallback fn = std::move(t->fn);
      fn(since);
    } else {
      // Called in place: if the callback cancels this timer, it is only marked dead, so fn
      // outlives the call.
      t->fn(since);
    }
  }
  updating_ = false;
  sweep();
}

void Scheduler::sweep() {
  if (!needsSweep_) return;
  needsSweep_ = false;
  // The targets' lists point into timers_: prune them before the timers are freed.
  for (auto it = targets_.begin(); it != targets_.end();) {
    std::erase_if(it->second.timers, [](Timer* t) { return t->dead; });
    if (it->second.timers.empty() && !it->second.update)
      it = targets_.erase(it);
    else
      ++it;
  }
  // The survivors keep their relative order, which update() relies on as the run order.
  std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
  std::erase_if(updates_, [](const std::unique_ptr<UpdateEntry>& u) { return u->dead; });
}

size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (auto& t : timers_) n += !t->dead;
  for (auto& u : updates_) n += !u->dead;
  return n;
}

}  // namespace engine
