/*
 * Measures and draws text with SDL2_ttf, borrowing installed fonts for what the label's own font
 * lacks. measure() and render() both rest on layout(), which splits the text into lines, has
 * runsOf() divide each line into runs of one script and one font, and gives every run its pixel
 * position. open() supplies the fonts and caches them by file, face and size, failures included.
 * Asset fonts read from buffers held in bytes_, so those must outlive the fonts. When the label's
 * own font cannot be opened, measure() falls back to an estimate and render() gives null.
 */
#include "engine/backend/sdl/sdl_fonts.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/backend/sdl/sdl_font_table.h"
#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};
// A run longer than this many code points is cut before it is measured: shaping a whole
// megabyte only to keep its first few thousand pixels would stall the frame.
constexpr size_t kMaxRunCodePoints = 8 * SdlFonts::kMaxTextSide;
constexpr size_t kExcerptCodePoints = 24;

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The casts matter: std::tolower is undefined for a negative char, which bytes of UTF-8 text can
  // be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  // The sum on the left avoids an unsigned subtraction. An empty part matches at once.
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (equalIgnoringCase(text.substr(i, part.size()), part)) return true;
  return false;
}

// The start of a text for a log line.
std::string excerpt(std::string_view text) {
  // A UTF-8 code point takes at most 4 bytes, so 96 bytes always hold the 24 points wanted, and a
  // long text is not decoded whole. A character split at byte 96 lies beyond the part that is
  // kept.
  const std::u32string points = decodeUtf8(text.substr(0, 4 * kExcerptCodePoints));
  if (points.size() <= kExcerptCodePoints && text.size() <= 4 * kExcerptCodePoints) return std::string(text);
  return encodeUtf8(std::u32string_view(points).substr(0, kExcerptCodePoints)) + "...";
}

std::string ttfError() {
  const char* error = TTF_GetError();
  return error && *error ? error : "SDL2_ttf gave no reason";
}

// Gives at least one line: an empty text yields one empty line, and "a\n" yields "a" and an empty
// one. The views point into text, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// The face of a font file of that family and style; -1 when none is.
int faceIndexOf(const std::string& path, const char* family, const char* style) {
  // Opened first only to count the faces. The size of 12 has no effect on the result, as only
  // names are read.
  TTF_Font* first = TTF_OpenFontIndex(path.c_str(), 12, 0);
  if (!first) return -1;
  const long faces = std::max(1L, TTF_FontFaces(first));
  TTF_CloseFont(first);
  for (long i = 0; i < faces && i <= INT_MAX; ++i) {
    TTF_Font* face = TTF_OpenFontIndex(path.c_str(), 12, i);
    if (!face) continue;
    const char* name = TTF_FontFaceFamilyName(face);
    const char* faceStyle = TTF_FontFaceStyleName(face);
    const bool match = name && faceStyle && equalIgnoringCase(name, family) &&
                       equalIgnoringCase(faceStyle, style);
    TTF_CloseFont(face);
    if (match) return static_cast<int>(i);
  }
  return -1;
}

// Han characters alone are set in the forms of the game's text language, else of the
// device's: a Japanese pick on an English device must not draw kanji as hanzi.
CjkFlavour hanOnlyFlavour(const std::string& textLanguage) {
  const int languages[] = {textLanguage.empty() ? -1 : Device::languageIndexForCode(textLanguage),
                           Director::instance().device().currentLanguage()};
  // The first of the two languages that is Japanese, Korean or Chinese decides. With English text
  // on a Korean device, the first matches nothing and the second gives Korean.
  for (const int language : languages) {
    if (language == Device::languageIndexForCode("ja")) return CjkFlavour::Japanese;
    if (language == Device::languageIndexForCode("ko")) return CjkFlavour::Korean;
    if (language == Device::languageIndexForCode("zh")) return CjkFlavour::Chinese;
  }
  return CjkFlavour::Chinese;
}

}  // namespace

SdlFonts::SdlFonts() {
  // While ready_ is false, open() returns null for every font, which is what leads measure() to
  // its estimate.
  ready_ = TTF_Init() == 0;
  if (!ready_) log("fonts: SDL2_ttf cannot start (%s); text sizes are estimated", TTF_GetError());
}

SdlFonts::~SdlFonts() {
  // Fonts must be closed before TTF_Quit() and before bytes_ is destroyed, since asset fonts still
  // read from it. Null entries are remembered failures.
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  fonts_.clear();
  if (ready_) TTF_Quit();
}

std::string SdlFonts::installedFontFor(const std::string& fontName) const {
  std::string_view name = fontName;
  // The length test keeps a name that is only ".ttf" from becoming empty.
  if (name.size() > 4 && equalIgnoringCase(name.substr(name.size() - 4), ".ttf"))
    name.remove_suffix(4);
  for (const NamedFont& row : kNamedFonts) {
    if (!equalIgnoringCase(name, row.name)) continue;
    // The first row with this name settles the matter. A face other than 0 is refused because
    // layout() opens the label's font at index 0.
    std::optional<Face> face = findInstalled(row.face);
    // A label's own font is the first face of its file.
    return face && face->index == 0 ? face->file : std::string();
  }
  return {};
}

std::optional<SdlFonts::Face> SdlFonts::findInstalled(const InstalledFace& wanted) const {
  // The key is the address of the row, so wanted must be an entry of the static tables and not a
  // temporary. Misses are kept too: a font installed later is not noticed by this object.
  if (auto it = installed_.find(&wanted); it != installed_.end()) return it->second;
  std::optional<Face> found;
  if (ready_ && std::filesystem::exists(wanted.debianPath)) {
    const int index = faceIndexOf(wanted.debianPath, wanted.family, wanted.style);
    if (index >= 0) found = Face{wanted.debianPath, index, true};
  }
  installed_.emplace(&wanted, found);
  return found;
}

TTF_Font* SdlFonts::open(const Face& face, int points) {
  if (!ready_ || face.file.empty()) return nullptr;
  // The prefix keeps an installed path and an asset of the same name apart. Null results are
  // stored as well, so a font that failed is not tried again at that size.
  auto key = std::make_tuple(face.installed ? "installed:" + face.file : face.file, face.index, points);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

  TTF_Font* font = nullptr;
  if (face.installed) {
    // FreeType reads installed fonts from their files as it needs them: a CJK collection
    // is tens of megabytes.
    font = TTF_OpenFontIndex(face.file.c_str(), points, face.index);
    if (!font) logOnce("fonts: cannot open font \"" + face.file + "\" (" + ttfError() + ")");
  } else {
    // The bytes are cached by file alone, so all sizes of a font share one buffer. A failed read
    // is stored as an empty optional and not repeated.
    auto bytesIt = bytes_.find(face.file);
    if (bytesIt == bytes_.end()) {
      auto read = Director::instance().fileSystem().readBytes(face.file);
      if (!read || read->empty()) {
        logOnce("fonts: cannot read font \"" + face.file + "\"; text sizes are estimated");
        read.reset();
      } else if (read->size() > static_cast<size_t>(INT_MAX)) {
        logOnce("fonts: font \"" + face.file + "\" is too large; text sizes are estimated");
        read.reset();
      }
      bytesIt = bytes_.emplace(face.file, std::move(read)).first;
    }
    if (bytesIt->second) {
      // The font reads from the bytes for as long as it is open; they live in bytes_.
      const auto& bytes = *bytesIt->second;
      // The argument 1 makes SDL2_ttf close the stream itself, so it must not be closed here.
      if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
        font = TTF_OpenFontIndexRW(rw, 1, points, face.index);
      if (!font)
        logOnce("fonts: cannot open font \"" + face.file + "\" (" + ttfError() +
                "); text sizes are estimated");
    }
  }
  fonts_.emplace(std::move(key), font);
  return font;
}

const std::vector<const InstalledFace*>& SdlFonts::fallbacks(Script script, CjkFlavour flavour,
                                                             bool bold) {
  const auto key = std::make_tuple(script, script == Script::Cjk ? flavour : CjkFlavour::Chinese, bold);
  if (auto it = fallbacks_.find(key); it != fallbacks_.end()) return it->second;
  std::vector<const InstalledFace*> faces;
  // The pointers lead into the static table, which findInstalled() relies on. For bold Arabic the
  // order is Noto Sans Arabic, Noto Sans, DejaVu Sans, Devanagari and then a CJK face, all bold.
  auto add = [&](const FallbackFont& row) { faces.push_back(bold ? &row.bold : &row.regular); };
  // The script's own fonts, then the general ones, then any: a Common run may hold a
  // symbol only a CJK font has.
  for (const FallbackFont& row : kFallbackFonts)
    if (row.script == script && script != Script::Common &&
        (script != Script::Cjk || row.flavour == flavour))
      add(row);
  for (const FallbackFont& row : kFallbackFonts)
    if (row.script == Script::Common) add(row);
  for (const FallbackFont& row : kFallbackFonts)
    if (row.script != Script::Common && row.script != script &&
        (row.script != Script::Cjk || row.flavour == flavour))
      add(row);
  return fallbacks_.emplace(key, std::move(faces)).first->second;
}

std::vector<SdlFonts::Run> SdlFonts::runsOf(const Face& primary, int points, bool bold,
                                            std::u32string_view line) {
  // Settled once for the whole line, so its CJK runs do not mix regional forms.
  const CjkFlavour flavour = cjkFlavourOf(line, hanOnlyFlavour(textLanguage()));
  std::vector<Run> runs;
  for (const ScriptRun& piece : splitByScript(line)) {
    const std::vector<const InstalledFace*>& rows = fallbacks(piece.script, flavour, bold);
    // The label's font, then the fallbacks, each found and opened only when it is needed.
    const size_t count = rows.size() + 1;
    // Index 0 is the label's font and index f is rows[f - 1]. tried is kept apart from fonts
    // because null is a valid outcome: a font that is absent or will not open.
    std::vector<std::optional<Face>> chain(count);
    std::vector<TTF_Font*> fonts(count, nullptr);
    std::vector<bool> tried(count, false);
    auto fontAt = [&](size_t f) {
      if (!tried[f]) {
        tried[f] = true;
        chain[f] = f == 0 ? std::optional<Face>(primary) : findInstalled(*rows[f - 1]);
        if (chain[f]) fonts[f] = open(*chain[f], points);
      }
      return fonts[f];
    };
    auto provides = [&](size_t font, char32_t c) {
      // Invisible code points, such as joiners, count as present in any font that opens; otherwise
      // one missing from a font would break up a run that must be shaped together.
      TTF_Font* f = fontAt(font);
      return f && (isDefaultIgnorable(c) || TTF_GlyphIsProvided32(f, c));
    };
    auto makeRun = [&](size_t font, size_t begin, size_t end) {
      Run run;
      const Face& face = chain[font] ? *chain[font] : primary;
      run.fontFile = face.file;
      run.faceIndex = face.index;
      run.installed = face.installed;
      run.text = encodeUtf8(line.substr(begin, end - begin));
      run.script = scriptTag(piece.script, flavour);
      run.rightToLeft = piece.rightToLeft();
      runs.push_back(std::move(run));
    };
    // One font for the whole run keeps it shaped as one; only when no font has it all is it
    // split, each code point in the first font that has it (the label's own, boxes, if none).
    size_t whole = count;
    for (size_t f = 0; f < count && whole == count; ++f) {
      bool all = fontAt(f) != nullptr;
      for (size_t i = piece.begin; all && i < piece.end; ++i) all = provides(f, line[i]);
      if (all) whole = f;
    }
    if (whole < count) {
      makeRun(whole, piece.begin, piece.end);
      continue;
    }
    auto fontFor = [&](char32_t c, size_t current) {
      // Staying with the current font comes before the search from the front, to make fewer
      // splits. If the first font has A and C and the second has B and C, then ABC becomes A in
      // the first and BC in the second, not three runs.
      if (current < chain.size() && provides(current, c)) return current;
      for (size_t f = 0; f < chain.size(); ++f)
        if (provides(f, c)) return f;
      return size_t{0};
    };
    // chain.size() stands for no current font, so the first code point searches the whole chain.
    size_t begin = piece.begin, font = fontFor(line[piece.begin], chain.size());
    for (size_t i = piece.begin + 1; i < piece.end; ++i) {
      const size_t next = fontFor(line[i], font);
      if (next == font) continue;
      makeRun(font, begin, i);
      begin = i;
      font = next;
    }
    makeRun(font, begin, piece.end);
  }
  return runs;
}

bool SdlFonts::setShaping(TTF_Font* font, const Run& run) {
  // Script and direction stay set on the font, and cached fonts are shared between runs, so this
  // must be called before each run is measured or drawn. On failure the callers carry on with the
  // text unshaped.
  const bool script = TTF_SetFontScriptName(font, run.script) == 0;
  const bool direction =
      TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR) == 0;
  if (!script || !direction)
    logOnce("fonts: SDL2_ttf cannot shape text (" + ttfError() +
            "); joined and right-to-left scripts come out wrong");
  return script && direction;
}

std::optional<SdlFonts::Layout> SdlFonts::layout(const std::string& fontFile, int points,
                                                 const std::string& text) {
  points = std::clamp(points, 1, kMaxTextSide);
  const Face primary{fontFile, 0, false};
  TTF_Font* primaryFont = open(primary, points);
  if (!primaryFont) return std::nullopt;
  const char* style = TTF_FontFaceStyleName(primaryFont);
  // The style name of the label's font decides whether the bold or the regular fallbacks are used.
  const bool bold = style && containsIgnoringCase(style, "bold");

  Layout out;
  int top = 0;
  for (std::string_view lineText : splitLines(text)) {
    const std::u32string line = decodeUtf8(lineText);
    std::vector<Run> runs = runsOf(primary, points, bold, line);
    // Each line starts from the measures of the label's font, so an empty line still takes up
    // height.
    int ascent = TTF_FontAscent(primaryFont);
    int descent = TTF_FontHeight(primaryFont) - ascent;
    int skip = TTF_FontLineSkip(primaryFont);
    int width = 0;
    std::vector<std::pair<Run, int>> placed;  // with its font's ascent
    bool lineCut = false;
    for (Run& run : runs) {
      TTF_Font* font = open({run.fontFile, run.faceIndex, run.installed}, points);
      if (!font) continue;
      setShaping(font, run);
      std::u32string codePoints = decodeUtf8(run.text);
      if (codePoints.size() > kMaxRunCodePoints) {
        codePoints.resize(kMaxRunCodePoints);
        run.text = encodeUtf8(codePoints);
        lineCut = true;
      }
      int w = 0;
      if (TTF_SizeUTF8(font, run.text.c_str(), &w, nullptr) != 0) {
        logOnce("fonts: cannot measure \"" + excerpt(run.text) + "\" in \"" + run.fontFile +
                "\" (" + ttfError() + ")");
        continue;
      }
      const int room = kMaxTextSide - width;
      if (w > room) {
        // The longest start of the run that fits.
        size_t fits = 0, over = codePoints.size();
        // Binary search in which a start of fits code points is known to fit and one of over is
        // known not to. With 10 code points of which 6 fit, it tries 5, 7 and 6 and stops at fits
        // 6, over 7. Counting code points instead of bytes never cuts a character in half.
        while (over - fits > 1) {
          const size_t mid = fits + (over - fits) / 2;
          const std::string start = encodeUtf8(std::u32string_view(codePoints).substr(0, mid));
          int mw = 0;
          if (TTF_SizeUTF8(font, start.c_str(), &mw, nullptr) == 0 && mw <= room)
            fits = mid;
          else
            over = mid;
        }
        lineCut = true;
        run.text = encodeUtf8(std::u32string_view(codePoints).substr(0, fits));
        w = 0;
        // When not even one code point fits, the run is dropped and the line ends with the runs
        // already placed.
        if (fits == 0 || TTF_SizeUTF8(font, run.text.c_str(), &w, nullptr) != 0) {
          out.cut = true;
          break;
        }
      }
      run.width = w;
      run.height = TTF_FontHeight(font);
      const int runAscent = TTF_FontAscent(font);
      // Ascent and descent grow separately so that all runs can share a baseline. A run with
      // ascent 20 and height 26 beside one with ascent 16 and height 24 needs 20 + 8 = 28 pixels,
      // more than either alone.
      ascent = std::max(ascent, runAscent);
      descent = std::max(descent, run.height - runAscent);
      skip = std::max(skip, TTF_FontLineSkip(font));
      width += w;
      placed.emplace_back(std::move(run), runAscent);
      if (lineCut) break;
    }
    out.cut = out.cut || lineCut;
    const int height = ascent + descent;
    // A line that does not fit in height is left out whole, together with all lines after it.
    if (top + height > kMaxTextSide) {
      out.cut = true;
      break;
    }
    // Until here the runs are in reading order, so a cut loses the end of the text. Reversing only
    // now puts the first run of a right-to-left line at the right.
    if (lineIsRightToLeft(line)) std::reverse(placed.begin(), placed.end());
    int x = 0;
    for (auto& [run, runAscent] : placed) {
      run.x = x;
      // Puts the run's baseline on the line's: with a line ascent of 20, a run of ascent 16 starts
      // 4 pixels lower.
      run.y = top + ascent - runAscent;
      x += run.width;
      out.runs.push_back(std::move(run));
    }
    out.width = std::max(out.width, width);
    // The last line counts only its own height, not the gap below it. Two lines of height 28 and
    // skip 30 give 30 + 28 = 58. Taking the larger of skip and height keeps lines with tall
    // fallback fonts from overlapping.
    out.height = top + height;
    top += std::max(skip, height);
  }
  if (out.cut)
    logOnce("fonts: text \"" + excerpt(text) + "\" at " + std::to_string(points) +
            " points is larger than " + std::to_string(kMaxTextSide) + " x " +
            std::to_string(kMaxTextSide) +
            " pixels, the largest text picture (a larger one can take gigabytes); only its " +
            std::to_string(out.width) + " x " + std::to_string(out.height) + " that fit are drawn");
  return out;
}

Size SdlFonts::measure(const std::string& fontFile, float size, const std::string& text) {
  // Written as a negation so that NaN is caught along with zero and negative sizes.
  if (!(size > 0)) return {};
  // The limit is applied before rounding, so an infinite or huge size cannot overflow the int. A
  // size of 0.3 rounds to 0 and is raised to 1.
  const int points = std::max(1, static_cast<int>(std::lround(std::min(size, static_cast<float>(kMaxTextSide)))));
  const std::optional<Layout> set = layout(fontFile, points, text);
  if (!set) return estimateTextSize(size, text);
  return {static_cast<float>(set->width), static_cast<float>(set->height)};
}

// The caller owns the returned surface and must free it. Null means there is no picture: no font,
// an empty area, or no run that could be drawn.
SDL_Surface* SdlFonts::render(const std::string& fontFile, int points, const std::string& text) {
  const std::optional<Layout> set = layout(fontFile, points, text);
  if (!set || set->runs.empty() || set->width <= 0 || set->height <= 0) return nullptr;
  SDL_Surface* page =
      SDL_CreateRGBSurfaceWithFormat(0, set->width, set->height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!page) {
    logOnce("fonts: cannot make a " + std::to_string(set->width) + " x " +
            std::to_string(set->height) + " picture for \"" + excerpt(text) + "\" (" +
            SDL_GetError() + ")");
    return nullptr;
  }
  // Clear white, so the edges of glyphs blended onto it stay white.
  SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 0));
  bool drawn = false;
  for (const Run& run : set->runs) {
    TTF_Font* font = open({run.fontFile, run.faceIndex, run.installed}, points);
    if (!font) continue;
    setShaping(font, run);
    // SDL2_ttf shares SDL's error text, so an older message could otherwise be logged as the
    // reason for this failure.
    SDL_ClearError();
    SDL_Surface* piece = TTF_RenderUTF8_Blended(font, run.text.c_str(), kWhite);
    if (!piece) {
      logOnce("fonts: cannot draw \"" + excerpt(run.text) + "\" in \"" + run.fontFile + "\" at " +
              std::to_string(points) + " points (" + ttfError() + ")");
      continue;
    }
    // Blending keeps what neighbouring runs have drawn where their boxes overlap; a plain copy
    // would overwrite it with clear pixels.
    SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_BLEND);
    SDL_Rect at{run.x, run.y, piece->w, piece->h};
    SDL_BlitSurface(piece, nullptr, page, &at);
    SDL_FreeSurface(piece);
    drawn = true;
  }
  if (!drawn) {
    SDL_FreeSurface(page);
    return nullptr;
  }
  return page;
}

void SdlFonts::logOnce(const std::string& line) {
  // The whole line is the key, so the same problem with another font, size or text is logged
  // again.
  if (logged_.insert(line).second) log("%s", line.c_str());
}

std::unique_ptr<FontService> makeSdlFonts() { return std::make_unique<SdlFonts>(); }

}  // namespace engine
