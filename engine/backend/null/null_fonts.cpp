/*
 * Measures text by estimate alone, ignoring the font file, so text has a size without any font
 * being opened.
 */
#include "engine/services/fonts.h"

namespace engine {
namespace {

class NullFonts : public FontService {
 public:
  Size measure(const std::string&, float size, const std::string& text) override {
    return estimateTextSize(size, text);
  }
};

}  // namespace

std::unique_ptr<FontService> makeNullFonts() { return std::make_unique<NullFonts>(); }

}  // namespace engine
