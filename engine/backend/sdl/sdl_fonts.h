#pragma once
// The SDL2_ttf font backend: measures text with the real font, without any window.

#include <memory>

#include "engine/services/fonts.h"

namespace engine {

/// A font service that opens fonts with SDL2_ttf (read through the director's file system,
/// so in-memory test files work too) and keeps them open per (file, whole point size).
/// A font that cannot be opened, or SDL2_ttf failing to start, is logged once and its text
/// is estimated like the null service's. Fractional sizes are rounded to whole points.
std::unique_ptr<FontService> makeSdlFonts();

}  // namespace engine
