#pragma once
// The root of what is shown: the director runs one scene at a time.

#include "engine/node/node.h"

namespace engine {

class Scene : public Node {
 public:
  static RefPtr<Scene> create();
  /// A scene fills the design area and is placed by its bottom-left corner.
  bool init() override;
};

}  // namespace engine
