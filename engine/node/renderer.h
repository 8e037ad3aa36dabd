#pragma once
// What nodes draw through. The sdl backend implements it; headless runs attach none.

namespace engine {

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Called by the director before the scene is visited.
  virtual void beginFrame() {}
  /// Called by the director after the scene is visited.
  virtual void endFrame() {}
};

}  // namespace engine
