#include "engine/backend/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/backend/sdl/sdl_picture.h"
#include "engine/backend/sdl/software_blit.h"
#include "engine/base/log.h"
#include "engine/node/label.h"
#include "engine/node/particle_system.h"
#include "engine/node/primitives.h"
#include "engine/node/quad_geometry.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"
#include "engine/node/texture.h"
#include "engine/services/file_system.h"
#include "engine/services/fonts.h"
#include "engine/time/director.h"

namespace engine {
namespace {

constexpr int kPlaceholderFontPoints = 12;
constexpr SDL_Color kPlaceholderFill{128, 128, 128, 255};
constexpr SDL_Color kPlaceholderOutline{255, 0, 255, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
// A text texture nobody drew for this many frames is dropped (changing labels make new ones).
constexpr std::uint64_t kTextKeepFrames = 300;
// Geometry this far out is skipped: it cannot be seen, and the rasteriser's integer maths
// must not overflow.
constexpr float kFarPixels = 1e6f;
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// An SDL texture with its size in texels and whether every texel is opaque; pixels is the
// picture it was made from (kept by the Texture), when there is one, and shown the part of
// it holding every texel that is not wholly clear.
struct Drawable {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  bool opaque = false;
  SDL_Surface* pixels = nullptr;
  SDL_Rect shown{};
};

Uint8 toByte(float unit) {
  if (!(unit > 0)) return 0;
  if (unit >= 1) return 255;
  return static_cast<Uint8>(std::lround(unit * 255.0f));
}

SDL_Color tintOf(const Node& node) {
  const Color3B c = node.displayedColor();
  return {c.r, c.g, c.b, node.displayedOpacity()};
}

SDL_Color times(SDL_Color a, Color4F b) {
  auto mul = [](Uint8 x, float f) { return toByte(static_cast<float>(x) / 255.0f * f); };
  return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

SDL_Color withAlpha(SDL_Color c, Uint8 alpha) {
  return {c.r, c.g, c.b, static_cast<Uint8>(c.a * alpha / 255)};
}

// A destination factor of GL_ONE (1) adds the particles onto what is behind them.
SDL_BlendMode blendModeOf(BlendFunc blend) {
  return blend.destination == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// False when the vertices cannot show on a w x h output (also for NaN or far-off ones).
bool onScreen(const SDL_Vertex* v, size_t n, int w, int h) {
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint p = v[i].position;
    if (!(std::fabs(p.x) < kFarPixels && std::fabs(p.y) < kFarPixels)) return false;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return n > 0 && maxX >= 0 && maxY >= 0 && minX <= static_cast<float>(w) &&
         minY <= static_cast<float>(h);
}

}  // namespace

// Impl -----------------------------------------------------------------------------------

struct SdlRenderer::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // the offscreen target, owned
  SDL_Window* window = nullptr;    // not owned
  bool hardware = false;
  int width = 1, height = 1;
  float kx = 1, ky = 1;  // design points to output pixels
  std::uint64_t frame = 0;
  size_t primitivesDrawn = 0;
  // Offscreen, the clear waits for the first drawing, which may cover the whole output.
  bool clearPending = false;
  Color4B pendingClearColor{};

  struct TextureEntry {
    std::weak_ptr<SdlPicture> picture;  // what texture was made from
    SDL_Texture* texture = nullptr;
  };

  std::unordered_map<const Texture*, TextureEntry> textures;

  struct TextEntry {
    SDL_Texture* texture = nullptr;  // null: nothing to draw (empty text or a failure)
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
    Drawable drawable() const { return {texture, width, height, false}; }
    Texels texels() const { return wholeTexture(width, height); }
  };
  std::map<std::tuple<std::string, int, std::string>, TextEntry> texts;

  std::unique_ptr<SdlFonts> ownFonts;  // when the director's font service is another kind
  std::string placeholderFont;
  bool placeholderFontResolved = false;

  ~Impl() {
    for (auto& [key, entry] : textures) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts)
      if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  static void logOnce(const std::string& line) { Director::instance().fileSystem().logOnce(line); }

  SDL_FPoint toPixel(Point world) const {
    return {world.x * kx, static_cast<float>(height) - world.y * ky};
  }

  SDL_Vertex vertex(const AffineTransform& toWorld, Point local, SDL_Color color, float u,
                    float v) const {
    return {toPixel(toWorld.apply(local)), color, {u, v}};
  }

  void startDrawing(bool clear, Color4B clearColor) {
    ++frame;
    if (window) SDL_GetRendererOutputSize(renderer, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    const Size design = Director::instance().winSize();
    kx = design.width > 0 ? static_cast<float>(width) / design.width : 1;
    ky = design.height > 0 ? static_cast<float>(height) / design.height : 1;
    PrimitiveDrawing::instance().beginFrame();
    primitivesDrawn = 0;
    prune();
    clearPending = clear;
    pendingClearColor = clearColor;
    if (!surface) settleClear();
  }

  // Clears now if the frame's clear still waits.
  void settleClear() {
    if (!clearPending) return;
    clearPending = false;
    const Color4B c = pendingClearColor;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
  }

  // Draws everything queued so far into the offscreen surface, for writing to it directly.
  void settleSurface() {
    settleClear();
    SDL_RenderFlush(renderer);
  }

  void prune() {
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.picture.expired()) {
        SDL_DestroyTexture(it->second.texture);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.lastUsed + kTextKeepFrames < frame) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Pictures -------------------------------------------------------------------------------

  // The SDL texture of a picture; no texture when it is to be drawn as a placeholder.
  Drawable textureFor(Texture& texture) {
    if (texture.isPlaceholder()) return {};
    std::shared_ptr<SdlPicture> picture = pictureOf(texture);
    if (!picture->surface) return {};
    TextureEntry& entry = textures[&texture];
    // A texture reloaded by the cache, or a new one at a dead one's address, has another
    // picture: make its SDL texture again.
    if (!entry.texture || entry.picture.lock() != picture) {
      if (entry.texture) SDL_DestroyTexture(entry.texture);
      entry.picture = picture;
      entry.texture = SDL_CreateTextureFromSurface(renderer, picture->surface);
      if (!entry.texture) {
        logOnce("renderer: cannot make a texture of \"" + texture.fileName() + "\" (" +
                SDL_GetError() + ")");
        textures.erase(&texture);
        return {};
      }
      SDL_SetTextureScaleMode(entry.texture, hardware ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return {entry.texture,   picture->surface->w, picture->surface->h,
            picture->opaque, picture->surface,    picture->shown};
  }

  // Text -----------------------------------------------------------------------------------

  // Text is set and drawn by the font service that measured it, so the two agree.
  SdlFonts& fonts() {
    if (auto* service = dynamic_cast<SdlFonts*>(&Director::instance().fonts())) return *service;
    if (!ownFonts) ownFonts = std::make_unique<SdlFonts>();
    return *ownFonts;
  }

  // White text with alpha; the vertex colour tints it.
  const TextEntry* text(const std::string& fontFile, int points, const std::string& text) {
    auto key = std::make_tuple(fontFile, points, text);
    if (auto it = texts.find(key); it != texts.end()) {
      it->second.lastUsed = frame;
      return it->second.texture ? &it->second : nullptr;
    }
    TextEntry entry;
    entry.lastUsed = frame;
    if (SDL_Surface* page = fonts().render(fontFile, points, text)) {
      entry.texture = SDL_CreateTextureFromSurface(renderer, page);
      if (entry.texture) {
        entry.width = page->w;
        entry.height = page->h;
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture,
                                hardware ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      } else {
        logOnce("renderer: cannot make a texture of a " + std::to_string(page->w) + " x " +
                std::to_string(page->h) + " text (" + SDL_GetError() + ")");
      }
      SDL_FreeSurface(page);
    }
    auto& stored = texts.emplace(std::move(key), entry).first->second;
    return stored.texture ? &stored : nullptr;
  }

  const std::string& placeholderFontFile() {
    if (!placeholderFontResolved) {
      // The system's DejaVu Sans by its full name (no log line); the assets' copy otherwise.
      placeholderFont =
          Director::instance().fonts().resolveFontFile(FontService::kSystemDefaultFont);
      placeholderFontResolved = true;
    }
    return placeholderFont;
  }

  // Shapes ---------------------------------------------------------------------------------

  // Fills the quad corners (bottom-left, bottom-right, top-right, top-left, node space).
  void fill(const AffineTransform& toWorld, const Point corners[4], SDL_Color color,
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = vertex(toWorld, corners[i], color, 0, 0);
    if (!onScreen(v, 4, width, height)) return;
    settleClear();
    SDL_SetRenderDrawBlendMode(renderer, mode);
    SDL_RenderGeometry(renderer, nullptr, v, 4, kQuadIndices, 6);
  }

  // True when SDL_RenderCopyF of texels src over dst (both inside their pictures) fills every
  // output pixel: SDL truncates dst's position and size.
  bool coversOutput(const SDL_Rect& src, const SDL_FRect& dst, const Drawable& d) const {
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > d.width ||
        src.y + src.h > d.height)
      return false;
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    return x <= 0 && y <= 0 && x + static_cast<int>(dst.w) >= width &&
           y + static_cast<int>(dst.h) >= height;
  }

  // True when blendTexels() upright takes the pixels and texels SDL_RenderCopyF takes: at
  // the texels' own size (src cut to the picture, as both do), or scaled but wholly inside
  // the output.
  bool sameAsUprightCopy(const SDL_Rect& src, const SDL_FRect& dst, const Drawable& d) const {
    const SDL_Rect picture{0, 0, d.width, d.height};
    SDL_Rect texels;
    if (!SDL_IntersectRect(&src, &picture, &texels)) return true;  // neither draws anything
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    return (at.w == texels.w && at.h == texels.h) ||
           (at.x >= 0 && at.y >= 0 && at.x + at.w <= width && at.y + at.h <= height);
  }

  // Draws texels t of d over the quad corners (bottom-left, bottom-right, top-right,
  // top-left; node space).
  void texturedQuad(const AffineTransform& toWorld, const Point corners[4], const Drawable& d,
                    Texels t, SDL_Color color, SDL_BlendMode mode) {
    SDL_FPoint q[4];
    SDL_Vertex bounds[4];
    for (int i = 0; i < 4; ++i) bounds[i].position = q[i] = toPixel(toWorld.apply(corners[i]));
    if (!onScreen(bounds, 4, width, height)) return;
    // Mirrored texels become mirrored corners, so the texel rect is always upright.
    if (t.x0 > t.x1) {
      std::swap(t.x0, t.x1);
      std::swap(q[0], q[1]);
      std::swap(q[3], q[2]);
    }
    if (t.y0 > t.y1) {
      std::swap(t.y0, t.y1);
      std::swap(q[0], q[3]);
      std::swap(q[1], q[2]);
    }
    // The picture's right and down directions on the output.
    const SDL_FPoint right{q[1].x - q[0].x, q[1].y - q[0].y};
    const SDL_FPoint down{q[0].x - q[3].x, q[0].y - q[3].y};
    const float w = std::hypot(right.x, right.y), h = std::hypot(down.x, down.y);
    if (!(w > 1e-3f && h > 1e-3f)) return;
    const bool whole = [&] {
      for (float v : {t.x0, t.y0, t.x1, t.y1})
        if (std::fabs(v - std::round(v)) > 1e-3f) return false;
      return true;
    }();
    const bool rectangular = std::fabs(right.x * down.x + right.y * down.y) <= 1e-3f * w * h;
    if (whole && rectangular) {
      // A copy of a rectangle, turned and mirrored: exact texels, and the software renderer's
      // fastest path when upright.
      SDL_RendererFlip flip = SDL_FLIP_NONE;
      SDL_FPoint axis = right;
      if (right.x * down.y - right.y * down.x < 0) {
        flip = SDL_FLIP_HORIZONTAL;
        axis = {-right.x, -right.y};
      }
      double angle = std::atan2(axis.y, axis.x) * 180.0 / std::numbers::pi;
      if (std::fabs(angle) < 1e-3) angle = 0;
      const SDL_FPoint centre{(q[0].x + q[1].x + q[2].x + q[3].x) / 4,
                              (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
      const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
      const SDL_Rect src{static_cast<int>(std::lround(t.x0)), static_cast<int>(std::lround(t.y0)),
                         static_cast<int>(std::lround(t.x1 - t.x0)),
                         static_cast<int>(std::lround(t.y1 - t.y0))};
      // Blending is skipped only where nothing around the picture is touched.
      const bool copy = d.opaque && color.a == 255 && mode == SDL_BLENDMODE_BLEND && angle == 0 &&
                        flip == SDL_FLIP_NONE;
      const bool upright = angle == 0 && flip == SDL_FLIP_NONE;
      if (copy && coversOutput(src, dst, d))
        clearPending = false;  // every pixel of the clear would be drawn over
      else
        settleClear();
      // Offscreen, our own blend: SDL's software renderer turns a copy of the whole picture
      // before blending it, and modulates or scales through a slow generic blitter. Upright,
      // ours lands exactly where SDL's does, except scaled and cut by the output's edge.
      if (!copy && surface && d.pixels && mode == SDL_BLENDMODE_BLEND &&
          (!upright || sameAsUprightCopy(src, dst, d))) {
        settleSurface();
        blendTexels(surface, d.pixels, d.shown, src, dst, angle, flip, color);
        return;
      }
      SDL_SetTextureColorMod(d.texture, color.r, color.g, color.b);
      SDL_SetTextureAlphaMod(d.texture, color.a);
      SDL_SetTextureBlendMode(d.texture, copy ? SDL_BLENDMODE_NONE : mode);
      if (upright)
        SDL_RenderCopyF(renderer, d.texture, &src, &dst);
      else
        SDL_RenderCopyExF(renderer, d.texture, &src, &dst, angle, nullptr, flip);
      return;
    }
    settleClear();
    // Sheared: triangles. (The software renderer samples them a fraction of a texel off.)
    const float tw = static_cast<float>(std::max(d.width, 1)),
                th = static_cast<float>(std::max(d.height, 1));
    // The colour goes with the vertices here, so the texture's own is left neutral.
    const SDL_Vertex v[4] = {{q[0], color, {t.x0 / tw, t.y1 / th}},
                             {q[1], color, {t.x1 / tw, t.y1 / th}},
                             {q[2], color, {t.x1 / tw, t.y0 / th}},
                             {q[3], color, {t.x0 / tw, t.y0 / th}}};
    SDL_SetTextureColorMod(d.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(d.texture, 255);
    SDL_SetTextureBlendMode(d.texture, mode);
    SDL_RenderGeometry(renderer, d.texture, v, 4, kQuadIndices, 6);
  }

  // A grey box outlined in magenta with name written inside, over the corners.
  void placeholder(const AffineTransform& toWorld, const Point corners[4], const std::string& name,
                   Uint8 alpha) {
    if (alpha == 0) return;
    fill(toWorld, corners, withAlpha(kPlaceholderFill, alpha));

    SDL_FPoint outline[5];
    for (int i = 0; i < 4; ++i) outline[i] = toPixel(toWorld.apply(corners[i]));
    outline[4] = outline[0];
    SDL_Vertex bounds[4];
    for (int i = 0; i < 4; ++i) bounds[i].position = outline[i];
    if (!onScreen(bounds, 4, width, height)) return;
    settleClear();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, kPlaceholderOutline.r, kPlaceholderOutline.g,
                           kPlaceholderOutline.b, alpha);
    SDL_RenderDrawLinesF(renderer, outline, 5);

    if (name.empty()) return;
    const TextEntry* label = text(placeholderFontFile(), kPlaceholderFontPoints, name);
    if (!label) return;
    const std::optional<Corners> text = placeholderText(corners, label->width, label->height);
    if (!text) return;
    texturedQuad(toWorld, text->data(), label->drawable(), label->texels(), withAlpha(kWhite, alpha),
                 SDL_BLENDMODE_BLEND);
  }

  // Primitives -----------------------------------------------------------------------------

  void flushPrimitives() {
    const auto& draws = PrimitiveDrawing::instance().draws();
    primitivesDrawn = std::min(primitivesDrawn, draws.size());
    for (; primitivesDrawn < draws.size(); ++primitivesDrawn) primitive(draws[primitivesDrawn]);
  }

  void primitive(const PrimitiveDraw& draw) {
    const Color4F c = draw.color;
    const SDL_Color color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    std::vector<SDL_Vertex> v(draw.vertices.size());
    for (size_t i = 0; i < v.size(); ++i)
      v[i] = {toPixel(draw.toWorld.apply(draw.vertices[i])), color, {0, 0}};
    if (!onScreen(v.data(), v.size(), width, height)) return;
    settleClear();
    std::vector<SDL_FPoint> points(v.size());
    for (size_t i = 0; i < v.size(); ++i) points[i] = v[i].position;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    const int n = static_cast<int>(points.size());
    switch (draw.mode) {
      case PrimitiveMode::Points:
        SDL_RenderDrawPointsF(renderer, points.data(), n);
        break;
      case PrimitiveMode::Lines:
        for (int i = 0; i + 1 < n; i += 2)
          SDL_RenderDrawLineF(renderer, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
        break;
      case PrimitiveMode::LineLoop:
        if (n == 1) {
          SDL_RenderDrawPointF(renderer, points[0].x, points[0].y);
          break;
        }
        points.push_back(points[0]);
        SDL_RenderDrawLinesF(renderer, points.data(), n + 1);
        break;
      case PrimitiveMode::TriangleFan: {
        if (n < 3) break;
        std::vector<int> indices;
        indices.reserve(static_cast<size_t>(n - 2) * 3);
        for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {0, i, i + 1});
        SDL_RenderGeometry(renderer, nullptr, v.data(), n, indices.data(),
                           static_cast<int>(indices.size()));
        break;
      }
    }
  }

  void fade() {
    Director& director = Director::instance();
    if (!director.isInTransition()) return;
    // Darkens to black over the first half, brightens back over the second.
    const float p = director.transitionProgress();
    const float black = 1 - std::fabs(1 - 2 * p);
    settleClear();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, toByte(black));
    SDL_RenderFillRect(renderer, nullptr);
  }
};

// SdlRenderer ----------------------------------------------------------------------------

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int widthPx, int heightPx) {
  if (widthPx < 1 || heightPx < 1 || widthPx > RenderTexture::kMaxSide ||
      heightPx > RenderTexture::kMaxSide) {
    log("renderer: cannot draw offscreen at %d x %d pixels", widthPx, heightPx);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->surface = blankSurface(widthPx, heightPx);
  if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer) {
    log("renderer: cannot make an offscreen renderer (%s)", SDL_GetError());
    return nullptr;
  }
  impl->width = widthPx;
  impl->height = heightPx;
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
  if (!window) {
    log("renderer: no window to draw into");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->window = window;
  impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    log("renderer: cannot make a renderer for the window (%s)", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(impl->renderer, &info) == 0)
    impl->hardware = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  SDL_GetRendererOutputSize(impl->renderer, &impl->width, &impl->height);
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

void SdlRenderer::beginFrame() { impl_->startDrawing(true, clearColor_); }

void SdlRenderer::endFrame() {
  impl_->flushPrimitives();
  impl_->fade();
  impl_->settleClear();
  if (impl_->window)
    SDL_RenderPresent(impl_->renderer);
  else
    SDL_RenderFlush(impl_->renderer);
}

void SdlRenderer::beginDrawing(bool clear) { impl_->startDrawing(clear, clearColor_); }

void SdlRenderer::endDrawing() {
  impl_->flushPrimitives();
  impl_->settleSurface();
}

Size SdlRenderer::outputSize() const {
  return {static_cast<float>(impl_->width), static_cast<float>(impl_->height)};
}

bool SdlRenderer::isOffscreen() const { return impl_->surface != nullptr; }

void SdlRenderer::drawSprite(const Sprite& sprite, const AffineTransform& toWorld) {
  impl_->flushPrimitives();
  Texture* texture = sprite.texture();
  const SDL_Color tint = tintOf(sprite);
  if (!texture || tint.a == 0) return;
  const Drawable drawable = impl_->textureFor(*texture);
  if (!drawable.texture) {
    impl_->placeholder(toWorld, rectCorners(sprite.contentSize()).data(), texture->fileName(), tint.a);
    return;
  }
  const TexturedQuad q = spriteQuad(sprite, drawable.width, drawable.height);
  impl_->texturedQuad(toWorld, q.corners.data(), drawable, q.texels, tint, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawLabel(const Label& label, const AffineTransform& toWorld) {
  impl_->flushPrimitives();
  const SDL_Color tint = tintOf(label);
  if (tint.a == 0 || label.string().empty() || !(label.fontSize() > 0)) return;
  const float size = std::min(label.fontSize(), static_cast<float>(SdlFonts::kMaxTextSide));
  const int points = std::max(1, static_cast<int>(std::lround(size)));
  const Impl::TextEntry* text = impl_->text(label.fontFile(), points, label.string());
  if (!text) return;
  // The text at its own size, centred on the content (they match when the sdl font service
  // measured it).
  impl_->texturedQuad(toWorld, centredText(label.contentSize(), text->width, text->height).data(),
                      text->drawable(), text->texels(), tint, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawParticles(const ParticleSystem& system, const AffineTransform& toWorld) {
  impl_->flushPrimitives();
  const SDL_Color tint = tintOf(system);
  if (system.particles().empty() || tint.a == 0) return;
  const Drawable drawable = system.texture() ? impl_->textureFor(*system.texture()) : Drawable{};
  const Texels whole = wholeTexture(drawable.width, drawable.height);
  const SDL_BlendMode mode = blendModeOf(system.blendFunc());
  for (const auto& p : system.particles()) {
    if (!(p.size > 0)) continue;
    const SDL_Color color = times(tint, p.color);
    if (color.a == 0) continue;
    const Corners corners = particleCorners(system, p);
    if (drawable.texture)
      impl_->texturedQuad(toWorld, corners.data(), drawable, whole, color, mode);
    else
      impl_->fill(toWorld, corners.data(), color, mode);
  }
}

void SdlRenderer::drawSkeleton(const SkeletonAnimation& skeleton, const AffineTransform& toWorld) {
  impl_->flushPrimitives();
  const SDL_Color tint = tintOf(skeleton);
  if (tint.a == 0) return;
  for (const auto& q : skeleton.attachmentQuads()) {
    const SDL_Color color = times(tint, q.color);
    const Drawable drawable = q.texture ? impl_->textureFor(*q.texture) : Drawable{};
    if (!drawable.texture) {
      impl_->placeholder(toWorld, q.corners, q.region, color.a);
      continue;
    }
    if (const std::optional<TexturedQuad> drawn = attachmentQuad(q, drawable.width, drawable.height))
      impl_->texturedQuad(toWorld, drawn->corners.data(), drawable, drawn->texels, color,
                          SDL_BLENDMODE_BLEND);
  }
}

Image SdlRenderer::captureFrame() const {
  Image image;
  image.width = impl_->width;
  image.height = impl_->height;
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  impl_->settleSurface();
  int result = -1;
  if (SDL_Surface* s = impl_->surface) {
    if (SDL_LockSurface(s) == 0) {
      result = SDL_ConvertPixels(image.width, image.height, s->format->format, s->pixels, s->pitch,
                                 SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4);
      SDL_UnlockSurface(s);
    }
  } else {
    result = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                  image.rgba.data(), image.width * 4);
  }
  if (result != 0) {
    log("renderer: cannot read the frame's pixels (%s)", SDL_GetError());
    return {};
  }
  return image;
}

bool SdlRenderer::savePng(const std::string& path) const {
  const std::vector<std::uint8_t> png = encodePng(captureFrame());
  if (png.empty()) return false;
  return Director::instance().fileSystem().writeFileAtomically(path, png);
}

// Render textures ------------------------------------------------------------------------

namespace {

class SdlRenderTarget : public RenderTarget {
 public:
  explicit SdlRenderTarget(std::unique_ptr<SdlRenderer> renderer)
      : renderer_(std::move(renderer)) {}
  Renderer& begin() override {
    renderer_->beginDrawing(false);
    return *renderer_;
  }
  void end() override { renderer_->endDrawing(); }
  Image pixels() const override { return renderer_->captureFrame(); }

 private:
  std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace

std::unique_ptr<RenderTarget> makeSdlRenderTarget(int width, int height) {
  auto renderer = SdlRenderer::createOffscreen(width, height);
  if (!renderer) return nullptr;
  renderer->setClearColor({0, 0, 0, 0});
  renderer->beginDrawing(true);
  renderer->endDrawing();
  return std::make_unique<SdlRenderTarget>(std::move(renderer));
}

void installSdlRenderTextures() { RenderTexture::setTargetFactory(makeSdlRenderTarget); }

}  // namespace engine
