#pragma once
// The SDL2 renderer: draws the running scene into a window or into an RGBA surface in
// memory (screenshots, render textures), with the design area stretched to the output
// (each axis by its own factor, y down on the output).
//
// Sprites, labels, particles and skeleton attachments are drawn as textured triangles
// through each node's whole world transform, so rotation, negative and non-uniform scale and
// flips all come out right. Pictures are decoded from their bytes (through the director's
// file system) once per texture and kept in the texture's backend slot; a texture reloaded
// by the cache is decoded again. A placeholder texture, or a picture that cannot be decoded,
// is drawn as a grey box with a magenta outline and its file name inside; a picture declared
// in memory without any file is drawn white (so the node's colour shows). Primitives of
// primitives.h are drawn in order between the nodes around them. While the director fades
// between scenes, the frame ends under black: the outgoing scene darkens over the first
// half, the incoming one brightens over the second.
//
// The offscreen renderer needs no display and no video subsystem. It blends pictures
// straight into its surface (turned ones without SDL's temporary turned copy), by SDL's own
// integer formulas and, upright, on SDL's own pixels; a window's renderer leaves all to SDL.
// Main thread only.

#include <memory>
#include <string>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/node/render_texture.h"
#include "engine/node/renderer.h"

struct SDL_Window;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  /// A renderer drawing into a widthPx x heightPx RGBA picture in memory (sides 1 ..
  /// RenderTexture::kMaxSide); null (logged) when SDL cannot make it.
  static std::unique_ptr<SdlRenderer> createOffscreen(int widthPx, int heightPx);
  /// A renderer drawing into window (not owned; it must outlive the renderer), following
  /// its size in pixels every frame; hardware accelerated when possible, else software.
  /// Null (logged) when SDL cannot make one.
  static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);

  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// Starts a frame: takes the output size, clears to the clear colour.
  void beginFrame() override;
  /// Ends a frame: the primitives not drawn yet, the fade, then shows it (window).
  void endFrame() override;

  void drawSprite(const Sprite& sprite, const AffineTransform& toWorld) override;
  void drawLabel(const Label& label, const AffineTransform& toWorld) override;
  void drawParticles(const ParticleSystem& system, const AffineTransform& toWorld) override;
  void drawSkeleton(const SkeletonAnimation& skeleton, const AffineTransform& toWorld) override;

  /// Starts drawing outside the director's frame (render textures): like beginFrame(),
  /// but clears only when clear is true.
  void beginDrawing(bool clear);
  /// Ends what beginDrawing() started: the primitives not drawn yet; no fade, no showing.
  void endDrawing();

  /// The colour beginFrame() clears to; opaque black at first.
  void setClearColor(Color4B color) { clearColor_ = color; }
  /// The output size in pixels (a window's as of the last frame start).
  Size outputSize() const;
  /// True when drawing into memory rather than a window.
  bool isOffscreen() const;

  /// The pixels of the output as drawn so far (after endFrame(): the last frame), upright.
  /// For a window this reads its back buffer, which showing the frame may have cleared.
  Image captureFrame() const;
  /// Saves captureFrame() as a PNG with alpha at path (an existing folder), replacing any
  /// file atomically. False (logged) on failure.
  bool savePng(const std::string& path) const;

 private:
  struct Impl;
  explicit SdlRenderer(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  Color4B clearColor_{0, 0, 0, 255};
};

/// A render texture target on an offscreen SdlRenderer, transparent at first; null (logged)
/// when SDL cannot make one.
std::unique_ptr<RenderTarget> makeSdlRenderTarget(int width, int height);

/// Makes render textures draw with the sdl backend (RenderTexture::setTargetFactory).
void installSdlRenderTextures();

}  // namespace engine
