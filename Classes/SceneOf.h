#pragma once
// The static scene() of every screen, panel and level: a new scene holding a new layer.

#include "engine/base/log.h"
#include "engine/node/node.h"
#include "engine/node/scene.h"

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
