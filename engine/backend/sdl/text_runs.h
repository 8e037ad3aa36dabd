#pragma once
// Splits a line of text into runs of one script, each shaped in one direction: what a font
// fallback and the shaper need to know. Private to the sdl backend; no SDL here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The scripts the fallback fonts are chosen by. Common is what belongs to any script
/// (spaces, punctuation, digits, combining marks); Cjk is Han, kana and Hangul together.
enum class Script { Common, Latin, Greek, Cyrillic, Arabic, Hebrew, Devanagari, Cjk, Other };

/// Which face of the CJK fonts a line's Han characters take (their forms differ by language).
enum class CjkFlavour { Chinese, Japanese, Korean };

/// The code points of UTF-8 text; each malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
/// UTF-8 of code points.
std::string encodeUtf8(std::u32string_view codePoints);

Script scriptOf(char32_t codePoint);
/// True for scripts written right to left.
bool isRightToLeft(Script script);
/// True for code points no font needs to draw (joiners, variation selectors, marks of
/// direction): the shaper handles them.
bool isDefaultIgnorable(char32_t codePoint);

/// A piece of a line: code points [begin, end) of one script.
struct ScriptRun {
  Script script = Script::Common;
  std::size_t begin = 0, end = 0;
  bool rightToLeft() const { return isRightToLeft(script); }
};

/// The runs of a line in logical order. Common code points join the run before them (the
/// one after them at the start of a line), except digits after a right-to-left run, which
/// start a left-to-right run of their own; a line of only common code points is one Common run.
/// Empty for an empty line.
std::vector<ScriptRun> splitByScript(std::u32string_view line);

/// The CJK face for a line: Japanese when it has kana, Korean when it has Hangul, else
/// hanOnly (the Han characters alone do not tell the language).
CjkFlavour cjkFlavourOf(std::u32string_view line, CjkFlavour hanOnly);

/// True when the line reads right to left: its first letter is of such a script.
bool lineIsRightToLeft(std::u32string_view line);

/// The ISO 15924 tag the shaper takes for a run: "Zzzz" (let the shaper guess) for Common
/// and Other.
const char* scriptTag(Script script, CjkFlavour flavour);

}  // namespace engine
