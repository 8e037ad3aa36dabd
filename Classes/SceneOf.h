#pragma once
// The static scene() of every screen, panel and level: a new scene holding a new layer; and
// the way a screen leaves for another.

#include <utility>

#include "engine/base/log.h"
#include "engine/node/node.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

/// A new scene whose only child is a new T (built by its init()); when the build fails, an
/// empty scene and a log line naming `name`.
template <class T>
engine::RefPtr<engine::Scene> sceneOf(const char* name) {
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  engine::RefPtr<T> layer = engine::createNode<T>();
  if (!layer) {
    engine::log("%s: build failed, showing an empty scene", name);
    return scene;
  }
  scene->addChild(layer);
  return scene;
}

/// Stops the timers and actions of node and of everything under it.
inline void pauseTree(engine::Node& node) {
  node.pauseSchedulerAndActions();
  for (const engine::RefPtr<engine::Node>& child : node.children()) pauseTree(*child);
}

/// Replaces the running scene with next at once and stops the timers and actions of every
/// node of leaving's scene for the rest of the frame: the leaving scene lives to the frame's
/// end, and nothing it has pending (a chosen level due, the build of a level's next picture)
/// may take the screen back from next in that frame.
inline void leaveScene(engine::Node& leaving, engine::RefPtr<engine::Scene> next) {
  engine::Director::instance().replaceScene(std::move(next));
  engine::Node* root = &leaving;
  while (root->parent()) root = root->parent();
  pauseTree(*root);
}
