/*
 * Decodes picture files through SDL_image into tightly packed RGBA rows, and builds test pictures
 * pixel by pixel before encoding them as PNG.
 */
#include "support/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

namespace engine::test {

Image readPngFile(const std::string& path) {
  Image image;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return image;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return image;
  image.width = rgba->w;
  image.height = rgba->h;
  for (int y = 0; y < rgba->h; ++y) {
    // pitch is a row's length in bytes and may include padding, so rows are found by pitch while
    // only w * 4 bytes are copied.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    image.rgba.insert(image.rgba.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return image;
}

std::vector<std::uint8_t> pngOf(int w, int h, const std::function<Color4B(int x, int y)>& colour) {
  Image image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color4B c = colour(x, y);
      // Appending row by row gives the same top-to-bottom order that readPngFile() produces.
      image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
    }
  return encodePng(image);
}

std::vector<std::uint8_t> solidPng(Color4B colour, int side) {
  return pngOf(side, side, [colour](int, int) { return colour; });
}

}  // namespace engine::test
