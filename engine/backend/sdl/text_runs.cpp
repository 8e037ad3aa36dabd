/*
 * Converts UTF-8 text to code points and back, and sorts code points into scripts so that a line
 * can be cut into runs of one script. The runs splitByScript returns index into the code points it
 * was given, not into UTF-8 bytes. scriptOf is the shared base: the splitter and the line's
 * direction both rest on it, while the choice of CJK face uses the kana and Hangul ranges alone.
 * Nothing here keeps state between calls.
 */
#include "engine/backend/sdl/text_runs.h"

namespace engine {
namespace {

// Both ends are inclusive, so a single code point is a row with first equal to last, like 0x00AA.
struct Range {
  char32_t first, last;
  Script script;
};

// Blocks by their main script, in code point order; what no row holds is Common below
// U+0370 and Other above it, unless common() says otherwise.
constexpr Range kScriptRanges[] = {
    {0x0041, 0x005A, Script::Latin},      {0x0061, 0x007A, Script::Latin},
    {0x00AA, 0x00AA, Script::Latin},      {0x00BA, 0x00BA, Script::Latin},
    {0x00C0, 0x00D6, Script::Latin},      {0x00D8, 0x00F6, Script::Latin},
    {0x00F8, 0x024F, Script::Latin},      {0x0250, 0x02AF, Script::Latin},
    {0x0370, 0x03FF, Script::Greek},      {0x0400, 0x052F, Script::Cyrillic},
    {0x0590, 0x05FF, Script::Hebrew},     {0x0600, 0x06FF, Script::Arabic},
    {0x0750, 0x077F, Script::Arabic},     {0x0870, 0x08FF, Script::Arabic},
    {0x0900, 0x097F, Script::Devanagari}, {0x1100, 0x11FF, Script::Cjk},
    {0x1C80, 0x1C8F, Script::Cyrillic},   {0x1E00, 0x1EFF, Script::Latin},
    {0x1F00, 0x1FFF, Script::Greek},      {0x2C60, 0x2C7F, Script::Latin},
    {0x2DE0, 0x2DFF, Script::Cyrillic},   {0x2E80, 0x2FDF, Script::Cjk},
    {0x3040, 0x30FF, Script::Cjk},        {0x3130, 0x318F, Script::Cjk},
    {0x31A0, 0x31FF, Script::Cjk},        {0x3400, 0x4DBF, Script::Cjk},
    {0x4E00, 0x9FFF, Script::Cjk},        {0xA640, 0xA69F, Script::Cyrillic},
    {0xA720, 0xA7FF, Script::Latin},      {0xA8E0, 0xA8FF, Script::Devanagari},
    {0xA960, 0xA97F, Script::Cjk},        {0xAC00, 0xD7FF, Script::Cjk},
    {0xF900, 0xFAFF, Script::Cjk},        {0xFB1D, 0xFB4F, Script::Hebrew},
    {0xFB50, 0xFDFF, Script::Arabic},     {0xFE70, 0xFEFE, Script::Arabic},
    {0xFF21, 0xFF3A, Script::Latin},      {0xFF41, 0xFF5A, Script::Latin},
    {0xFF66, 0xFFDC, Script::Cjk},        {0x20000, 0x3134F, Script::Cjk},
};

// Besides ASCII this takes the two digit sets inside the Arabic block, so splitByScript can give
// them a left-to-right run. Devanagari digits are not included and stay in their script's run.
bool isDigit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// Punctuation, symbols, spaces and marks that every script uses, above U+0370 or inside a
// script's block (below U+0370 what is not Latin is common anyway).
bool common(char32_t c) {
  // The single code points from 0x060C on are Arabic and Devanagari punctuation that lies inside
  // rows of kScriptRanges; without them here a comma would count as an Arabic letter.
  return isDigit(c) || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF20) ||
         c == 0x060C || c == 0x061B || c == 0x061F || c == 0x0640 || c == 0x0964 || c == 0x0965 ||
         isDefaultIgnorable(c);
}

bool isKana(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

// The halfwidth forms are one Cjk row in kScriptRanges but are divided here: up to U+FF9F they are
// kana, from U+FFA0 Hangul.
bool isHangul(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
         (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xFFA0 && c <= 0xFFDC);
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  // Each step consumes at least one byte and adds one code point, so the byte count is an upper
  // bound.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80            ? 0
                      : (lead >> 5) == 0x6   ? 1
                      : (lead >> 4) == 0xE   ? 2
                      : (lead >> 3) == 0x1E  ? 3
                                             : -1;
    char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    // The last continuation byte must lie inside the text: a three-byte lead at index 3 of 5 bytes
    // needs index 5, so it is malformed and the loop below reads nothing.
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (ok && ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) ||
               (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
      ok = false;
    if (ok) {
      out.push_back(c);
      i += static_cast<size_t>(extra) + 1;
    } else {
      // Only the lead byte is skipped, so the bytes after it are tried again as leads: E2 82 41
      // gives U+FFFD, U+FFFD, then 'A'.
      out.push_back(0xFFFD);
      ++i;
    }
  }
  return out;
}

// Code points are encoded as they come, without the range checks decodeUtf8 makes.
std::string encodeUtf8(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // For example U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

Script scriptOf(char32_t c) {
  // common() outranks the row: U+0661 falls in the Arabic row but is a digit, so it is Common.
  // With no row, U+0301 is Common and U+0E01 is Other.
  for (const Range& r : kScriptRanges)
    if (c >= r.first && c <= r.last) return common(c) ? Script::Common : r.script;
  return c < 0x0370 || common(c) ? Script::Common : Script::Other;
}

bool isRightToLeft(Script script) { return script == Script::Arabic || script == Script::Hebrew; }

// common() calls this too, so a joiner or variation selector extends the run it stands in instead
// of splitting it.
bool isDefaultIgnorable(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x180B && c <= 0x180F) ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

std::vector<ScriptRun> splitByScript(std::u32string_view line) {
  std::vector<ScriptRun> runs;
  bool leading = true;  // the first run holds only common code points so far
  for (size_t i = 0; i < line.size(); ++i) {
    const Script s = scriptOf(line[i]);
    if (runs.empty()) {
      runs.push_back({s, i, i + 1});
      leading = s == Script::Common;
      continue;
    }
    // This reference points into runs, so it must not be used after a push_back, which may move
    // the elements.
    ScriptRun& run = runs.back();
    if (s == Script::Common) {
      // Digits read left to right even inside right-to-left text.
      if (run.rightToLeft() && isDigit(line[i]))
        runs.push_back({Script::Common, i, i + 1});
      else
        run.end = i + 1;
      continue;
    }
    // After digits in right-to-left text the last run is Common, so the next letter starts a new
    // run: two Arabic letters, "12" and one more Arabic letter give [0,2), [2,4) and [4,5).
    if (run.script == s) {
      run.end = i + 1;
    } else if (leading && runs.size() == 1) {
      // The opening Common run takes the script of the first letter, so "(ab" is one Latin run
      // [0,3).
      run.script = s;
      run.end = i + 1;
    } else {
      runs.push_back({s, i, i + 1});
    }
    // Common code points have continued above, so this is reached only once a letter has fixed the
    // script.
    leading = false;
  }
  return runs;
}

CjkFlavour cjkFlavourOf(std::u32string_view line, CjkFlavour hanOnly) {
  bool hangul = false;
  for (char32_t c : line) {
    // Kana decides at once, even after Hangul, whereas Hangul is only remembered because kana may
    // still follow.
    if (isKana(c)) return CjkFlavour::Japanese;
    hangul = hangul || isHangul(c);
  }
  return hangul ? CjkFlavour::Korean : hanOnly;
}

bool lineIsRightToLeft(std::u32string_view line) {
  for (char32_t c : line) {
    const Script s = scriptOf(c);
    // Leading digits, spaces and punctuation are skipped, so "12 " before a Hebrew letter still
    // reads right to left. A letter of script Other makes the line left to right.
    if (s != Script::Common) return isRightToLeft(s);
  }
  return false;
}

const char* scriptTag(Script script, CjkFlavour flavour) {
  switch (script) {
    case Script::Latin: return "Latn";
    case Script::Greek: return "Grek";
    case Script::Cyrillic: return "Cyrl";
    case Script::Arabic: return "Arab";
    case Script::Hebrew: return "Hebr";
    case Script::Devanagari: return "Deva";
    // Kana share the Cjk script, so they get the Han tag as well.
    case Script::Cjk: return flavour == CjkFlavour::Korean ? "Hang" : "Hani";
    case Script::Common:
    case Script::Other: break;
  }
  return "Zzzz";
}

}  // namespace engine
