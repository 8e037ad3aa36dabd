/*
 * Draws nodes into an off-screen target and writes its pixels out as a PNG. The target is made by
 * the installed factory only when begin() or saveToFile() first needs it. Between begin() and
 * end(), drawing_ holds the target's renderer, which visitInto() hands to nodes; it doubles as the
 * flag that makes a nested begin() or a clear() be refused. Saving passes the pixels through
 * encodePng(), which compresses the rows with zlib and wraps them in chunks for the file system to
 * write.
 */
#include "engine/node/render_texture.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/node/renderer.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {

namespace {

// One factory is shared by all render textures; as a function-local static it is constructed on
// first use, whatever the start-up order.
RenderTargetFactory& targetFactory() {
  static RenderTargetFactory factory;
  return factory;
}

// PNG stores integers with the highest byte first: 300 becomes 0, 0, 1, 44.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void putChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, without type or CRC, so IEND is written with length 0.
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // An index rather than a pointer, since the inserts below may move the buffer.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data.
  uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

int clampSide(int side, const char* which) {
  if (side >= 1 && side <= RenderTexture::kMaxSide) return side;
  const int clamped = std::clamp(side, 1, RenderTexture::kMaxSide);
  log("render texture: %s %d is out of range; using %d", which, side, clamped);
  return clamped;
}

}  // namespace

// Image ----------------------------------------------------------------------------------

Color4B Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Four bytes a pixel: in a picture 4 wide, x 1, y 2 starts at byte (2 * 4 + 1) * 4 = 36.
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  // Covers an image whose data is shorter than its declared size, which nothing in the struct
  // prevents.
  if (at + 3 >= rgba.size()) return {0, 0, 0, 0};
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

std::vector<std::uint8_t> encodePng(const Image& image) {
  // A negative width counts as 0 here, as converting it to size_t would give a huge row.
  const size_t row = static_cast<size_t>(std::max(image.width, 0)) * 4;
  if (image.empty() || image.rgba.size() != row * static_cast<size_t>(image.height)) {
    log("png: cannot encode a %d x %d picture from %zu bytes", image.width, image.height,
        image.rgba.size());
    return {};
  }
  // Each row starts with its filter type; 0 keeps the bytes as they are.
  std::vector<std::uint8_t> raw;
  // One extra byte a row for the filter type: a 2 x 3 picture takes (8 + 1) * 3 = 27 bytes.
  raw.reserve((row + 1) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    const auto start =
        image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y));
    raw.insert(raw.end(), start, start + static_cast<std::ptrdiff_t>(row));
  }
  // compressBound() gives the worst-case size. compress2() reads packedSize as the room available
  // and replaces it with the length written, to which the buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK) {
    log("png: cannot compress a %d x %d picture", image.width, image.height);
    return {};
  }
  packed.resize(packedSize);

  std::vector<std::uint8_t> header;
  putBigEndian32(header, static_cast<std::uint32_t>(image.width));
  putBigEndian32(header, static_cast<std::uint32_t>(image.height));
  // 8 bits per channel, colour type 6 (RGBA), deflate, no filter set, no interlace.
  header.insert(header.end(), {8, 6, 0, 0, 0});

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // IHDR has to come first and IEND last for the file to be a valid PNG.
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", {});
  return png;
}

// RenderTexture --------------------------------------------------------------------------

RenderTexture::RenderTexture() { setAnchorPoint({0.5f, 0.5f}); }

RenderTexture::~RenderTexture() = default;

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
  return createNode<RenderTexture>(width, height);
}

void RenderTexture::setTargetFactory(RenderTargetFactory factory) {
  targetFactory() = std::move(factory);
}

bool RenderTexture::hasTargetFactory() { return static_cast<bool>(targetFactory()); }

bool RenderTexture::init(int width, int height) {
  width_ = clampSide(width, "width");
  height_ = clampSide(height, "height");
  // Uses the clamped sides, so the content size agrees with the target made later.
  setContentSize({static_cast<float>(width_), static_cast<float>(height_)});
  return true;
}

bool RenderTexture::ensureTarget() {
  // An existing target is kept, so a newly set factory reaches this texture only after clear() or
  // if it has no target yet.
  if (target_) return true;
  if (!hasTargetFactory()) {
    Director::instance().fileSystem().logOnce(
        "render texture: no drawing backend is installed; nothing is drawn or saved");
    return false;
  }
  target_ = targetFactory()(width_, height_);
  if (!target_) log("render texture: the backend cannot make a %d x %d target", width_, height_);
  return target_ != nullptr;
}

void RenderTexture::begin() {
  if (drawing_) {
    log("render texture: begin() while already drawing; ignored");
    return;
  }
  // On failure drawing_ stays null, so the visitInto() calls that follow are logged and ignored
  // and end() does nothing.
  if (!ensureTarget()) return;
  drawing_ = &target_->begin();
}

void RenderTexture::visitInto(Node& node) {
  if (!drawing_) {
    log("render texture: visitInto() outside begin() and end(); ignored");
    return;
  }
  const Node* parent = node.parent();
  // The parent's world transform is passed because visiting starts at this node, without its
  // ancestors; a node without a parent starts from identity.
  node.visit(*drawing_, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
}

void RenderTexture::end() {
  if (!drawing_) return;
  drawing_ = nullptr;
  target_->end();
}

void RenderTexture::clear() {
  // drawing_ refers to a renderer obtained from the target, so destroying the target now could
  // leave it dangling.
  if (drawing_) {
    log("render texture: clear() while drawing; ignored");
    return;
  }
  // The next begin() makes a fresh target, which starts transparent.
  target_.reset();
}

// Without a target the result is a 0 x 0 image, for which empty() is true.
Image RenderTexture::image() const { return target_ ? target_->pixels() : Image{}; }

bool RenderTexture::saveToFile(const std::string& name) {
  if (name.empty()) {
    log("render texture: cannot save under an empty name");
    return false;
  }
  // Checked apart from ensureTarget(), whose message goes through logOnce(), so each failed save
  // is logged with its name.
  if (!target_ && !hasTargetFactory()) {
    log("render texture: cannot save \"%s\": no drawing backend is installed", name.c_str());
    return false;
  }
  // A target never drawn into is made now and holds its transparent start.
  if (!ensureTarget()) return false;
  const std::vector<std::uint8_t> png = encodePng(target_->pixels());
  // encodePng() has already logged the reason; stopping here leaves an existing file of that name
  // untouched.
  if (png.empty()) return false;
  FileSystem& files = Director::instance().fileSystem();
  return files.writeFileAtomically(files.writableFolder() + name, png);
}

}  // namespace engine
