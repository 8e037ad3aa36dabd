#pragma once
// Render textures drawn by the gles backend: each is a framebuffer with an RGBA texture,
// read back for saving and for pixel tests. Main (GL) thread only.

#include <memory>

#include "engine/node/render_texture.h"

namespace engine {

/// A render texture target of width x height pixels (1 .. RenderTexture::kMaxSide), made
/// in the current context and transparent at first. When the context is lost, the next
/// drawing starts from a transparent target again (logged): what it held went with the
/// context. Null (logged) when the GPU cannot make it.
std::unique_ptr<RenderTarget> makeGlesRenderTarget(int width, int height);

/// Makes render textures draw with the gles backend (RenderTexture::setTargetFactory).
void installGlesRenderTextures();

}  // namespace engine
