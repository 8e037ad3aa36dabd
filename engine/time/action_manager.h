#pragma once
// Runs actions on their targets once a frame, after the timers.
//
// Targets are not owned: a node removes its actions when it is cleaned up or destroyed.
// Actions run in the order they were added, target by target in the order the targets got
// their first action. An action added during a frame first steps in the next frame.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();

  /// Starts action on target (startWithTarget is called now).
  void addAction(RefPtr<Action> action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsFromTarget(const Node* target);
  void removeAllActions();
  Action* actionByTag(int tag, const Node* target) const;
  /// Actions of target that are not done yet.
  size_t numberOfRunningActions(const Node* target) const;

  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

  /// Tells the number of the frame that starts now (see Scheduler::beginFrame).
  void beginFrame(std::uint64_t frame) { currentFrame_ = frame; }
  /// Steps every action of every unpaused target by dt.
  void update(float dt);

 private:
  struct Entry {
    RefPtr<Action> action;
    std::uint64_t startedFrame;
    bool removed = false;
  };
  struct Target {
    Node* node;
    bool paused = false;
    std::vector<Entry> actions;
  };

  Target* find(const Node* target);
  const Target* find(const Node* target) const;
  void stopEntry(Entry& e);
  void sweep();

  std::vector<Target> targets_;  // in order of first action
  std::unordered_map<const Node*, size_t> index_;
  std::uint64_t currentFrame_ = 0;
  bool updating_ = false;
  bool needsSweep_ = false;
};

}  // namespace engine
