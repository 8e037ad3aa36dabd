#pragma once
// Finds font files and measures text for labels (the sdl backend measures with the real
// font; the null one estimates).
//
// Text is UTF-8; '\n' starts a new line. Main thread only.

#include <memory>
#include <string>
#include <utility>

#include "engine/base/geometry.h"

namespace engine {

class FontService {
 public:
  /// The default font's file name, looked for among the assets first.
  static constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";
  /// Where Debian's fonts-dejavu-core package installs the default font.
  static constexpr const char* kSystemDefaultFont =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  virtual ~FontService() = default;

  /// The font file for fontName, as a name the director's file system can read: fontName
  /// itself, with ".ttf" added, or either under "fonts/", among the assets; else the
  /// installed font that stands in for it (installedFontFor()). When there is none, the
  /// default font (assets, then the system's), logged once per name; empty (logged once)
  /// when the default font is missing too.
  std::string resolveFontFile(const std::string& fontName) const;

  /// The path of an installed font that stands in for fontName ("helsinki" or
  /// "helsinki.ttf") when the assets lack it; empty when there is none (the null service
  /// knows none).
  virtual std::string installedFontFor(const std::string& fontName) const;

  /// The size in points of text set in fontFile (from resolveFontFile) at size points:
  /// the widest line by the lines' total height. A size <= 0 measures 0 x 0. A font that
  /// cannot be used is logged once and measured as estimateTextSize().
  virtual Size measure(const std::string& fontFile, float size, const std::string& text) = 0;

  /// The language the game's texts are in now, a two-letter code ("ja"); empty (the
  /// start) when the game told none. Han characters standing alone take its forms before
  /// the device language's.
  void setTextLanguage(std::string code) { textLanguage_ = std::move(code); }
  const std::string& textLanguage() const { return textLanguage_; }

 private:
  std::string textLanguage_;
};

/// An estimate without any font: each code point 0.6 x size wide, each line 1.2 x size
/// high (empty text is one empty line); 0 x 0 for a size <= 0.
Size estimateTextSize(float size, const std::string& text);

/// A stand-in that estimates text sizes without any font file.
std::unique_ptr<FontService> makeNullFonts();

}  // namespace engine
