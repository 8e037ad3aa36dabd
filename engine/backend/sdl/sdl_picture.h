#pragma once
// Pictures decoded for drawing, shared by every drawing backend: a texture's pixels are
// decoded once (SDL2_image on SDL surfaces, no video subsystem needed), from its bytes read
// through the director's file system, and kept in the texture's backend slot; each renderer
// makes its own GPU or SDL texture from them. A texture the cache reloads drops its
// picture, so the next use decodes it again. Main thread only.

#include <SDL.h>

#include <memory>

namespace engine {

class Texture;

/// The surfaces' pixel format (ARGB8888: bytes B, G, R, A on a little-endian machine).
inline constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

/// A decoded picture; owns its surface.
struct SdlPicture {
  SDL_Surface* surface = nullptr;  // kPictureFormat; null when the picture cannot be decoded
  bool opaque = false;             // every pixel has alpha 255
  SDL_Rect shown{};                // holds every pixel that is not wholly clear
  SdlPicture() = default;
  SdlPicture(const SdlPicture&) = delete;
  SdlPicture& operator=(const SdlPicture&) = delete;
  ~SdlPicture();
};

/// The decoded picture of texture, decoding it and attaching it to the texture's backend
/// slot on first use; never null (its surface is null when the bytes cannot be decoded,
/// logged once per name). A texture declared in memory without any file is one white pixel,
/// so a node's colour shows. A placeholder texture is decoded like any other; callers draw
/// placeholders themselves.
std::shared_ptr<SdlPicture> pictureOf(Texture& texture);

/// A transparent w x h surface of kPictureFormat, or null (SDL's error set).
SDL_Surface* blankSurface(int w, int h);

}  // namespace engine
