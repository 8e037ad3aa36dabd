/*
 * Parses the script text into commands, all or nothing: the first bad line empties the command
 * list and is the one reported. A line loses its comment and outer blanks, is split into a name
 * and words, and is then checked through LineParser, whose methods return false after storing a
 * message. parseScript() also follows the finger from line to line, so an impossible order of
 * touches is refused before anything runs. The pieces are views into the caller's text; what a
 * command or a message keeps is copied.
 */
#include "script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// '\r' counts as a blank, so CRLF line ends need no handling of their own. '\n' is absent because
// parseScript() splits on it first.
constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  // Nothing but blanks: without this test the arithmetic below would run on npos.
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Splits off the first word; rest keeps what follows, trimmed.
std::string_view firstWord(std::string_view s, std::string_view& rest) {
  // s must be trimmed already: a leading blank would give an empty word.
  const size_t end = s.find_first_of(kBlanks);
  if (end == std::string_view::npos) {
    rest = {};
    return s;
  }
  rest = trim(s.substr(end));
  return s.substr(0, end);
}

// s must be trimmed. firstWord() trims what it leaves over, so a pass always starts on a word and
// the loop shortens s until it is empty.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  while (!s.empty()) {
    std::string_view rest;
    out.push_back(firstWord(s, rest));
    s = rest;
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimals only ("12", "-0.5", ".5", "+3."): strtod alone also took "0x10" as 16,
// "1e3", "inf" and "nan".
bool isPlainDecimal(std::string_view word) {
  size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < word.size() && isDigit(word[i]); ++i) ++digits;
  if (i < word.size() && word[i] == '.')
    for (++i; i < word.size() && isDigit(word[i]); ++i) ++digits;
  // One digit on either side of the point is enough; a lone "-" or "." has none, and "1e3" fails
  // because the scan stops at the 'e'.
  return digits > 0 && i == word.size();
}

bool parseNumber(std::string_view word, double& out) {
  if (!isPlainDecimal(word)) return false;
  // strtod of a plain decimal is exact enough and locale-free here: the runner never
  // changes the numeric locale.
  const std::string text(word);
  out = std::strtod(text.c_str(), nullptr);
  // A very long run of digits passes the check above but overflows to infinity; it is refused
  // here.
  return std::isfinite(out);
}

// A word of the script as an error message shows it: quoted, and cut when long (a line can
// be megabytes), at a character boundary.
std::string quoted(std::string_view word) {
  constexpr size_t kShown = 40;
  if (word.size() <= kShown) return "\"" + std::string(word) + "\"";
  // Index 40 exists because the word is longer than that. Bytes of the form 10xxxxxx continue a
  // UTF-8 character, so the cut steps back until it stands on a character's first byte.
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(word.substr(0, cut)) + "...\" (" + std::to_string(word.size()) +
         " bytes)";
}

// The name and words of one line, with the checks that commands share. A check that fails leaves
// its message in error for parseScript() to hand on.
struct LineParser {
  std::string_view name;
  std::vector<std::string_view> args;
  std::string error;

  // Wants exactly count words and room for as many values in out. After a failure out may be
  // partly filled.
  bool numbers(size_t count, double* out) {
    if (args.size() != count) {
      error = std::string(name) + " takes " + std::to_string(count) + " number" +
              (count == 1 ? "" : "s") + ", got " + std::to_string(args.size()) + " word" +
              (args.size() == 1 ? "" : "s");
      return false;
    }
    for (size_t i = 0; i < count; ++i) {
      if (!parseNumber(args[i], out[i])) {
        error = std::string(name) + ": " + quoted(args[i]) + " is not a number";
        return false;
      }
    }
    return true;
  }

  // Far-off points mean a typo, and they would not fit a float's arithmetic.
  bool coordinates(const double* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (std::fabs(values[i]) > kMaxScriptCoordinate) {
        // Cast to long because std::to_string of a double would add ".000000".
        const std::string limit = std::to_string(static_cast<long>(kMaxScriptCoordinate));
        error = std::string(name) + ": points must be -" + limit + ".." + limit;
        return false;
      }
    }
    return true;
  }

  // The test is for values outside the range, so both 0 and the limit itself pass.
  bool seconds(double value) {
    if (value < 0 || value > kMaxScriptSeconds) {
      error = std::string(name) + ": seconds must be 0.." +
              std::to_string(static_cast<long>(kMaxScriptSeconds));
      return false;
    }
    return true;
  }

  bool none() {
    if (!args.empty()) {
      error = std::string(name) + " takes nothing after it";
      return false;
    }
    return true;
  }
};

}  // namespace

Script parseScript(std::string_view text) {
  Script script;
  bool fingerDown = false;
  int lineNo = 0;
  size_t start = 0;
  // The last line need not end in a newline: its pass sets start past the size, which ends the
  // loop. For "a\nb" start goes 0, 2, 4 with a size of 3.
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    std::string_view raw = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNo;

    // '#' cuts the line wherever it stands, so file names and the ScaleMyView text cannot contain
    // one.
    if (const size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    const std::string_view content = trim(raw);
    if (content.empty()) continue;

    std::string_view rest;
    // Braced initializers run from left to right, so firstWord() has filled rest before words()
    // reads it.
    LineParser p{firstWord(content, rest), words(rest), {}};
    ScriptCommand c;
    c.line = lineNo;
    // Five is the most a command takes (drag).
    double n[5] = {};
    bool ok = true;

    // Reads the X Y of down, move, up and tap. Callers run it before finger(), so a malformed
    // point is reported ahead of a finger in the wrong state.
    auto point = [&](CommandKind kind) {
      c.kind = kind;
      if (!p.numbers(2, n) || !p.coordinates(n, 2)) return false;
      c.from = {static_cast<float>(n[0]), static_cast<float>(n[1])};
      return true;
    };
    auto finger = [&](bool wantDown, const char* problem) {
      if (fingerDown == wantDown) return true;
      p.error = std::string(p.name) + ": " + problem;
      return false;
    };

    if (p.name == "wait") {
      c.kind = CommandKind::Wait;
      ok = p.numbers(1, n) && p.seconds(n[0]);
      c.seconds = n[0];
    } else if (p.name == "down") {
      ok = point(CommandKind::Down) && finger(false, "the finger is already down");
      // Setting this after a failed check does no harm, since a bad line ends the parse.
      fingerDown = true;
    } else if (p.name == "move") {
      ok = point(CommandKind::Move) && finger(true, "no finger is down");
    } else if (p.name == "up") {
      ok = point(CommandKind::Up) && finger(true, "no finger is down");
      fingerDown = false;
    } else if (p.name == "tap") {
      // A tap brings its own up, so fingerDown stays as it is; the same holds for drag.
      ok = point(CommandKind::Tap) && finger(false, "the finger is still down");
    } else if (p.name == "drag") {
      c.kind = CommandKind::Drag;
      // numbers() must come first: the later checks read the values it stores. The first four are
      // the two points, the fifth is the time.
      ok = p.numbers(5, n) && p.coordinates(n, 4) && p.seconds(n[4]) &&
           finger(false, "the finger is still down");
      c.from = {static_cast<float>(n[0]), static_cast<float>(n[1])};
      c.to = {static_cast<float>(n[2]), static_cast<float>(n[3])};
      c.seconds = n[4];
    } else if (p.name == "back") {
      c.kind = CommandKind::Back;
      ok = p.none();
    } else if (p.name == "background") {
      c.kind = CommandKind::Background;
      ok = p.none();
    } else if (p.name == "foreground") {
      c.kind = CommandKind::Foreground;
      ok = p.none();
    } else if (p.name == "java") {
      // Splits rest again instead of using the words, so the text for ScaleMyView keeps its inner
      // blanks: "a  b" arrives with both spaces.
      std::string_view argument;
      const std::string_view method = firstWord(rest, argument);
      if (method == "ScaleMyView") {
        c.kind = CommandKind::JavaScaleMyView;
        c.text = std::string(argument);
        if (c.text.empty()) {
          p.error = "java ScaleMyView needs the text to pass";
          ok = false;
        }
      } else if (method == "isAdColonyAdAvailable" || method == "AdColonyVideoShown") {
        c.kind = method == "isAdColonyAdAvailable" ? CommandKind::JavaAdAvailable
                                                  : CommandKind::JavaVideoShown;
        if (!argument.empty()) {
          p.error = "java " + std::string(method) + " takes nothing after it";
          ok = false;
        }
      } else {
        p.error = method.empty() ? std::string("java needs a native's name")
                                 : "java: unknown native " + quoted(method) +
                                       " (ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown)";
        ok = false;
      }
    } else if (p.name == "dump" || p.name == "screenshot") {
      c.kind = p.name == "dump" ? CommandKind::Dump : CommandKind::Screenshot;
      // The whole rest of the line is the file name, inner blanks included.
      c.text = std::string(rest);
      if (c.text.empty()) {
        p.error = std::string(p.name) + " needs a file name";
        ok = false;
      }
    } else {
      p.error = "unknown command " + quoted(p.name);
      ok = false;
    }

    if (!ok) {
      script.error = ScriptError{lineNo, p.error};
      // Drops the good lines before the bad one too, so a caller never gets half a script.
      script.commands.clear();
      return script;
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}
