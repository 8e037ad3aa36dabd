#include "engine/node/layer.h"

#include "engine/time/director.h"

namespace engine {

RefPtr<Layer> Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::instance().winSize());
  return true;
}

}  // namespace engine
