/*
 * Makes the GL textures and buffers on first request and keeps them for reuse within one context.
 * Pictures are cached by the address of their Texture together with a weak hold on the decoded
 * picture, text by font file, size and string; both kinds go through the same upload. beginPass()
 * advances the pass count by which text ages and drops stale entries, so it belongs before the
 * lookups of a pass. Everything here needs the owning context current, except contextLost(), which
 * only forgets names, and release(), which deletes first, must run while that context still lives.
 */
#include "engine/backend/gles/gles_resources.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/backend/sdl/sdl_picture.h"
#include "engine/node/texture.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

void logOnce(const std::string& line) { Director::instance().fileSystem().logOnce(line); }

// A texture of surface's pixels (kPictureFormat), smoothed when scaled; 0 when it cannot.
GLuint upload(SDL_Surface* surface) {
  // Rows are packed without padding, four bytes a pixel: a 100 x 50 surface takes 20000 bytes with
  // a pitch of 400. RGBA32 means the byte order R, G, B, A on any endianness, which is what
  // GL_RGBA with GL_UNSIGNED_BYTE reads.
  std::vector<std::uint8_t> rgba(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4);
  bool converted = false;
  if (SDL_LockSurface(surface) == 0) {
    converted = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                  surface->pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                  surface->w * 4) == 0;
    SDL_UnlockSurface(surface);
  }
  if (!converted) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The default minifying filter expects mipmaps, and without them the texture would be incomplete
  // and sample as black. Clamping is likewise required by ES 2 for sides that are not powers of
  // two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Errors left by earlier calls are drained first, so that the check after glTexImage2D speaks
  // for this upload alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &texture);
    return 0;
  }
  return texture;
}

}  // namespace

GlesResources& GlesResources::instance() {
  static GlesResources resources;
  return resources;
}

GlesResources::GlesResources() = default;

// The process is ending: its context may be gone already, so nothing is deleted.
GlesResources::~GlesResources() = default;

// Falls back to a private service when the director's is of another type; that one is made once
// and outlives a lost context, since it holds no GL names of this class.
SdlFonts& GlesResources::fonts() {
  // Text is set by the service that measured it, so the two agree.
  if (auto* service = dynamic_cast<SdlFonts*>(&Director::instance().fonts())) return *service;
  if (!ownFonts_) ownFonts_ = std::make_unique<SdlFonts>();
  return *ownFonts_;
}

// Asked of GL once per context; contextLost() zeroes the stored value because the next context may
// have another limit.
int GlesResources::maxTextureSide() {
  if (maxSide_ <= 0) {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // Every GL ES 2 device takes 64; a context that answers nothing is not drawn with anyway.
    maxSide_ = side > 0 ? side : 64;
  }
  return maxSide_;
}

// Returns an empty Drawable for a placeholder, a missing surface, an oversized picture or a failed
// upload. A cache miss leaves the new texture bound to unit 0, while a hit binds nothing, so
// callers must bind what they draw with.
GlesResources::Drawable GlesResources::textureFor(Texture& texture) {
  if (texture.isPlaceholder()) return {};
  std::shared_ptr<SdlPicture> picture = pictureOf(texture);
  if (!picture->surface) return {};
  // This inserts an empty entry when there is none, so each failure below erases it again; the
  // next call then retries from the start.
  PictureEntry& entry = pictures_[&texture];
  // A texture reloaded by the cache, or a new one at a dead one's address, has another
  // picture: upload it again.
  if (entry.drawable.texture != 0 && entry.picture.lock() == picture) return entry.drawable;
  if (entry.drawable.texture != 0) glDeleteTextures(1, &entry.drawable.texture);
  entry = {};
  SDL_Surface* surface = picture->surface;
  const int side = maxTextureSide();
  if (surface->w > side || surface->h > side) {
    logOnce("gles: \"" + texture.fileName() + "\" is " + std::to_string(surface->w) + " x " +
            std::to_string(surface->h) + " pixels, more than the GPU's " + std::to_string(side) +
            "; drawn as a placeholder");
    pictures_.erase(&texture);
    return {};
  }
  const GLuint id = upload(surface);
  if (id == 0) {
    logOnce("gles: cannot make a texture of \"" + texture.fileName() + "\"");
    pictures_.erase(&texture);
    return {};
  }
  entry.picture = picture;
  entry.drawable = {id, surface->w, surface->h};
  return entry.drawable;
}

// The result points into texts_, so it must not be kept across beginPass(), contextLost() or
// release(). Null means there is nothing to draw.
const GlesResources::Drawable* GlesResources::text(const std::string& fontFile, int points,
                                                   const std::string& text) {
  auto key = std::make_tuple(fontFile, points, text);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = passes_;
    return it->second.drawable.texture ? &it->second.drawable : nullptr;
  }
  TextEntry entry;
  entry.lastUsed = passes_;
  if (SDL_Surface* page = fonts().render(fontFile, points, text)) {
    if (page->w <= maxTextureSide() && page->h <= maxTextureSide()) {
      const GLuint id = upload(page);
      if (id != 0) entry.drawable = {id, page->w, page->h};
    }
    if (entry.drawable.texture == 0)
      logOnce("gles: cannot make a texture of a " + std::to_string(page->w) + " x " +
              std::to_string(page->h) + " text");
    SDL_FreeSurface(page);
  }
  // Failures are stored too, with texture 0, so the same text is not rendered again on each call;
  // it is retried only after its entry has aged out or the context was replaced.
  auto& stored = texts_.emplace(std::move(key), entry).first->second;
  return stored.drawable.texture ? &stored.drawable : nullptr;
}

// Sampling this single texel gives 1 in each channel, so a colour multiplied by it comes out
// unchanged.
GLuint GlesResources::whiteTexture() {
  if (white_ != 0) return white_;
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  return white_;
}

// Only the name is made here; binding it and giving it storage are left to the caller.
GLuint GlesResources::vertexBuffer() {
  if (vertices_ == 0) glGenBuffers(1, &vertices_);
  return vertices_;
}

// The index pattern never changes, so it is filled once for kMaxQuads quads. The buffer is bound
// only on the call that makes it; later calls just return the name.
GLuint GlesResources::quadIndexBuffer() {
  if (indices_ != 0) return indices_;
  std::vector<GLushort> indices;
  indices.reserve(static_cast<size_t>(kMaxQuads) * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    // Four corners per quad, split into two triangles along the 0-2 diagonal: quad 2 has base 8
    // and gives 8, 9, 10 and 8, 10, 11. Indices are 16 bits wide, so kMaxQuads must not exceed
    // 16384, whose last corner is 65535.
    const auto base = static_cast<GLushort>(q * 4);
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<GLushort>(base + i));
  }
  glGenBuffers(1, &indices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  return indices_;
}

void GlesResources::beginPass() {
  ++passes_;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    // The cache holds pictures weakly, so a texture goes here once nobody else keeps its picture.
    // The Texture pointer used as key may dangle by then and is never dereferenced.
    if (it->second.picture.expired()) {
      glDeleteTextures(1, &it->second.drawable.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    // Text last used in pass 10 stays through pass 10 + kTextKeepPasses and is deleted at the
    // start of the one after.
    if (it->second.lastUsed + kTextKeepPasses < passes_) {
      if (it->second.drawable.texture) glDeleteTextures(1, &it->second.drawable.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// The old names died with their context, and the new one may hand out the same numbers, so
// deleting them here could destroy fresh objects. They are only forgotten, and the getters make
// new ones on demand.
void GlesResources::contextLost() {
  shaders_.forget();
  pictures_.clear();
  texts_.clear();
  white_ = vertices_ = indices_ = 0;
  maxSide_ = 0;
  ++generation_;
}

void GlesResources::release() {
  shaders_.clear();
  for (auto& [texture, entry] : pictures_) glDeleteTextures(1, &entry.drawable.texture);
  for (auto& [key, entry] : texts_)
    if (entry.drawable.texture) glDeleteTextures(1, &entry.drawable.texture);
  if (white_) glDeleteTextures(1, &white_);
  if (vertices_) glDeleteBuffers(1, &vertices_);
  if (indices_) glDeleteBuffers(1, &indices_);
  // With the objects deleted, the same reset clears the names, so a later request starts afresh
  // instead of returning a dead one.
  contextLost();
}

}  // namespace engine
