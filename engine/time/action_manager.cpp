/*
 * Keeps a list of running actions for each node and steps them once a frame. Removal has two
 * phases: an entry is first only marked, then sweep() erases the marked ones, at once when idle or
 * at the end of update() when the removal came from inside a step. Positions therefore hold still
 * while update() walks the vectors. beginFrame() has to announce a new number before update(),
 * because entries stamped with the current frame are skipped.
 */
#include "engine/time/action_manager.h"

#include <algorithm>

#include "engine/time/action.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Target* ActionManager::find(const Node* target) {
  auto it = index_.find(target);
  // The index holds positions, not pointers, so it survives growth of targets_; the returned
  // pointer does not, nor does it survive a sweep.
  return it == index_.end() ? nullptr : &targets_[it->second];
}

const ActionManager::Target* ActionManager::find(const Node* target) const {
  auto it = index_.find(target);
  return it == index_.end() ? nullptr : &targets_[it->second];
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
  if (!action || !target) return;
  Target* t = find(target);
  if (!t) {
    index_[target] = targets_.size();
    // The paused argument counts only for a node not yet listed; a known one keeps its present
    // state.
    targets_.push_back(Target{target, paused, {}});
    t = &targets_.back();
  }
  action->setOriginalTarget(target);
  action->startWithTarget(target);
  t->actions.push_back(Entry{std::move(action), currentFrame_});
}

void ActionManager::stopEntry(Entry& e) {
  e.removed = true;
  needsSweep_ = true;
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (auto& t : targets_)
    for (auto& e : t.actions)
      if (!e.removed && e.action.get() == action) {
        stopEntry(e);
        if (!updating_) sweep();
        return;
      }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  if (Target* t = find(target))
    for (auto& e : t->actions)
      if (!e.removed && e.action->tag() == tag) {
        // Only the first live match, in the order of adding, is stopped; others with the same tag
        // go on.
        stopEntry(e);
        break;
      }
  if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  Target* t = find(target);
  if (!t) return;
  for (auto& e : t->actions) stopEntry(e);
  if (!updating_) sweep();
}

void ActionManager::removeAllActions() {
  for (auto& t : targets_)
    for (auto& e : t.actions) stopEntry(e);
  if (!updating_) sweep();
}

Action* ActionManager::actionByTag(int tag, const Node* target) const {
  if (const Target* t = find(target))
    for (auto& e : t->actions)
      if (!e.removed && e.action->tag() == tag) return e.action.get();
  return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
  const Target* t = find(target);
  if (!t) return 0;
  // Entries marked during update() are still in the vector, so they have to be left out of the
  // count.
  return static_cast<size_t>(std::count_if(t->actions.begin(), t->actions.end(),
                                           [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(const Node* target) {
  if (Target* t = find(target)) t->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  if (Target* t = find(target)) t->paused = false;
}

void ActionManager::update(float dt) {
  updating_ = true;
  // Index loops: an action's step may add actions or targets (the vectors may grow).
  const size_t targetCount = targets_.size();
  for (size_t ti = 0; ti < targetCount; ++ti) {
    if (targets_[ti].paused) continue;
    // Fixed before the first step: with 3 actions, a fourth added by a step is not visited in this
    // pass.
    const size_t actionCount = targets_[ti].actions.size();
    for (size_t ai = 0; ai < actionCount; ++ai) {
      Entry& e = targets_[ti].actions[ai];
      if (e.removed || e.startedFrame == currentFrame_) continue;
      RefPtr<Action> action = e.action;  // the step may stop it
      action->step(dt);
      // Looked up again because the step may have grown a vector and left e dangling.
      Entry& after = targets_[ti].actions[ai];
      if (!after.removed && action->isDone()) {
        action->stop();
        stopEntry(targets_[ti].actions[ai]);
      }
      // A step may pause its own node; the node's remaining actions then wait.
      if (targets_[ti].paused) break;
    }
  }
  updating_ = false;
  sweep();
}

void ActionManager::sweep() {
  if (!needsSweep_) return;
  needsSweep_ = false;
  for (auto& t : targets_)
    std::erase_if(t.actions, [](const Entry& e) { return e.removed; });
  std::erase_if(targets_, [](const Target& t) { return t.actions.empty(); });
  index_.clear();
  // Erasing shifts later targets down (position 2 becomes 1 when one before it goes), so the whole
  // index is rebuilt.
  for (size_t i = 0; i < targets_.size(); ++i) index_[targets_[i].node] = i;
}

}  // namespace engine
