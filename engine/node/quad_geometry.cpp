/*
 * Computes the corners of quads in a y-up space and, for textured ones, the matching texels
 * counted downwards. The functions keep no state. Width and height are the size a texture is drawn
 * at, which can differ from its declared pixel size, so texture rects are scaled by the ratio of
 * the two. Corners run from bottom-left to bottom-right, top-right and top-left, and the texel
 * order relies on that.
 */
#include "engine/node/quad_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/node/sprite.h"
#include "engine/node/texture.h"

namespace engine {

Corners rectCorners(Size size) {
  return {Point{0, 0}, Point{size.width, 0}, Point{size.width, size.height}, Point{0, size.height}};
}

Texels wholeTexture(int width, int height) {
  return {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

TexturedQuad spriteQuad(const Sprite& sprite, int width, int height) {
  const Size pixels = sprite.texture() ? sprite.texture()->pixelSize() : Size{};
  // A picture without a positive declared size is not scaled, which also avoids a division by
  // zero.
  const float sx = pixels.width > 0 ? static_cast<float>(width) / pixels.width : 1;
  const float sy = pixels.height > 0 ? static_cast<float>(height) / pixels.height : 1;
  const Rect r = sprite.textureRect();
  // Turns y over: in a picture 100 high drawn 200 high, a rect from y 10 to 40 gives y0 = (100 -
  // 40) * 2 = 120 and y1 = (100 - 10) * 2 = 180.
  Texels t{r.minX() * sx, (pixels.height - r.maxY()) * sy, r.maxX() * sx, (pixels.height - r.minY()) * sy};
  if (sprite.isFlipX()) std::swap(t.x0, t.x1);
  if (sprite.isFlipY()) std::swap(t.y0, t.y1);
  return {rectCorners(sprite.contentSize()), t};
}

Corners centredText(Size content, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The offset goes negative for text larger than content: 140 wide on 100 starts at -20 and
  // spills 20 on both sides.
  const float x = (content.width - w) / 2, y = (content.height - h) / 2;
  return {Point{x, y}, Point{x + w, y}, Point{x + w, y + h}, Point{x, y + h}};
}

Corners particleCorners(const ParticleSystem& system, const ParticleSystem::Particle& p) {
  static constexpr Point kUnit[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const Point centre = system.particlePositionInNode(p);
  const float half = p.size / 2;
  // Clockwise degrees in a y-up space.
  const float radians = -p.rotation * std::numbers::pi_v<float> / 180.0f;
  // Half the size is folded into both factors. At rotation 90, c is 0 and s is -half, which takes
  // the bottom-left corner to the top-left, a clockwise turn.
  const float c = std::cos(radians) * half, s = std::sin(radians) * half;
  Corners corners;
  for (int i = 0; i < 4; ++i)
    corners[i] = {centre.x + kUnit[i].x * c - kUnit[i].y * s, centre.y + kUnit[i].x * s + kUnit[i].y * c};
  return corners;
}

std::optional<TexturedQuad> attachmentQuad(const SkeletonAnimation::AttachmentQuad& q, int width, int height) {
  const Size page = q.texture ? q.texture->pixelSize() : Size{};
  // Written as a negated test so that NaN sizes are refused too, before the divisions.
  if (!(page.width > 0 && page.height > 0)) return std::nullopt;
  const float sx = static_cast<float>(width) / page.width;
  const float sy = static_cast<float>(height) / page.height;
  const Rect r = q.textureRect;
  // Unlike in spriteQuad(), y is only scaled here, not turned over. For a rotated region the rect
  // keeps the upright size: 30 x 10 covers 10 across and 30 down in the page.
  if (!q.rotated)
    return TexturedQuad{{q.corners[0], q.corners[1], q.corners[2], q.corners[3]},
                        {r.minX() * sx, r.minY() * sy, r.maxX() * sx, r.maxY() * sy}};
  // The picture's bottom edge runs up the region's right side: the region's corners
  // (bottom-left, bottom-right, top-right, top-left) show the picture's top-left,
  // bottom-left, bottom-right and top-right.
  return TexturedQuad{{q.corners[3], q.corners[0], q.corners[1], q.corners[2]},
                      {r.minX() * sx, r.minY() * sy, (r.minX() + r.size.height) * sx,
                       (r.minY() + r.size.width) * sy}};
}

std::optional<Corners> placeholderText(const Point box[4], int width, int height) {
  // The box's own frame: its bottom edge and left edge, in node space.
  const Point ex = box[1] - box[0];
  const Point ey = box[3] - box[0];
  const float boxW = ex.length(), boxH = ey.length();
  if (!(boxW > 0 && boxH > 0) || width <= 0 || height <= 0) return std::nullopt;
  const float margin = 2;
  // A 200 x 20 name in a 104 x 24 box gives min(1, 100 / 200, 20 / 20) = 0.5, so it is drawn 100 x
  // 10.
  const float fit = std::min({1.0f, (boxW - 2 * margin) / static_cast<float>(width),
                              (boxH - 2 * margin) / static_cast<float>(height)});
  // A box side of 4 or less leaves nothing inside the margins, making fit zero or negative.
  if (!(fit > 0)) return std::nullopt;
  const float tw = static_cast<float>(width) * fit / boxW;
  const float th = static_cast<float>(height) * fit / boxH;
  // u and v are fractions of the box's edges, so the text follows a box that is turned or skewed.
  auto at = [&](float u, float v) { return box[0] + ex * u + ey * v; };
  return Corners{at(0.5f - tw / 2, 0.5f - th / 2), at(0.5f + tw / 2, 0.5f - th / 2),
                 at(0.5f + tw / 2, 0.5f + th / 2), at(0.5f - tw / 2, 0.5f + th / 2)};
}

}  // namespace engine
