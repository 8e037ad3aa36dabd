#pragma once
// Measures text for labels (the sdl backend measures with the real font).

#include <memory>

namespace engine {

class FontService {
 public:
  virtual ~FontService() = default;
};

/// A stand-in that estimates text sizes without any font file.
std::unique_ptr<FontService> makeNullFonts();

}  // namespace engine
