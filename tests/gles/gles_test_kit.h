#pragma once
// What the gles tests share: one headless GL ES context for the test binary (made current
// on the main thread, replaced when a test loses it on purpose), frames of the running
// scene drawn by the gles renderer and by the software one, and how far two frames differ.

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/egl/headless_egl_context.h"
#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/gles/gles_resources.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/render_texture.h"
#include "engine/node/primitives.h"
#include "engine/node/renderer.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace gles_test {

/// The pbuffer's size: room for the 1024 x 768 design and for a wider device frame.
inline constexpr int kSurfaceWidth = 1280;
inline constexpr int kSurfaceHeight = 800;

/// The context of the test binary, made on first use; null (with why) when this machine
/// has none.
inline std::unique_ptr<engine::HeadlessEglContext>& context() {
  static std::unique_ptr<engine::HeadlessEglContext> held;
  return held;
}

inline std::string& contextError() {
  static std::string error;
  return error;
}

/// Makes the binary's context current, making it first when needed; false when there is
/// none (the message says why).
inline bool ensureContext() {
  if (!context()) context() = engine::HeadlessEglContext::create(kSurfaceWidth, kSurfaceHeight, contextError());
  return context() && context()->makeCurrent();
}

/// Throws the context away without deleting anything in it, as a device loses it, and
/// makes a new one current: the GL names the engine held are gone.
inline bool loseContext() {
  context().reset();
  return ensureContext();
}

/// Draws what the director would draw this frame (the running scene, or the outgoing one
/// during the first half of a fade) with renderer.
inline void drawFrame(engine::Renderer& renderer) {
  engine::Director& director = engine::Director::instance();
  renderer.beginFrame();
  if (director.fadingOutScene() && director.transitionProgress() < 0.5f)
    director.fadingOutScene()->visit(renderer, engine::AffineTransform::identity());
  else if (director.runningScene())
    director.runningScene()->visit(renderer, engine::AffineTransform::identity());
  renderer.endFrame();
}

/// The frame drawn by a new gles renderer on the context's default framebuffer, at the
/// director's frame size.
inline engine::Image glesFrame() {
  auto renderer = engine::GlesRenderer::createForScreen();
  if (!renderer) return {};
  drawFrame(*renderer);
  return renderer->captureFrame();
}

/// The frame drawn by a new software renderer of the director's frame size.
inline engine::Image softwareFrame() {
  const engine::Size frame = engine::Director::instance().frameSize();
  auto renderer = engine::SdlRenderer::createOffscreen(static_cast<int>(frame.width),
                                                       static_cast<int>(frame.height));
  if (!renderer) return {};
  drawFrame(*renderer);
  return renderer->captureFrame();
}

/// How two frames of one size differ, channel by channel (alpha included). Rasterisers
/// may put an edge a pixel apart, and smoothing and nearest texels differ along edges, so
/// a pixel is far off only when no pixel around the same place in the other frame (3 x 3)
/// comes within kFar of it.
struct FrameDifference {
  bool sameSize = false;
  double meanDifference = 0;  ///< mean over every channel of every pixel, 0..255
  double farPixels = 0;       ///< share of pixels far off
  int worst = 0;              ///< the largest difference of a pixel's channel from around it
  static constexpr int kFar = 48;
};

inline FrameDifference differenceOf(const engine::Image& a, const engine::Image& b) {
  FrameDifference d;
  d.sameSize = !a.empty() && a.width == b.width && a.height == b.height &&
               a.rgba.size() == b.rgba.size();
  if (!d.sameSize) return d;
  auto channelsApart = [&](size_t i, size_t j) {
    int apart = 0;
    for (size_t c = 0; c < 4; ++c) apart = std::max(apart, std::abs(int(a.rgba[i + c]) - int(b.rgba[j + c])));
    return apart;
  };
  std::uint64_t total = 0, far = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) total += static_cast<std::uint64_t>(std::abs(int(a.rgba[i]) - int(b.rgba[i])));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4;
      int nearest = 256;
      for (int dy = -1; dy <= 1 && nearest > 0; ++dy)
        for (int dx = -1; dx <= 1 && nearest > 0; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= a.width || v >= a.height) continue;
          const size_t j = (static_cast<size_t>(v) * static_cast<size_t>(a.width) + static_cast<size_t>(u)) * 4;
          nearest = std::min(nearest, channelsApart(i, j));
        }
      d.worst = std::max(d.worst, nearest);
      far += nearest > FrameDifference::kFar;
    }
  const double pixels = static_cast<double>(a.rgba.size() / 4);
  d.meanDifference = static_cast<double>(total) / static_cast<double>(a.rgba.size());
  d.farPixels = static_cast<double>(far) / pixels;
  return d;
}

inline std::ostream& operator<<(std::ostream& os, const FrameDifference& d) {
  return os << "mean difference " << d.meanDifference << ", " << d.farPixels * 100
            << " % of pixels more than " << FrameDifference::kFar << " apart, worst " << d.worst;
}

/// The pixel at (x, y) from the top left, as text.
inline std::string show(engine::Color4B c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

/// A half-transparent red square from (x0, y0) to (x1, y1) outlined in green (and its corners
/// as points when asked), drawn through the primitive program in toWorld, as a debug view
/// draws from its layer's drawing hook.
inline void drawDebugSquare(const engine::AffineTransform& toWorld, float x0, float y0, float x1, float y1,
                            bool cornerPoints = false) {
  engine::PrimitiveDrawing& gl = engine::PrimitiveDrawing::instance();
  gl.pushMatrix(toWorld);
  engine::ShaderProgram* p = gl.shaderCache().programForKey(engine::ShaderCache::kPositionUColor);
  p->use();
  p->setUniformsForBuiltins();
  const int colour = p->uniformLocation(engine::ShaderCache::kColorUniform);
  const float square[] = {x0, y0, x1, y0, x1, y1, x0, y1};
  gl.vertexAttribPointer(engine::PrimitiveDrawing::kPositionAttribute, 2, square, 4);
  p->setUniform4f(colour, 1, 0, 0, 0.5f);
  gl.drawArrays(engine::PrimitiveMode::TriangleFan, 0, 4);
  p->setUniform4f(colour, 0, 1, 0, 1);
  gl.drawArrays(engine::PrimitiveMode::LineLoop, 0, 4);
  if (cornerPoints) gl.drawArrays(engine::PrimitiveMode::Points, 0, 4);
  gl.popMatrix();
}

}  // namespace gles_test
