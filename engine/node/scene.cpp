/*
 * Takes the director's window size once, in init(), so that size must be set before create().
 */
#include "engine/node/scene.h"

#include "engine/time/director.h"

namespace engine {

RefPtr<Scene> Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::instance().winSize());
  return true;
}

}  // namespace engine
