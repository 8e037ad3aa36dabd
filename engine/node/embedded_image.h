#pragma once
// Pictures embedded in asset files as base64 text of a gzip- or zlib-compressed PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

struct EmbeddedImage {
  std::vector<std::uint8_t> png;  // the PNG file's bytes
  Size size;                      // from its header, pixels
};

/// Decodes base64 text (blanks and line breaks allowed) into the PNG it holds: compressed
/// with gzip or zlib, or stored plain. Output larger than maxBytes, or a picture wider or
/// taller than Texture::kMaxSide, is refused. On failure gives nullopt and says why in
/// problem.
std::optional<EmbeddedImage> decodeEmbeddedImage(std::string_view base64, size_t maxBytes,
                                                  std::string& problem);

}  // namespace engine
