#pragma once
// Where each kind of node puts its pictures: the corners (in the node's space) and the texels
// of the quads a renderer draws. Both renderers take their quads from here, so the software
// and the GL ES pictures of one scene agree.

#include <array>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/node/particle_system.h"
#include "engine/node/skeleton.h"

namespace engine {

class Sprite;

/// Texels x0..x1, y0..y1 (y down) of a texture drawn over a quad: its bottom-left corner
/// shows (x0, y1), bottom-right (x1, y1), top-right (x1, y0), top-left (x0, y0).
/// x0 > x1 or y0 > y1 mirror the picture.
struct Texels {
  float x0, y0, x1, y1;
};

/// Bottom-left, bottom-right, top-right and top-left corners.
using Corners = std::array<Point, 4>;

/// A quad and what it shows of a texture.
struct TexturedQuad {
  Corners corners;
  Texels texels;
};

/// The corners of a size-wide rectangle from the origin.
Corners rectCorners(Size size);

/// Every texel of a width x height texture.
Texels wholeTexture(int width, int height);

/// The sprite's quad over its content size, for its texture drawn width x height texels
/// (texture rects count in the picture's pixels from the bottom, texels from the top; a
/// picture declared without a file is one texel), flipped as the sprite asks.
TexturedQuad spriteQuad(const Sprite& sprite, int width, int height);

/// A width x height text at its own size, centred on content.
Corners centredText(Size content, int width, int height);

/// A particle's square in its system's space: centred where the system shows it, its size
/// wide, turned clockwise by its rotation in degrees.
Corners particleCorners(const ParticleSystem& system, const ParticleSystem::Particle& p);

/// A skeleton attachment's quad for its atlas page drawn width x height texels; nothing when
/// the page has no size. A rotated region lies in the page with width and height swapped.
std::optional<TexturedQuad> attachmentQuad(const SkeletonAnimation::AttachmentQuad& q, int width, int height);

/// Where a placeholder's width x height name goes inside its box: centred, shrunk to fit
/// within a 2 point margin, never grown; nothing when it cannot fit.
std::optional<Corners> placeholderText(const Point box[4], int width, int height);

}  // namespace engine
