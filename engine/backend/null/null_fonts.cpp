#include "engine/services/fonts.h"

namespace engine {
namespace {
class NullFonts : public FontService {};
}  // namespace

std::unique_ptr<FontService> makeNullFonts() { return std::make_unique<NullFonts>(); }

}  // namespace engine
