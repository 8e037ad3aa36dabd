/*
 * Turns picture names into shared textures, judging each PNG by its first 33 bytes. A request goes
 * to the cache first, then to the sizes declared in memory, and last to the file, whose header is
 * checked and measured; a failure there ends in a logged placeholder instead of an error for the
 * caller. Live textures and declared sizes sit in separate maps, so clearing the first leaves
 * declared pictures resolvable without a file.
 */
#include "engine/services/texture_cache.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "engine/base/log.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the first chunk: length, type, 13 bytes of data, CRC.
constexpr size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;

// PNG stores integers with the highest byte first, so 00 00 04 00 reads as 1024 on any host. Each
// byte is widened before its shift, which keeps a high top byte out of the sign bit of int.
std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

// The picture size from the IHDR chunk, or the reason it cannot be read.
struct PngHeader {
  Size size;
  std::string problem;
};

PngHeader readPngHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kPngSignature ||
      !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
    return {{}, "is not a PNG picture"};
  // Past this check every fixed offset used below, up to byte 32, lies inside the buffer.
  if (bytes.size() < kHeaderEnd) return {{}, "has a truncated PNG header"};
  // Offsets from chunk: length at 0, type at 4, data at 8 (width, then height), CRC at 21.
  const std::uint8_t* chunk = bytes.data() + 8;
  const std::string_view type(reinterpret_cast<const char*>(chunk + 4), 4);
  if (bigEndian32(chunk) != 13 || type != "IHDR") return {{}, "has no PNG header chunk"};
  // The CRC covers the type and the data, 17 bytes, but not the length field before them.
  const uLong crc = crc32(0L, chunk + 4, 4 + 13);
  if (crc != bigEndian32(chunk + 4 + 4 + 13)) return {{}, "has a corrupt PNG header"};
  const std::uint32_t width = bigEndian32(chunk + 8);
  const std::uint32_t height = bigEndian32(chunk + 12);
  // PNG allows 1 .. 2^31 - 1 on each axis.
  if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
    return {{}, "has an invalid PNG size"};
  constexpr std::uint32_t kMaxSide = Texture::kMaxSide;
  if (width > kMaxSide || height > kMaxSide)
    return {{}, "is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels, more than " + std::to_string(kMaxSide) + " per side"};
  return {{static_cast<float>(width), static_cast<float>(height)}, {}};
}

void reportPlaceholder(const std::string& name, const std::string& problem) {
  char line[64];
  std::snprintf(line, sizeof line, "; using a %g x %g placeholder",
                TextureCache::kPlaceholderSize.width, TextureCache::kPlaceholderSize.height);
  Director::instance().fileSystem().logOnce("texture cache: picture \"" + name + "\" " + problem +
                                            line);
}

}  // namespace

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

TextureCache::Loaded TextureCache::load(const std::string& name) const {
  // A declared size wins over a file of the same name and counts as a real picture, not a
  // placeholder.
  if (auto it = registered_.find(name); it != registered_.end()) return {it->second, false};
  if (name.empty()) {
    reportPlaceholder(name, "has an empty name");
    return {kPlaceholderSize, true};
  }
  const auto bytes = Director::instance().fileSystem().readBytes(name);
  if (!bytes) {
    reportPlaceholder(name, "not found");
    return {kPlaceholderSize, true};
  }
  const PngHeader header = readPngHeader(*bytes);
  if (!header.problem.empty()) {
    reportPlaceholder(name, header.problem);
    return {kPlaceholderSize, true};
  }
  return {header.size, false};
}

RefPtr<Texture> TextureCache::addImage(const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  const Loaded loaded = load(name);
  RefPtr<Texture> texture = Texture::create(name, loaded.size, loaded.placeholder);
  // Placeholders are cached too, so a missing picture is not looked for again until removeAll() or
  // reloadAll().
  textures_.emplace(name, texture);
  return texture;
}

RefPtr<Texture> TextureCache::registerImage(const std::string& name, Size size) {
  // The negated form also rejects NaN.
  if (!(size.width > 0 && size.height > 0) || !std::isfinite(size.width) ||
      !std::isfinite(size.height)) {
    log("texture cache: cannot register \"%s\" with size %g x %g; sizes must be positive",
        name.c_str(), size.width, size.height);
    return nullptr;
  }
  // The size must be stored before addImage() runs, since load() finds it here; otherwise it would
  // go looking for a file.
  registered_.insert_or_assign(name, size);
  if (auto it = textures_.find(name); it != textures_.end()) {
    it->second->reload(size, false);
    return it->second;
  }
  return addImage(name);
}

Texture* TextureCache::textureForKey(const std::string& name) const {
  auto it = textures_.find(name);
  // The pointer is borrowed: a caller that keeps it past removeAll() needs a RefPtr of its own.
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAll() { textures_.clear(); }

void TextureCache::reloadAll() {
  for (auto& [name, texture] : textures_) {
    // The flag is worked out afresh, so a placeholder whose file has since appeared becomes a real
    // picture, and the reverse.
    const Loaded loaded = load(name);
    texture->reload(loaded.size, loaded.placeholder);
  }
}

}  // namespace engine
