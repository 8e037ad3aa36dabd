#pragma once
// The screen factors that turn 1024 x 768 design points into positions and scales, and the
// view scale request by which the app's Java part shrinks the game view vertically.
//
// The request is written from the Java part's thread and read on the main thread: the
// percentage is stored (release) before the flag is raised (release); a scene takes the
// flag down (acquire) before it reads the percentage (acquire), so seeing the flag means
// seeing the percentage that came with it. No lock is used.

#include <atomic>
#include <string_view>

#include "engine/base/geometry.h"

namespace engine {
class Layer;
}

/// The screen size the factors derive from: (0, 0) until launch, (1024, 768) from launch on.
/// Main thread.
extern engine::Size My_ScreenSize;

/// Horizontal factor sx = W / (W < H ? 768 : 1024) of `My_ScreenSize`, worked out afresh.
float screenFactorX();
/// Vertical factor sy = H / (W > H ? 768 : 1024) of `My_ScreenSize`, worked out afresh.
float screenFactorY();
/// The mean screen factor (sx + sy) / 2, for round or free-standing things.
float screenFactorMean();
/// The position of design point (x, y): (x * sx, y * sy).
engine::Point designPoint(float x, float y);

/// Vertical scale of the running scene's main layer, in percent; starts at 100.
/// Written by the Java part's thread (release), read on the main thread (acquire).
extern std::atomic<float> ScalePixels;
/// Raised when a new percentage arrived that no scene has applied yet; starts false.
extern std::atomic<bool> IsScaleWithAnimation;

/// Reads text as the C library's string-to-integer conversion does (leading blanks, an
/// optional sign, decimal digits; anything else ends the number; no digits give 0), but
/// a value beyond the int range is clamped to it instead of being undefined.
int parseScaleText(std::string_view text);

/// The smallest and largest percentage a view scale request can set.
inline constexpr int kViewScaleMinPercent = 1;
inline constexpr int kViewScaleMaxPercent = 100;

/// The native view scale request: n := parseScaleText(text); `ScalePixels` := n + 1,
/// clamped to kViewScaleMinPercent..kViewScaleMaxPercent (a clamp is logged);
/// `IsScaleWithAnimation` := true; logs "%d View Scale". Any thread.
void receiveViewScaleRequest(std::string_view text);

/// Body of every screen's `ScaleMyView_Init()`, the last step of its build: anchor
/// (0.5, 1.0), vertical scale `ScalePixels` / 100 at once, flag lowered. Main thread.
void applyViewScaleAtBuild(engine::Layer& layer);

/// Body of every screen's `ScaleMyView()`, run every frame: when the flag is raised,
/// lowers it, anchors at (0.5, 1.0) and runs a 0.5 s scale-to (1.0, `ScalePixels` / 100),
/// logging "View Scale"; otherwise does nothing. Main thread.
void applyViewScaleRequest(engine::Layer& layer);

/// Duration of the animated view scale, in seconds.
inline constexpr float kViewScaleSeconds = 0.5f;
