#pragma once
// Which installed fonts the sdl backend draws with: the game's font names that the assets do
// not hold, and the fonts that fill in the scripts a label's own font lacks. Each font is
// found at the path its Debian package installs it to (scripts/setup-deps.sh installs them),
// and its face by family. Private to the sdl backend.

#include "engine/backend/sdl/text_runs.h"

namespace engine {

/// A face of an installed font: its family and style, and the Debian file (a collection
/// file holds several faces; the family picks one).
struct InstalledFace {
  const char* family;
  const char* style;
  const char* debianPath;
};

/// A game font name and the free rounded font that stands in for it (fonts-comfortaa and
/// fonts-quicksand, both under the SIL Open Font License 1.1).
struct NamedFont {
  const char* name;  // as the game names it, without ".ttf"; compared ignoring case
  InstalledFace face;
};

inline constexpr NamedFont kNamedFonts[] = {
    {"Bubblegum", {"Comfortaa", "Bold", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"}},
    {"helsinki", {"Quicksand", "Bold", "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"}},
    // The sand picture's shell numbers name the font "2".
    {"2", {"Quicksand", "Bold", "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"}},
    {"Calibri", {"Quicksand", "Bold", "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"}},
    {"Cars", {"Comfortaa", "Bold", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"}},
};

/// A font for the text a label's font cannot draw: for one script (Common: any script),
/// in a regular and a bold face (the bold one when the label's font is bold). The Noto
/// fonts (fonts-noto-core, fonts-noto-cjk) and DejaVu (fonts-dejavu-core), all free to ship.
struct FallbackFont {
  Script script;
  CjkFlavour flavour;  // for Cjk only
  InstalledFace regular;
  InstalledFace bold;
};

// Tried in this order: first the rows of the run's script, then the Common rows.
inline constexpr FallbackFont kFallbackFonts[] = {
    {Script::Arabic, CjkFlavour::Chinese,
     {"Noto Sans Arabic", "Regular", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
     {"Noto Sans Arabic", "Bold", "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"}},
    {Script::Devanagari, CjkFlavour::Chinese,
     {"Noto Sans Devanagari", "Regular", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"},
     {"Noto Sans Devanagari", "Bold", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"}},
    {Script::Cjk, CjkFlavour::Chinese,
     {"Noto Sans CJK SC", "Regular", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
     {"Noto Sans CJK SC", "Bold", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"}},
    {Script::Cjk, CjkFlavour::Japanese,
     {"Noto Sans CJK JP", "Regular", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
     {"Noto Sans CJK JP", "Bold", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"}},
    {Script::Cjk, CjkFlavour::Korean,
     {"Noto Sans CJK KR", "Regular", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
     {"Noto Sans CJK KR", "Bold", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"}},
    {Script::Common, CjkFlavour::Chinese,
     {"Noto Sans", "Regular", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
     {"Noto Sans", "Bold", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"}},
    {Script::Common, CjkFlavour::Chinese,
     {"DejaVu Sans", "Book", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
     {"DejaVu Sans", "Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
};

}  // namespace engine
