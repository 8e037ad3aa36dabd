#pragma once
// A full-screen node that takes touches and the back key.
//
// A layer is placed by its bottom-left corner whatever its anchor, but scales and rotates
// around its anchor: a full-screen layer with anchor (0.5, 1) shrinks towards its top edge.

#include "engine/node/node.h"

namespace engine {

class Layer : public Node {
 public:
  static RefPtr<Layer> create();
  /// Fills the design area; anchor (0.5, 0.5).
  bool init() override;
};

}  // namespace engine
