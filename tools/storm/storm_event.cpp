/*
 * Turns storm events into lines of text and back, and tidies lists of them. parseList() cuts a
 * text into lines for parseLine(), which checks each against its form and limits; toText() goes
 * the other way through toLine(), with escapeText() and unescapeText() carrying raw bytes across.
 * keepPossible() and joinWaits() work on event lists instead: the first follows the finger and
 * background state to drop lines that cannot happen, the second merges waits, and both return new
 * lists.
 */
#include "storm_event.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

namespace storm {
namespace {

// The carriage return is a blank here, so lists with Windows line ends read the same.
constexpr std::string_view kBlanks = " \t\r";

// Runs of blanks give no empty words. The words are views into s and last only as long as its
// characters do.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (true) {
    i = s.find_first_not_of(kBlanks, i);
    if (i == std::string_view::npos) break;
    const size_t end = s.find_first_of(kBlanks, i);
    out.push_back(s.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    if (end == std::string_view::npos) break;
    i = end;
  }
  return out;
}

// The whole word must be the number: "12x" stops before the end and a number too large for long
// long sets ec, so both are refused. A minus sign is accepted, a plus sign is not. out may be
// written even when the result is false.
bool wholeNumber(std::string_view word, long long& out) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && !word.empty();
}

const char* touchName(EventKind kind) {
  switch (kind) {
    case EventKind::Down: return "down";
    case EventKind::Move: return "move";
    default: return "up";
  }
}

bool isTouch(EventKind kind) {
  return kind == EventKind::Down || kind == EventKind::Move || kind == EventKind::Up;
}

}  // namespace

bool Event::isInput() const {
  return kind != EventKind::Seed && kind != EventKind::Wait && kind != EventKind::Enter;
}

std::string escapeText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Unsigned, so a byte such as 0xe9 prints as two digits; as a negative char it would be
    // widened and print as more.
    const auto byte = static_cast<unsigned char>(c);
    // '#' is escaped because parseLine() cuts a line at the first one, before it knows the kind:
    // "a#b" becomes "a\x23b". A space is left as it is.
    if (byte < 0x20 || byte > 0x7e || c == '\\' || c == '#') {
      char buffer[5];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out;
}

bool unescapeText(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // An escape is four characters long, so one cut off at the end, like "\x2", is refused. On
    // failure out holds what was decoded up to there.
    if (i + 4 > text.size() || text[i + 1] != 'x') return false;
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16);
    // Both digits must be used up: "\x2g" stops after the 2 and fails.
    if (ec != std::errc() || ptr != text.data() + i + 4) return false;
    out += static_cast<char>(value);
    i += 3;
  }
  return true;
}

std::string toLine(const Event& event) {
  switch (event.kind) {
    case EventKind::Seed: return "seed " + std::to_string(event.number);
    case EventKind::Wait: return "wait " + std::to_string(event.number);
    case EventKind::Down:
    case EventKind::Move:
    case EventKind::Up: {
      std::string line = touchName(event.kind);
      for (const FingerAt& f : event.fingers) {
        line += ' ' + std::to_string(f.finger);
        // Rounded to a whole number, as parseLine() refuses fractions: 511.6 is written as 512.
        line += ' ' + std::to_string(std::lround(f.at.x));
        line += ' ' + std::to_string(std::lround(f.at.y));
      }
      return line;
    }
    case EventKind::Cancel: return "cancel";
    case EventKind::Back: return "back";
    case EventKind::Background: return "background";
    case EventKind::Foreground: return "foreground";
    // The blank stays even when the text is empty; parseLine() takes exactly one off again.
    case EventKind::ScaleMyView: return "java ScaleMyView " + escapeText(event.text);
    case EventKind::AdAvailable: return "java isAdColonyAdAvailable";
    case EventKind::VideoShown: return "java AdColonyVideoShown";
    case EventKind::Enter: return "enter " + std::to_string(event.number);
  }
  // Reached only by a value outside the enum; parseLine() reads the line as a comment.
  return "#";
}

// Has three outcomes: an event, nullopt with an empty error for a line to skip, and nullopt with a
// message for a bad line. Callers must look at error to tell the last two apart.
std::optional<Event> parseLine(std::string_view line, std::string& error) {
  error.clear();
  if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  const std::vector<std::string_view> w = words(line);
  if (w.empty()) return std::nullopt;
  const std::string_view name = w[0];

  auto bare = [&](EventKind kind) -> std::optional<Event> {
    if (w.size() != 1) {
      error = std::string(name) + " takes nothing after it";
      return std::nullopt;
    }
    return Event::simple(kind);
  };
  auto number = [&](EventKind kind, long long low, long long high) -> std::optional<Event> {
    long long n = 0;
    if (w.size() != 2 || !wholeNumber(w[1], n) || n < low || n > high) {
      error = std::string(name) + " takes one whole number " + std::to_string(low) + ".." +
              std::to_string(high);
      return std::nullopt;
    }
    Event e = Event::simple(kind);
    e.number = n;
    return e;
  };

  // The upper limit is the largest 32-bit unsigned value, the range that Event::seed() takes where
  // unsigned has 32 bits.
  if (name == "seed") return number(EventKind::Seed, 0, 4294967295LL);
  if (name == "wait") return number(EventKind::Wait, 0, kMaxWaitFrames);
  // Checks the form only; a level in this range need not exist.
  if (name == "enter") return number(EventKind::Enter, 1, 99);
  if (name == "cancel") return bare(EventKind::Cancel);
  if (name == "back") return bare(EventKind::Back);
  if (name == "background") return bare(EventKind::Background);
  if (name == "foreground") return bare(EventKind::Foreground);
  if (name == "down" || name == "move" || name == "up") {
    const EventKind kind = name == "down" ? EventKind::Down : name == "move" ? EventKind::Move : EventKind::Up;
    const size_t count = w.size() - 1;
    // count is the number of words after the name: 30 make ten triples and pass, 2 or 33 are
    // refused.
    if (count == 0 || count % 3 != 0 || count / 3 > kMaxFingers) {
      error = std::string(name) + " takes 1 to " + std::to_string(kMaxFingers) + " triples FINGER X Y";
      return std::nullopt;
    }
    std::vector<FingerAt> fingers;
    std::set<long long> seen;
    for (size_t i = 1; i < w.size(); i += 3) {
      long long f = 0, x = 0, y = 0;
      if (!wholeNumber(w[i], f) || !wholeNumber(w[i + 1], x) || !wholeNumber(w[i + 2], y) || f < 0 ||
          f >= kMaxFingers || std::llabs(x) > 100000 || std::llabs(y) > 100000) {
        error = std::string(name) + ": fingers are 0.." + std::to_string(kMaxFingers - 1) +
                ", points whole numbers";
        return std::nullopt;
      }
      // A finger can have only one point in an event, so a repeated id makes the line bad.
      if (!seen.insert(f).second) {
        error = std::string(name) + ": finger " + std::to_string(f) + " twice";
        return std::nullopt;
      }
      // A float holds whole numbers of this size exactly, so the points are written back
      // unchanged.
      fingers.push_back({static_cast<int>(f), {static_cast<float>(x), static_cast<float>(y)}});
    }
    return Event::touch(kind, std::move(fingers));
  }
  if (name == "java") {
    if (w.size() >= 2 && w[1] == "ScaleMyView") {
      // The text is the rest of the line after one blank, kept as it stands.
      const size_t at = line.find("ScaleMyView") + std::string_view("ScaleMyView").size();
      // Taken from the line, not from the words, which have lost the blanks between them.
      std::string_view raw = line.substr(at);
      // Only one blank goes, so a text that begins with a space keeps it. The carriage returns cut
      // off next belong to the line end, as one in the text would be written \x0d.
      if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
      while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      std::string text;
      if (!unescapeText(raw, text)) {
        error = "java ScaleMyView: a backslash must start \\xNN";
        return std::nullopt;
      }
      return Event::scaleMyView(std::move(text));
    }
    if (w.size() == 2 && w[1] == "isAdColonyAdAvailable") return Event::simple(EventKind::AdAvailable);
    if (w.size() == 2 && w[1] == "AdColonyVideoShown") return Event::simple(EventKind::VideoShown);
    error = "java: ScaleMyView TEXT, isAdColonyAdAvailable or AdColonyVideoShown";
    return std::nullopt;
  }
  error = "unknown line \"" + std::string(name) + "\"";
  return std::nullopt;
}

ParsedList parseList(std::string_view text) {
  ParsedList list;
  int lineNo = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A last line without a line end is still read, and a line end at the very end of the text
    // adds no empty line.
    start = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNo;
    std::string error;
    std::optional<Event> event = parseLine(line, error);
    // One bad line empties the list, so the caller does not get the part before it as if it were
    // whole. Blank and comment lines count in lineNo.
    if (!error.empty()) {
      list.errorLine = lineNo;
      list.error = error;
      list.events.clear();
      return list;
    }
    if (event) list.events.push_back(std::move(*event));
  }
  return list;
}

// Shrinker also uses this text as the key of its results, so lists that print alike count as the
// same list.
std::string toText(const std::vector<Event>& events) {
  std::string text;
  for (const Event& e : events) text += toLine(e) + '\n';
  return text;
}

// Walks the list once, holding the fingers that are down and whether the app is in the background,
// as left by the lines kept so far. A dropped line does not change that state, so dropping a down
// drops the moves and the up that relied on it too.
std::vector<Event> keepPossible(const std::vector<Event>& events) {
  std::vector<Event> kept;
  std::set<int> down;
  bool background = false;
  bool anyEvent = false;
  for (const Event& e : events) {
    if (e.kind == EventKind::Seed) {
      // anyEvent is set even by a line that is then dropped, so a seed counts as first only at the
      // very start of the list.
      if (!anyEvent) kept.push_back(e);
      anyEvent = true;
      continue;
    }
    anyEvent = true;
    if (isTouch(e.kind)) {
      if (background) continue;
      Event touch = e;
      touch.fingers.clear();
      for (const FingerAt& f : e.fingers) {
        const bool isDown = down.count(f.finger) > 0;
        // True for a down of a finger already down, and for a move or up of one that is not.
        // Fingers are judged singly: "up 0, 1" with only 0 down is kept as an up of 0.
        if ((e.kind == EventKind::Down) == isDown) continue;
        touch.fingers.push_back(f);
        if (e.kind == EventKind::Down) down.insert(f.finger);
        if (e.kind == EventKind::Up) down.erase(f.finger);
      }
      if (!touch.fingers.empty()) kept.push_back(std::move(touch));
      continue;
    }
    switch (e.kind) {
      case EventKind::Cancel:
        // Within this switch, continue goes on to the next event and so drops this one, while
        // break leads to the push_back below.
        if (down.empty() || background) continue;
        down.clear();
        break;
      case EventKind::Back:
        if (background) continue;
        break;
      case EventKind::Background:
        if (background || !down.empty()) continue;
        background = true;
        break;
      case EventKind::Foreground:
        if (!background) continue;
        background = false;
        break;
      case EventKind::Enter:
        // The way into a level lifts every finger and comes to the foreground first.
        down.clear();
        background = false;
        break;
      // Waits and the Java calls are kept in either state, also in the background.
      default:
        break;
    }
    kept.push_back(e);
  }
  return kept;
}

std::vector<Event> joinWaits(const std::vector<Event>& events) {
  std::vector<Event> joined;
  for (const Event& e : events) {
    // The sum must stay within what parseLine() accepts for one wait, 216000 frames: 200000 and
    // 20000 stay two lines, 200000 and 16000 become one.
    if (e.kind == EventKind::Wait && !joined.empty() && joined.back().kind == EventKind::Wait &&
        joined.back().number + e.number <= kMaxWaitFrames) {
      joined.back().number += e.number;
      continue;
    }
    // A zero wait runs no frames. Dropping it also lets the waits that follow it meet in one line.
    if (e.kind == EventKind::Wait && e.number == 0) continue;
    joined.push_back(e);
  }
  return joined;
}

}  // namespace storm
