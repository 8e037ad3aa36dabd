/*
 * Makes offscreen drawing targets, each a texture wrapped in a framebuffer with a renderer of its
 * own. The factory checks size and context, make() builds the GL objects and clears them, then
 * begin() and end() bracket each drawing and pixels() reads the result back. A target remembers
 * the resource generation it was built in; a different current generation means its GL names
 * belong to a lost context, so they are neither deleted nor read.
 */
#include "engine/backend/gles/gles_render_target.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>

#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/gles/gles_resources.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// A framebuffer drawing into an RGBA texture; made in the current context.
class GlesRenderTarget : public RenderTarget {
 public:
  GlesRenderTarget(int width, int height) : width_(width), height_(height) {}

  ~GlesRenderTarget() override {
    // Names of a lost context are gone with it.
    if (generation_ == GlesResources::instance().generation()) destroy();
  }

  GlesRenderTarget(const GlesRenderTarget&) = delete;
  GlesRenderTarget& operator=(const GlesRenderTarget&) = delete;

  /// Makes the framebuffer, transparent; false (logged) when the GPU cannot.
  bool make() {
    // begin() calls this again after a context loss, so the names are zeroed without being
    // deleted: in the new context the same numbers may belong to other objects.
    generation_ = GlesResources::instance().generation();
    framebuffer_ = texture_ = 0;
    // A target can be made while something else is being drawn, so the bindings found here are put
    // back below, on failure too.
    GLint boundFramebuffer = 0, boundTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL ES 2 samples textures whose sides are not powers of two only with clamped edges and no
    // mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A null pointer reserves storage with undefined contents, which is why make() ends with a
    // clearing pass.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (!complete) {
      log("gles: cannot make a %d x %d render target", width_, height_);
      destroy();
      return false;
    }
    renderer_ = GlesRenderer::createForFramebuffer(framebuffer_, width_, height_);
    if (!renderer_) {
      destroy();
      return false;
    }
    renderer_->setClearColor({0, 0, 0, 0});
    renderer_->beginDrawing(true);
    renderer_->endDrawing();
    return true;
  }

  Renderer& begin() override {
    // make() records the new generation even when it fails, so a failed rebuild is not tried again
    // until the next loss; until then drawing goes to nothing_.
    if (generation_ != GlesResources::instance().generation()) {
      log("gles: the GL context was lost; a %d x %d render target starts empty again", width_,
          height_);
      renderer_.reset();
      make();
    }
    if (!renderer_) return nothing_;
    // No clearing here, so each drawing adds to what the target already holds.
    renderer_->beginDrawing(false);
    return *renderer_;
  }

  void end() override {
    if (renderer_) renderer_->endDrawing();
  }

  Image pixels() const override {
    if (!renderer_ || generation_ != GlesResources::instance().generation()) {
      // What it held went with the context: as transparent as a new target.
      Image empty;
      empty.width = width_;
      empty.height = height_;
      // Four zero bytes a pixel: 2 x 3 pixels give 24 bytes.
      empty.rgba.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
      return empty;
    }
    return renderer_->captureFrame();
  }

 private:
  void destroy() {
    renderer_.reset();
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    // Zeroed names let the destructor call this again after make() has already cleaned up.
    framebuffer_ = texture_ = 0;
  }

  int width_, height_;
  GLuint framebuffer_ = 0, texture_ = 0;
  std::uint64_t generation_ = 0;
  std::unique_ptr<GlesRenderer> renderer_;
  Renderer nothing_;  // draws nothing, for a target the GPU could not make again
};

}  // namespace

std::unique_ptr<RenderTarget> makeGlesRenderTarget(int width, int height) {
  if (width < 1 || height < 1 || width > RenderTexture::kMaxSide || height > RenderTexture::kMaxSide) {
    log("gles: cannot make a %d x %d render target", width, height);
    return nullptr;
  }
  if (!hasCurrentGlesContext()) {
    log("gles: no GL context is current; no render target can be made");
    return nullptr;
  }
  auto target = std::make_unique<GlesRenderTarget>(width, height);
  if (!target->make()) return nullptr;
  return target;
}

void installGlesRenderTextures() { RenderTexture::setTargetFactory(makeGlesRenderTarget); }

}  // namespace engine
