#pragma once
// The SDL2_ttf font backend: finds installed fonts, sets text in them (font fallback by
// script, HarfBuzz shaping, direction) and measures or draws it, without any window.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/backend/sdl/text_runs.h"
#include "engine/services/fonts.h"

namespace engine {

struct InstalledFace;

/// A font service that opens fonts with SDL2_ttf. A label's font is read through the
/// director's file system (so in-memory test files work too); the game's font names that
/// the assets lack stand for installed free fonts, and the scripts a label's font cannot
/// draw (CJK, Devanagari, Arabic, ...) are set in installed fallback fonts found at their
/// Debian paths (see sdl_font_table.h). Han characters take the Japanese forms in a line with
/// kana, the Korean ones in a line with Hangul; alone, those of the game's text language
/// (textLanguage()) when it is Japanese, Korean or Chinese, else those of the device's, and the
/// Simplified Chinese ones when neither is one of the three. Each run of one script is
/// shaped by HarfBuzz in its script's direction; a line whose first letter reads right to
/// left lays its runs out right to left. Fonts stay open per (file, face, whole point size).
/// A font that cannot be opened, or SDL2_ttf failing to start, is logged once and its text
/// is estimated like the null service's and not drawn. Fractional sizes are rounded to whole
/// points. Main thread only.
class SdlFonts : public FontService {
 public:
  /// The widest and tallest text picture in pixels. Text past it is cut off (logged): the
  /// lines that do not fit below it and the end of a line that does not fit beside it.
  static constexpr int kMaxTextSide = 4096;

  /// A piece of one line set in one face, in one script and direction.
  struct Run {
    std::string fontFile;  // the label's font file, or an installed font's path
    int faceIndex = 0;     // the face in a collection file
    bool installed = false;  // an installed font, opened by its path
    std::string text;      // UTF-8, in reading order
    const char* script = "Zzzz";  // ISO 15924 tag given to the shaper
    bool rightToLeft = false;
    int x = 0, y = 0, width = 0, height = 0;  // in the text picture, pixels, y down
  };

  /// How a text is set: its runs in drawing order and the text picture's size.
  struct Layout {
    std::vector<Run> runs;
    int width = 0, height = 0;
    bool cut = false;  // some text did not fit in kMaxTextSide
  };

  SdlFonts();
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  /// The installed font of the table's row for fontName ("Bubblegum": Comfortaa Bold,
  /// "helsinki" and "2": Quicksand Bold); empty when the name has no row or its font is not installed.
  std::string installedFontFor(const std::string& fontName) const override;

  /// The size of layout()'s picture; estimated when fontFile cannot be used.
  Size measure(const std::string& fontFile, float size, const std::string& text) override;

  /// How text is set in fontFile (from resolveFontFile) at points (1 to kMaxTextSide;
  /// others are taken as the nearest of those); nullopt when
  /// fontFile cannot be used. Empty text is one empty line of the font's height.
  std::optional<Layout> layout(const std::string& fontFile, int points, const std::string& text);

  /// The text as layout() sets it: white, its coverage in alpha, ARGB8888, of the layout's
  /// size; the caller frees it. Null when nothing is drawn: empty text, a font that cannot be
  /// used, or a failure (logged with its reason).
  SDL_Surface* render(const std::string& fontFile, int points, const std::string& text);

 private:
  struct Face {
    std::string file;
    int index = 0;
    bool installed = false;  // opened by path, not through the file system
    bool operator==(const Face&) const = default;
  };

  TTF_Font* open(const Face& face, int points);
  const std::vector<const InstalledFace*>& fallbacks(Script script, CjkFlavour flavour, bool bold);
  std::optional<Face> findInstalled(const InstalledFace& face) const;
  std::vector<Run> runsOf(const Face& primary, int points, bool bold, std::u32string_view line);
  bool setShaping(TTF_Font* font, const Run& run);
  void logOnce(const std::string& line);

  bool ready_ = false;
  std::map<std::string, std::optional<std::vector<std::uint8_t>>> bytes_;  // read by open fonts
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;          // null: failed to open
  std::map<std::tuple<Script, CjkFlavour, bool>, std::vector<const InstalledFace*>> fallbacks_;
  mutable std::map<const InstalledFace*, std::optional<Face>> installed_;
  std::set<std::string> logged_;
};

/// An SdlFonts.
std::unique_ptr<FontService> makeSdlFonts();

}  // namespace engine
