/*
 * Turns a texture's file bytes into a 32-bit surface and measures its alpha. pictureOf looks in
 * the texture's backend slot first and only on a miss goes through decodePicture, which reads,
 * decodes and converts the bytes, then has scanAlpha fill in opaque and shown. A failed decode is
 * stored as well, with a null surface, so it is not tried again while the slot keeps it.
 */
#include "engine/backend/sdl/sdl_picture.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>

#include "engine/node/texture.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

// Whether every pixel of the picture is opaque, and the part holding its not wholly clear
// ones (the whole picture when it cannot be read).
void scanAlpha(SdlPicture& picture) {
  SDL_Surface* surface = picture.surface;
  // These cautious values stand if the lock fails: blended, with nothing left out.
  picture.opaque = false;
  picture.shown = {0, 0, surface->w, surface->h};
  if (SDL_LockSurface(surface) != 0) return;
  const Uint32 mask = surface->format->Amask;
  bool opaque = true;
  int minX = surface->w, minY = surface->h, maxX = -1, maxY = -1;
  for (int y = 0; y < surface->h; ++y) {
    // Rows are stepped in bytes by pitch, which may exceed w * 4; reading Uint32 relies on the
    // 32-bit kPictureFormat.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const Uint32 alpha = row[x] & mask;
      if (alpha != mask) opaque = false;
      if (alpha != 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        // Rows are visited in ascending order, so the latest hit is the maximum.
        maxY = y;
      }
    }
  }
  SDL_UnlockSurface(surface);
  picture.opaque = opaque;
  // maxX is still -1 when every pixel is clear. The bounds are inclusive, hence the + 1: columns 2
  // to 5 and rows 1 to 3 give {2, 1, 4, 3}.
  picture.shown =
      maxX < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

std::shared_ptr<SdlPicture> decodePicture(const Texture& texture) {
  auto picture = std::make_shared<SdlPicture>();
  FileSystem& files = Director::instance().fileSystem();
  const std::string& name = texture.fileName();
  auto bytes = files.readBytes(name);
  if (!bytes) {
    // Declared in memory without a file: a white picture, so the node's colour shows.
    picture->surface = blankSurface(1, 1);
    if (picture->surface) {
      SDL_FillRect(picture->surface, nullptr,
                   SDL_MapRGBA(picture->surface->format, 255, 255, 255, 255));
      picture->shown = {0, 0, 1, 1};
    }
    picture->opaque = true;
    return picture;
  }
  SDL_Surface* loaded = nullptr;
  // SDL_RWFromConstMem takes an int size; it reads bytes in place, and the 1 makes IMG_Load_RW
  // close rw even on failure.
  if (bytes->size() <= static_cast<size_t>(INT_MAX)) {
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())))
      loaded = IMG_Load_RW(rw, 1);
  }
  if (loaded) {
    picture->surface = SDL_ConvertSurfaceFormat(loaded, kPictureFormat, 0);
    SDL_FreeSurface(loaded);
  }
  if (!picture->surface) {
    files.logOnce("renderer: cannot decode picture \"" + name + "\" (" + IMG_GetError() +
                  "); drawn as a placeholder");
    return picture;
  }
  scanAlpha(*picture);
  return picture;
}

}  // namespace

SdlPicture::~SdlPicture() {
  if (surface) SDL_FreeSurface(surface);
}

std::shared_ptr<SdlPicture> pictureOf(Texture& texture) {
  // The cast is unchecked, so the slot must hold nothing but an SdlPicture.
  auto picture = std::static_pointer_cast<SdlPicture>(texture.backendData());
  if (!picture) {
    picture = decodePicture(texture);
    texture.setBackendData(picture);
  }
  return picture;
}

SDL_Surface* blankSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPictureFormat);
}

}  // namespace engine
