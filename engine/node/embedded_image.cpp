/*
 * Turns base64 text into PNG bytes and reads the picture's size from the header, without decoding
 * any pixels. The decoded bytes are used directly if they carry the PNG signature and are
 * otherwise inflated as gzip or zlib data. Both routes are held to maxBytes and meet at the same
 * header checks. A failing step fills in problem and yields nullopt.
 */
#include "engine/node/embedded_image.h"

#include <zlib.h>

#include <algorithm>

#include "engine/node/texture.h"

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Accepts the standard and the URL alphabet alike, so '+' and '-' both give 62. Anything else
// gives -1.
int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// Whitespace is skipped and padding may be left out, but a digit after '=' is an error.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text, std::string& problem) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int count = 0;
  bool padding = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int d = base64Digit(c);
    if (d < 0 || padding) {
      problem = "not base64";
      return std::nullopt;
    }
    // Four digits of 6 bits make three bytes: "TWFu" gives 19, 22, 5, 46 and so 77, 97, 110, which
    // is "Man".
    bits = bits << 6 | static_cast<std::uint32_t>(d);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A single leftover digit has 6 bits, too few for a byte.
  if (count == 1) {
    problem = "truncated base64";
    return std::nullopt;
  }
  // Two digits hold 12 bits, of which the low 4 are filler: "TQ" gives 1232, and 1232 >> 4 is 77.
  // Three digits hold 18 bits with 2 of filler.
  if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
  if (count == 3) {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> inflateBounded(const std::vector<std::uint8_t>& in,
                                                        size_t maxBytes, std::string& problem) {
  z_stream z{};
  // 15 + 32: the largest window, and detect a gzip or a zlib header.
  if (inflateInit2(&z, 15 + 32) != Z_OK) {
    problem = "cannot start zlib";
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  std::uint8_t chunk[16384];
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  int rc = Z_OK;
  bool failed = false;
  while (rc != Z_STREAM_END && !failed) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR means no progress was possible: the input ran out before the stream's end.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      problem = rc == Z_BUF_ERROR ? "truncated compressed data" : "corrupt compressed data";
      failed = true;
      break;
    }
    const size_t produced = sizeof chunk - z.avail_out;
    // Checked before the append, so out never exceeds maxBytes and a small input that expands
    // hugely is stopped within one chunk of the limit.
    if (out.size() + produced > maxBytes) {
      problem = "picture larger than " + std::to_string(maxBytes) + " bytes";
      failed = true;
      break;
    }
    out.insert(out.end(), chunk, chunk + produced);
  }
  // The loop breaks on failure instead of returning, so zlib's state is released on both paths.
  inflateEnd(&z);
  if (failed) return std::nullopt;
  return out;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
  // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
  // fit a signed int. The bytes 0, 0, 1, 0 give 256.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

bool isPng(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= sizeof kPngSignature &&
         std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

}  // namespace

std::optional<EmbeddedImage> decodeEmbeddedImage(std::string_view base64, size_t maxBytes,
                                                  std::string& problem) {
  // Base64 grows data by a third; anything longer cannot fit once decoded.
  if (base64.size() / 4 * 3 > maxBytes * 2 + 64) {
    problem = "embedded data too long";
    return std::nullopt;
  }
  auto raw = decodeBase64(base64, problem);
  if (!raw) return std::nullopt;
  std::vector<std::uint8_t> png;
  if (isPng(*raw)) {
    if (raw->size() > maxBytes) {
      problem = "picture larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
    png = std::move(*raw);
  } else {
    auto inflated = inflateBounded(*raw, maxBytes, problem);
    if (!inflated) return std::nullopt;
    png = std::move(*inflated);
  }
  // Signature, then the header chunk's length and type, then width and height.
  if (!isPng(png) || png.size() < 24 || std::string_view(reinterpret_cast<const char*>(&png[12]), 4) != "IHDR") {
    problem = "not a PNG picture";
    return std::nullopt;
  }
  const std::uint32_t w = bigEndian32(&png[16]);
  const std::uint32_t h = bigEndian32(&png[20]);
  // PNG allows sides from 1 to 2^31 - 1.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
    problem = "invalid PNG size";
    return std::nullopt;
  }
  constexpr std::uint32_t kMaxSide = Texture::kMaxSide;
  if (w > kMaxSide || h > kMaxSide) {
    problem = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
              std::to_string(kMaxSide) + " per side";
    return std::nullopt;
  }
  EmbeddedImage image;
  image.size = {static_cast<float>(w), static_cast<float>(h)};
  image.png = std::move(png);
  return image;
}

}  // namespace engine
