#include "engine/backend/sdl/software_blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

namespace engine {
namespace {

// Texel coordinates in 16.16 fixed point, stepped exactly along a row.
constexpr int kFraction = 16;
constexpr std::int64_t kOne = std::int64_t{1} << kFraction;
// Degrees within which a turn counts as none or a half turn (as the renderer decides).
constexpr double kAngleTolerance = 1e-3;
// Output coordinates beyond this, or sides below the other, are not drawn (the renderer
// skips them earlier); within them the fixed-point sums cannot overflow.
constexpr double kFar = 1e7;
constexpr double kThinnest = 1e-3;

// One run of output pixels and the texel under its first pixel, with the step per pixel.
struct Run {
  Uint32* out;
  int count;
  std::int64_t tx, ty, dtx, dty;
};

struct Source {
  const Uint8* pixels;
  std::ptrdiff_t pitch;
};

// Walks a run's texels; held in locals, so that writing a pixel cannot make the compiler
// read the run again.
struct Walk {
  const Uint8* const pixels;
  const std::ptrdiff_t pitch;
  std::int64_t tx, ty;
  const std::int64_t dtx, dty;
  Walk(const Run& run, const Source& source)
      : pixels(source.pixels),
        pitch(source.pitch),
        tx(run.tx),
        ty(run.ty),
        dtx(run.dtx),
        dty(run.dty) {}
  Uint32 next() {
    const Uint32 texel =
        reinterpret_cast<const Uint32*>(pixels + (ty >> kFraction) * pitch)[tx >> kFraction];
    tx += dtx;
    ty += dty;
    return texel;
  }
};

// An unscaled, unmodulated blended copy: SDL blends it with each product shifted down by
// 8 on its own, the source alpha channel counting as 255; clear texels leave the pixel.
Uint32 blendPlainPixel(Uint32 s, Uint32 d) {
  const Uint32 a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const Uint32 na = 255 - a;
  // Two 8-bit channels per multiply: their products cannot reach the next one.
  const Uint32 redBlue =
      ((((s & 0xff00ff) * a) >> 8) & 0xff00ff) + ((((d & 0xff00ff) * na) >> 8) & 0xff00ff);
  const Uint32 alphaGreen = ((((s | 0xff000000) >> 8 & 0xff00ff) * a) & 0xff00ff00) +
                            ((((d >> 8) & 0xff00ff) * na) & 0xff00ff00);
  return redBlue | alphaGreen;
}

// Blends count texels, taken in turn from next(), onto out: four at a time, as cut-out art
// is mostly wholly clear or wholly opaque.
template <typename Next>
void blendPlainRun(Uint32* out, int count, Next&& next) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const Uint32 s0 = next(), s1 = next(), s2 = next(), s3 = next();
    if (((s0 | s1 | s2 | s3) >> 24) == 0) continue;
    if (((s0 & s1 & s2 & s3) >> 24) == 255) {
      out[i] = s0;
      out[i + 1] = s1;
      out[i + 2] = s2;
      out[i + 3] = s3;
      continue;
    }
    out[i] = blendPlainPixel(s0, out[i]);
    out[i + 1] = blendPlainPixel(s1, out[i + 1]);
    out[i + 2] = blendPlainPixel(s2, out[i + 2]);
    out[i + 3] = blendPlainPixel(s3, out[i + 3]);
  }
  for (; i < count; ++i) out[i] = blendPlainPixel(next(), out[i]);
}

void blendPlain(const Run& run, const Source& source) {
  if (run.dtx == kOne && run.dty == 0) {
    // Along one picture row texel by texel, as most upright copies go.
    const Uint32* in =
        reinterpret_cast<const Uint32*>(source.pixels + (run.ty >> kFraction) * source.pitch) +
        (run.tx >> kFraction);
    blendPlainRun(run.out, run.count, [&in] { return *in++; });
    return;
  }
  Walk walk(run, source);
  blendPlainRun(run.out, run.count, [&walk] { return walk.next(); });
}

// The colour and alpha modulation of a blended copy, as SDL's generic blitter applies it.
struct Modulation {
  Uint8 red[256], green[256], blue[256], alpha[256];
  explicit Modulation(SDL_Color tint) {
    for (Uint32 v = 0; v < 256; ++v) {
      red[v] = static_cast<Uint8>(v * tint.r / 255);
      green[v] = static_cast<Uint8>(v * tint.g / 255);
      blue[v] = static_cast<Uint8>(v * tint.b / 255);
      alpha[v] = static_cast<Uint8>(v * tint.a / 255);
    }
  }
};

// The four channels of a pixel in 16-bit lanes (alpha in the top one), so that one multiply
// scales all four without carrying into the next.
constexpr std::uint64_t kLaneLow = 0x00ff00ff00ff00ffULL;
std::uint64_t spread(Uint32 pixel) {
  std::uint64_t v = pixel;
  v = (v | v << 16) & 0x0000ffff0000ffffULL;
  return (v | v << 8) & kLaneLow;
}
Uint32 gather(std::uint64_t lanes) {
  lanes = (lanes | lanes >> 8) & 0x0000ffff0000ffffULL;
  return static_cast<Uint32>(lanes | lanes >> 16);
}
// Each lane (at most 255 * 255) divided by 255, truncated: exact over that range.
std::uint64_t div255(std::uint64_t lanes) {
  return ((lanes + 0x0001000100010001ULL + ((lanes >> 8) & kLaneLow)) >> 8) & kLaneLow;
}

// A scaled or modulated blended copy: SDL's generic blitter modulates, premultiplies and
// blends, each step dividing by 255 and truncating; the alpha is a + (255 - a) * da / 255.
void blendModulated(const Run& run, const Source& source, const Modulation& m) {
  Walk walk(run, source);
  Uint32* const out = run.out;
  const int count = run.count;
  for (int i = 0; i < count; ++i) {
    const Uint32 s = walk.next();
    const Uint32 a = m.alpha[s >> 24];
    if (a == 0) continue;
    const Uint32 r = m.red[(s >> 16) & 255], g = m.green[(s >> 8) & 255], b = m.blue[s & 255];
    if (a == 255) {
      out[i] = 0xff000000 | r << 16 | g << 8 | b;
      continue;
    }
    // The alpha lane holds 255, so premultiplying leaves a there.
    const std::uint64_t colour =
        std::uint64_t{255} << 48 | std::uint64_t{r} << 32 | std::uint64_t{g} << 16 | b;
    out[i] = gather(div255(colour * a) + div255(spread(out[i]) * (255 - a)));
  }
}

// SDL blends a copy of the texels at their own size by another formula than a scaled one.
bool isUnscaled(const SDL_Rect& src, const SDL_FRect& dst, double angle) {
  if (angle == 0) return static_cast<int>(dst.w) == src.w && static_cast<int>(dst.h) == src.h;
  return std::lround(dst.w) == src.w && std::lround(dst.h) == src.h;
}

// Every run of pixels a copy covers inside target whose texels lie in read, handed to blend
// in turn.
template <typename Blend>
void forEachRun(SDL_Surface* target, const SDL_Rect& src, const SDL_Rect& read,
                const SDL_FRect& dst, double angle, SDL_RendererFlip flip, Blend&& blend) {
  auto row = [target](int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                     static_cast<std::ptrdiff_t>(y) * target->pitch);
  };
  const bool mirrorX = (flip & SDL_FLIP_HORIZONTAL) != 0;
  const bool mirrorY = (flip & SDL_FLIP_VERTICAL) != 0;
  const int width = target->w, height = target->h;
  const std::int64_t loX = std::int64_t{read.x} << kFraction;
  const std::int64_t hiX = std::int64_t{read.x + read.w} << kFraction;
  const std::int64_t loY = std::int64_t{read.y} << kFraction;
  const std::int64_t hiY = std::int64_t{read.y + read.h} << kFraction;

  if (angle == 0) {
    // SDL_RenderCopyF's pixels: position and size each truncated; its texels: 16.16 steps
    // from half a step in.
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    if (at.w <= 0 || at.h <= 0) return;
    const std::int64_t stepX = (std::int64_t{src.w} << kFraction) / at.w;
    const std::int64_t stepY = (std::int64_t{src.h} << kFraction) / at.h;
    // Mirrored, the steps run back from just below the far edge, so each lands on the
    // texel the upright copy of the mirrored picture shows.
    auto texelX = [&](int i) {
      const std::int64_t along = stepX / 2 + i * stepX;
      return mirrorX ? (std::int64_t{src.x + src.w} << kFraction) - 1 - along
                     : (std::int64_t{src.x} << kFraction) + along;
    };
    auto texelY = [&](int j) {
      const std::int64_t down = stepY / 2 + j * stepY;
      return mirrorY ? (std::int64_t{src.y + src.h} << kFraction) - 1 - down
                     : (std::int64_t{src.y} << kFraction) + down;
    };
    int i0 = std::max(0, -at.x), i1 = std::min(at.w, width - at.x);
    // The texels step one way, so the columns reading inside read form one run.
    while (i0 < i1 && !(texelX(i0) >= loX && texelX(i0) < hiX)) ++i0;
    while (i1 > i0 && !(texelX(i1 - 1) >= loX && texelX(i1 - 1) < hiX)) --i1;
    if (i0 >= i1) return;
    const int j0 = std::max(0, -at.y), j1 = std::min(at.h, height - at.y);
    for (int j = j0; j < j1; ++j) {
      const std::int64_t ty = texelY(j);
      if (ty < loY || ty >= hiY) continue;
      blend(Run{row(at.y + j) + at.x + i0, i1 - i0, texelX(i0), ty, mirrorX ? -stepX : stepX, 0});
    }
    return;
  }

  // Each pixel centre, turned back about the centre of dst and mirrored, gives its texel.
  const double radians = angle * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
  const double kx = (mirrorX ? -1.0 : 1.0) * src.w / dst.w;
  const double ky = (mirrorY ? -1.0 : 1.0) * src.h / dst.h;
  // Texel (tx, ty) = (ox + ax * px + bx * py, oy + ay * px + by * py) at pixel centre (px, py).
  const double ax = kx * c, bx = kx * s, ay = -ky * s, by = ky * c;
  const double ox = src.x + src.w / 2.0 - ax * cx - bx * cy;
  const double oy = src.y + src.h / 2.0 - ay * cx - by * cy;

  double minY = INFINITY, maxY = -INFINITY;
  for (double u : {-0.5, 0.5})
    for (double v : {-0.5, 0.5}) {
      const double y = cy + s * u * dst.w + c * v * dst.h;
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  const int y0 = static_cast<int>(std::max(0.0, std::floor(minY) - 1));
  const int y1 = static_cast<int>(std::min<double>(height, std::ceil(maxY) + 1));
  const std::int64_t stepX = std::llround(ax * kOne), stepY = std::llround(ay * kOne);

  for (int y = y0; y < y1; ++y) {
    const double py = y + 0.5;
    const double tx0 = ox + bx * py + ax * 0.5, ty0 = oy + by * py + ay * 0.5;
    // The pixels whose texel lies inside read: found roughly, widened, then narrowed exactly
    // on the fixed-point steps.
    double from = 0, to = width;
    auto narrow = [&](double t0, double a, double lo, double hi) {
      if (std::fabs(a) < 1e-12) {
        if (!(t0 >= lo - 1 && t0 <= hi + 1)) to = from - 1;
        return;
      }
      double x0 = (lo - t0) / a, x1 = (hi - t0) / a;
      if (x0 > x1) std::swap(x0, x1);
      from = std::max(from, x0);
      to = std::min(to, x1);
    };
    narrow(tx0, ax, read.x, read.x + read.w);
    narrow(ty0, ay, read.y, read.y + read.h);
    if (!(to >= from - 2)) continue;
    int x0 = static_cast<int>(std::max(0.0, std::floor(from) - 2));
    int x1 = static_cast<int>(std::min<double>(width, std::ceil(to) + 2));
    if (x0 >= x1) continue;
    // Stepped from the row's first pixel, so that a pixel's texel does not hang on where
    // the run starts.
    const std::int64_t baseX = std::llround(tx0 * kOne), baseY = std::llround(ty0 * kOne);
    auto inside = [&](int x) {
      const std::int64_t tx = baseX + x * stepX, ty = baseY + x * stepY;
      return tx >= loX && tx < hiX && ty >= loY && ty < hiY;
    };
    // The texel steps are linear, so the pixels inside form one run.
    while (x0 < x1 && !inside(x0)) ++x0;
    while (x1 > x0 && !inside(x1 - 1)) --x1;
    if (x0 >= x1) continue;
    blend(Run{row(y) + x0, x1 - x0, baseX + x0 * stepX, baseY + x0 * stepY, stepX, stepY});
  }
}

}  // namespace

void blendTexels(SDL_Surface* target, SDL_Surface* picture, const SDL_Rect& shown,
                 const SDL_Rect& src, const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                 SDL_Color tint) {
  if (!target || !picture || target->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      picture->format->format != SDL_PIXELFORMAT_ARGB8888 || tint.a == 0)
    return;
  const SDL_Rect bounds{0, 0, picture->w, picture->h};
  SDL_Rect texels, read;
  if (!SDL_IntersectRect(&src, &bounds, &texels) || !SDL_IntersectRect(&texels, &shown, &read))
    return;
  for (double v : {static_cast<double>(dst.x), static_cast<double>(dst.y),
                   static_cast<double>(dst.w), static_cast<double>(dst.h), angle})
    if (!(std::fabs(v) < kFar)) return;
  if (!(dst.w >= kThinnest && dst.h >= kThinnest)) return;

  // A half turn is both mirrors unturned.
  double turn = std::fmod(angle, 360.0);
  if (turn < 0) turn += 360.0;
  if (std::fabs(turn - 180.0) < kAngleTolerance) {
    flip = static_cast<SDL_RendererFlip>(flip ^ (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
    turn = 0;
  } else if (turn < kAngleTolerance || turn > 360.0 - kAngleTolerance) {
    turn = 0;
  }

  const bool lockTarget = SDL_MUSTLOCK(target), lockPicture = SDL_MUSTLOCK(picture);
  if (lockTarget && SDL_LockSurface(target) != 0) return;
  if (lockPicture && SDL_LockSurface(picture) != 0) {
    if (lockTarget) SDL_UnlockSurface(target);
    return;
  }
  const Source source{static_cast<const Uint8*>(picture->pixels), picture->pitch};
  const bool plainTint = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  if (plainTint && isUnscaled(texels, dst, turn)) {
    forEachRun(target, texels, read, dst, turn, flip,
               [&](const Run& run) { blendPlain(run, source); });
  } else {
    const Modulation modulation(tint);
    forEachRun(target, texels, read, dst, turn, flip,
               [&](const Run& run) { blendModulated(run, source, modulation); });
  }
  if (lockPicture) SDL_UnlockSurface(picture);
  if (lockTarget) SDL_UnlockSurface(target);
}

}  // namespace engine
