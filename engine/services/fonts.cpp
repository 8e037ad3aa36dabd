/*
 * Picks a font file for a name and estimates text size without a font. resolveFontFile tries
 * variants of the name, then the virtual installedFontFor, then the default font, so a subclass
 * can supply the middle step.
 */
#include "engine/services/fonts.h"

#include <algorithm>
#include <string_view>

#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

constexpr std::string_view kTtf = ".ttf";

std::string firstExisting(const FileSystem& files, std::initializer_list<std::string> names) {
  for (const auto& name : names)
    if (files.exists(name)) return files.fullPathFor(name);
  return {};
}

}  // namespace

std::string FontService::resolveFontFile(const std::string& fontName) const {
  FileSystem& files = Director::instance().fileSystem();
  if (!fontName.empty()) {
    // The match is case-sensitive: "A.TTF" counts as having no extension, so "A.TTF.ttf" is tried
    // too.
    const bool hasExtension = fontName.ends_with(kTtf);
    std::string found =
        hasExtension ? firstExisting(files, {fontName, "fonts/" + fontName})
                     : firstExisting(files, {fontName, fontName + ".ttf", "fonts/" + fontName,
                                             "fonts/" + fontName + ".ttf"});
    if (!found.empty()) return found;
    std::string installed = installedFontFor(fontName);
    // An override may name a file that is not there; the default font then takes over.
    if (!installed.empty() && files.exists(installed)) return files.fullPathFor(installed);
  }
  std::string fallback = firstExisting(
      files, {kDefaultFontFile, std::string("fonts/") + kDefaultFontFile, kSystemDefaultFont});
  if (fallback.empty()) {
    files.logOnce("fonts: font \"" + fontName +
                  "\" not found and no DejaVu Sans either; text sizes are estimated");
    return {};
  }
  files.logOnce("fonts: font \"" + fontName + "\" not found among the assets; using DejaVu Sans");
  return fallback;
}

std::string FontService::installedFontFor(const std::string&) const { return {}; }

Size estimateTextSize(float size, const std::string& text) {
  // Written as a negation so that NaN also gives a zero size.
  if (!(size > 0)) return {};
  size_t lines = 1, codePoints = 0, widest = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      ++lines;
      codePoints = 0;
      continue;
    }
    // UTF-8 continuation bytes do not start a code point.
    if ((c & 0xc0) != 0x80) widest = std::max(widest, ++codePoints);
  }
  return {0.6f * size * static_cast<float>(widest), 1.2f * size * static_cast<float>(lines)};
}

}  // namespace engine
