#pragma once
// What nodes draw through. The sdl backend implements it; headless runs attach none.

#include "engine/base/geometry.h"

namespace engine {

class Sprite;
class Label;
class ParticleSystem;
class SkeletonAnimation;

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Called by the director before the scene is visited.
  virtual void beginFrame() {}
  /// Called by the director after the scene is visited.
  virtual void endFrame() {}
  /// Draws sprite's texture rect over its content rect; toWorld maps its space to the world.
  virtual void drawSprite(const Sprite& sprite, const AffineTransform& toWorld) {
    (void)sprite;
    (void)toWorld;
  }
  /// Draws label's text over its content rect; toWorld maps its space to the world.
  virtual void drawLabel(const Label& label, const AffineTransform& toWorld) {
    (void)label;
    (void)toWorld;
  }
  /// Draws system's live particles (particles(), texture(), blendFunc()); toWorld maps its
  /// space to the world.
  virtual void drawParticles(const ParticleSystem& system, const AffineTransform& toWorld) {
    (void)system;
    (void)toWorld;
  }
  /// Draws skeleton's attachments (attachmentQuads(); a quad without a picture is drawn as a
  /// placeholder); toWorld maps its space to the world.
  virtual void drawSkeleton(const SkeletonAnimation& skeleton, const AffineTransform& toWorld) {
    (void)skeleton;
    (void)toWorld;
  }
};

}  // namespace engine
