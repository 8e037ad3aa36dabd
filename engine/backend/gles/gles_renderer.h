#pragma once
// The OpenGL ES 2 renderer: draws the running scene into the GL context current on the
// calling thread (the surface the app's Java part made current, a window's, an EGL pbuffer)
// or into a render texture's framebuffer, with the design area stretched to the output
// (exact fit: each axis by its own factor).
//
// It draws what the software renderer (sdl_renderer.h) draws, the same way: sprites, labels,
// particles and skeleton attachments are textured quads through each node's whole world
// transform, tinted by the node's colour and opacity, blended as SDL blends (straight alpha;
// particles whose destination factor is GL_ONE add), batched while consecutive quads share a
// texture and a blend; placeholders are grey boxes outlined in magenta with their file name;
// the primitives of primitives.h are drawn in order between the nodes around them through the
// shader cache's "ShaderPosition_uColor" and its "u_color"; a fade between scenes ends the
// frame under black. Pictures and text come from the same decoded pictures and the same font
// service as the software renderer's. Scaled pictures are smoothed.
//
// GL objects live in GlesResources; after the context was lost and made again, they are made
// again as they are next needed, and every frame sets the GL state it draws with.
// Main (GL) thread only.

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/node/render_texture.h"
#include "engine/node/renderer.h"

namespace engine {

class GlesRenderer : public Renderer {
 public:
  /// A renderer drawing into the default framebuffer of the current context, whose size
  /// in pixels it takes from the director's frame size at each frame start. Null (logged)
  /// when no GL ES 2 context is current or its programs cannot be built.
  static std::unique_ptr<GlesRenderer> createForScreen();
  /// A renderer drawing into framebuffer, of width x height pixels (1 ..
  /// RenderTexture::kMaxSide); null (logged) for a bad size or as createForScreen().
  static std::unique_ptr<GlesRenderer> createForFramebuffer(GLuint framebuffer, int width,
                                                            int height);

  ~GlesRenderer() override;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  /// Starts a frame: binds the output, sets the GL state, clears to the clear colour.
  void beginFrame() override;
  /// Ends a frame: what is batched, the primitives not drawn yet, the fade. Showing the
  /// frame is the context owner's (the Java part swaps the surface after nativeRender).
  void endFrame() override;

  void drawSprite(const Sprite& sprite, const AffineTransform& toWorld) override;
  void drawLabel(const Label& label, const AffineTransform& toWorld) override;
  void drawParticles(const ParticleSystem& system, const AffineTransform& toWorld) override;
  void drawSkeleton(const SkeletonAnimation& skeleton, const AffineTransform& toWorld) override;

  /// Starts drawing outside the director's frame (render textures): like beginFrame(),
  /// but clears only when clear is true, and the framebuffer and viewport bound before
  /// come back at endDrawing().
  void beginDrawing(bool clear);
  /// Ends what beginDrawing() started: what is batched and the primitives; no fade.
  void endDrawing();

  /// The colour beginFrame() clears to; opaque black at first.
  void setClearColor(Color4B color);
  /// The output size in pixels (the screen's as of the last frame start).
  Size outputSize() const;
  /// The framebuffer drawn into (0: the context's default one).
  GLuint framebuffer() const;
  /// Draw calls issued in the last frame or drawing (benchmarks, tests of the batching).
  int drawCalls() const;

  /// The pixels of the output as drawn so far (after endFrame(): the last frame), upright;
  /// empty (logged) when they cannot be read. The framebuffer binding is kept.
  Image captureFrame() const;
  /// Saves captureFrame() as a PNG with alpha at path (an existing folder), replacing any
  /// file atomically. False (logged) on failure.
  bool savePng(const std::string& path) const;

 private:
  struct Impl;
  explicit GlesRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// True when a GL ES context is current on this thread.
bool hasCurrentGlesContext();

}  // namespace engine
