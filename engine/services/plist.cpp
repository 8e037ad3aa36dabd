/*
 * Turns XML property lists into a tree of PlistValue and reads those values back with lenient
 * conversions. Text passes a size check, then pugixml, then a recursive walk that picks the
 * conversion for each element by its tag. The first error stops the walk, and the whole tree is
 * given up for a none value instead of being returned half filled. The walk is strict, so a number
 * element must be a number to its last character, while the conversions on a finished value accept
 * text that merely starts with one. Both sides share the from_chars helpers below, which ignore
 * the C locale.
 */
#include "engine/services/plist.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <pugixml.hpp>

#include "engine/base/log.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

using Report = std::function<void(const std::string& line)>;

// Covers the four blanks of XML; unlike std::isspace it ignores the locale and accepts negative
// chars.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's text and must not outlive it; an all-blank text gives an
// empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// from_chars takes no leading '+'; "+-1" must stay malformed.
std::string_view dropPlus(std::string_view s) {
  // A lone "+" stays as it is too, and from_chars then rejects it.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// For a decimal text out of the double range: true when its magnitude is huge (else tiny).
bool isHugeMagnitude(std::string_view s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  size_t i = 0;
  // intDigits counts from the first non-zero digit on; leadingFractionZeros counts the zeros
  // between the point and the first non-zero digit.
  long long intDigits = 0, leadingFractionZeros = 0;
  bool nonZeroInInteger = false, nonZero = false;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    // Leading zeros add no magnitude: "00120" counts 3 digits.
    if (s[i] != '0' || nonZero) ++intDigits;
    if (s[i] != '0') nonZeroInInteger = nonZero = true;
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && isDigit(s[i]); ++i) {
      // Once a non-zero digit is seen, later fraction digits cannot change the power of ten.
      if (nonZero) continue;
      if (s[i] == '0')
        ++leadingFractionZeros;
      else
        nonZero = true;
    }
  }
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::string_view e = dropPlus(s.substr(i + 1));
    // Clamped so the sum below cannot overflow; any such exponent is far out of range.
    constexpr long long kLimit = 1LL << 40;
    // On overflow from_chars leaves exponent untouched, so the sign of the text picks the limit.
    if (std::from_chars(e.data(), e.data() + e.size(), exponent).ec ==
        std::errc::result_out_of_range)
      exponent = (!e.empty() && e[0] == '-') ? -kLimit : kLimit;
    exponent = std::clamp(exponent, -kLimit, kLimit);
  }
  // Approximates the power of ten, of which only the sign matters here. "12e400" gives 2 + 400 =
  // 402, huge; "0.001e-400" gives -400 - 2 = -402, tiny.
  const long long magnitude =
      nonZeroInInteger ? intDigits + exponent : exponent - leadingFractionZeros;
  return magnitude > 0;
}

// Parses the longest real at the start of s; an out-of-range text gives +-inf or +-0, as
// a C library would. Returns how many characters were used (0: no number).
size_t parseDoublePrefix(std::string_view s, double& out) {
  const std::string_view body = dropPlus(s);
  // One when a '+' was dropped, else zero. Adding it to the result lets callers compare the count
  // with the size of their own text.
  const size_t skipped = s.size() - body.size();
  // from_chars also matches "inf" and "nan", so a caller that needs a finite value has to check
  // for it.
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), out);
  if (ec == std::errc::invalid_argument) return 0;
  const size_t used = static_cast<size_t>(end - body.data());
  // In this case from_chars sets end past the number but leaves out unchanged, so the value must
  // be chosen here.
  if (ec == std::errc::result_out_of_range) {
    const bool negative = body[0] == '-';
    if (isHugeMagnitude(body.substr(0, used)))
      out = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    else
      out = negative ? -0.0 : 0.0;
  }
  return skipped + used;
}

// Casting a double outside the int64 range is undefined, so the limits are tested first. The
// bounds are written as 2^63 because the largest int64 has no exact double; NaN becomes 0.
std::int64_t saturatingInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

// The number a loosely written text starts with ("12", "12.7", "12px"); 0 when none.
std::int64_t lenientInt64(std::string_view text) {
  const std::string_view s = dropPlus(trim(text));
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // An out-of-range integer still counts its digits, as end points past them.
  const size_t intUsed =
      ec == std::errc::invalid_argument ? 0 : static_cast<size_t>(end - s.data());
  double real = 0;
  // The longer match wins. In "12.7" the integer uses 2 characters and the real 4, so 12.7 is cut
  // to 12; "1e3" gives 1000. On a tie, as in "12px", the integer is kept, which is exact even
  // where a double would round.
  if (parseDoublePrefix(s, real) > intUsed) return saturatingInt64(real);
  if (ec == std::errc::result_out_of_range)
    return s[0] == '-' ? std::numeric_limits<std::int64_t>::min()
                       : std::numeric_limits<std::int64_t>::max();
  return intUsed > 0 ? value : 0;
}

// An out-of-range text counts as a number here and gives an infinity or a zero.
double lenientDouble(std::string_view text) {
  double value = 0;
  return parseDoublePrefix(trim(text), value) > 0 ? value : 0.0;
}

// Returns the 6-bit value of a character in the standard base64 alphabet, or -1 for any other, '='
// included.
int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Blanks anywhere and missing padding are accepted, as editors wrap and trim the text.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  std::vector<std::uint8_t> out;
  // Four digits make three bytes; blanks and padding only make this estimate too high.
  out.reserve(text.size() * 3 / 4);
  // bits holds the bitCount low bits not yet written out, at most 6 of them between digits.
  std::uint32_t bits = 0;
  int bitCount = 0, digits = 0, padding = 0;
  for (char c : text) {
    if (isBlank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int d = base64Digit(c);
    // Padding may only end the text, so a digit after '=' is as wrong as an unknown character.
    if (d < 0 || padding > 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(d);
    bitCount += 6;
    ++digits;
    // For "TWE=" the digits are 19, 22 and 4. The second makes 12 bits, gives byte 77 and leaves 4
    // bits; the third makes 10 bits, gives byte 97 and leaves 2, which are dropped.
    if (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
      bits &= (1u << bitCount) - 1;
    }
  }
  // A last group of one digit has only 6 bits, too few for a byte. Padding may be absent, but if
  // present it must fill the group to four: "TWE" and "TWE=" pass, "TWE==" does not.
  if (digits % 4 == 1 || padding > 2 || (padding > 0 && (digits + padding) % 4 != 0))
    return std::nullopt;
  return out;
}

// Gives the shortest text that reads back as the same double, so 0.1 stays "0.1"; the buffer is
// ample for that.
std::string realToString(double d) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// One shared constant that lookups can return by reference when there is nothing to refer to.
const PlistValue& noneValue() {
  static const PlistValue none;
  return none;
}

}  // namespace

// Turns a parsed XML tree into values; the first problem ends it with error_ set.
class PlistParser {
 public:
  PlistParser(const std::string& name, Report report) : name_(name), report_(std::move(report)) {}

  // Use one parser per document, since error_ is never reset. A none result means failure: each
  // successful conversion sets another kind.
  PlistValue parse(std::string_view xml) {
    pugi::xml_document doc;
    // Whitespace text is kept so that "<string> </string>" keeps its blank.
    const pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
      return fail(std::string("not XML (") + result.description() + " at byte " +
                  std::to_string(result.offset) + ")");

    pugi::xml_node plist;
    // parse_default leaves comments, the declaration and the doctype out of the tree, so they
    // never reach these loops.
    for (pugi::xml_node child : doc.children()) {
      if (child.type() == pugi::node_pcdata && trim(child.value()).empty()) continue;
      if (child.type() != pugi::node_element) return fail("text outside the root element");
      if (plist) return fail("more than one root element");
      plist = child;
    }
    if (!plist) return fail("no root element");
    if (std::string_view(plist.name()) != "plist")
      return fail(std::string("root element is <") + plist.name() + ">, not <plist>");

    pugi::xml_node root;
    for (pugi::xml_node child : plist.children()) {
      if (!isElement(child)) {
        // isElement() returns false both for blank text and for stray text; only error_ tells them
        // apart, so it must be checked before skipping the node.
        if (!error_.empty()) return {};
        continue;
      }
      if (root) return fail("<plist> holds more than one value");
      root = child;
    }
    if (!root) return fail("<plist> holds no value");
    PlistValue value;
    // The root value is level 1, so containers at level 256 still pass and one at level 257 fails.
    if (!convert(root, 1, value)) return {};
    return value;
  }

  const std::string& error() const { return error_; }

 private:
  // Keeps the first reason, the one closest to the cause. The none value returned lets parse()
  // fail in a single statement.
  PlistValue fail(const std::string& reason) {
    if (error_.empty()) error_ = reason;
    return {};
  }

  // A warning is reported at once and does not stop the parse, so it can appear even when a later
  // error discards the tree.
  void warn(const std::string& what) { report_("property list '" + name_ + "': " + what); }

  // True for an element; blank text between elements is skipped, other text is an error.
  bool isElement(pugi::xml_node node) {
    if (node.type() == pugi::node_element) return true;
    if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) &&
        !trim(node.value()).empty())
      fail(std::string("stray text '") + std::string(trim(node.value())).substr(0, 40) + "'");
    return false;
  }

  // The text of a leaf element (pcdata and cdata pieces joined); false for nested elements.
  bool leafText(pugi::xml_node node, std::string& text) {
    // A comment or a CDATA section can split one text into several nodes. Pieces are appended, so
    // text must come in empty.
    for (pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        text += child.value();
      } else if (child.type() == pugi::node_element) {
        fail(std::string("<") + child.name() + "> inside <" + node.name() + ">");
        return false;
      }
    }
    return true;
  }

  // Expects a fresh out, because the container conversions append to it. On false, error_ is set
  // and out may be partly filled.
  bool convert(pugi::xml_node node, int depth, PlistValue& out) {
    const std::string_view tag = node.name();
    if (tag == "dict" || tag == "array") {
      // Limits the recursion, and with it the stack a hostile or broken file can use. Leaves do
      // not recurse, so they need no check.
      if (depth > kMaxPlistDepth) {
        fail("nested deeper than " + std::to_string(kMaxPlistDepth) + " levels");
        return false;
      }
      return tag == "dict" ? convertDictionary(node, depth, out) : convertArray(node, depth, out);
    }
    // The tag itself carries the value.
    if (tag == "true" || tag == "false") {
      out.kind_ = PlistValue::Kind::Boolean;
      out.boolean_ = tag == "true";
      return true;
    }
    std::string text;
    if (!leafText(node, text)) return false;
    // A date is kept as its text, not interpreted.
    if (tag == "string" || tag == "date") {
      out.kind_ = PlistValue::Kind::String;
      out.string_ = std::move(text);
      return true;
    }
    if (tag == "integer") return convertInteger(text, out);
    if (tag == "real") {
      const std::string_view s = trim(text);
      double value = 0;
      // The number must span the whole trimmed text: "12px" fails here, though asDouble() accepts
      // it in a string value.
      if (s.empty() || parseDoublePrefix(s, value) != s.size()) {
        fail("bad real '" + std::string(s.substr(0, 40)) + "'");
        return false;
      }
      out.kind_ = PlistValue::Kind::Real;
      out.real_ = value;
      return true;
    }
    if (tag == "data") {
      auto bytes = decodeBase64(text);
      if (!bytes) {
        fail("bad base64 in <data>");
        return false;
      }
      out.kind_ = PlistValue::Kind::Data;
      out.data_ = std::move(*bytes);
      return true;
    }
    fail(std::string("unknown element <") + node.name() + ">");
    return false;
  }

  bool convertInteger(const std::string& text, PlistValue& out) {
    const std::string_view s = dropPlus(trim(text));
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // An out-of-range number passes this test, since end still lies past its last digit, and is
    // saturated below. "12.5" and "12abc" stop early and fail.
    if (s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size()) {
      fail("bad integer '" + std::string(s.substr(0, 40)) + "'");
      return false;
    }
    if (ec == std::errc::result_out_of_range) {
      value = s[0] == '-' ? std::numeric_limits<std::int64_t>::min()
                          : std::numeric_limits<std::int64_t>::max();
      warn("integer " + std::string(s.substr(0, 40)) + " out of range, kept as " +
           std::to_string(value));
    }
    out.kind_ = PlistValue::Kind::Integer;
    out.integer_ = value;
    return true;
  }

  bool convertArray(pugi::xml_node node, int depth, PlistValue& out) {
    out.kind_ = PlistValue::Kind::Array;
    for (pugi::xml_node child : node.children()) {
      if (!isElement(child)) {
        if (!error_.empty()) return false;
        continue;
      }
      PlistValue item;
      if (!convert(child, depth + 1, item)) return false;
      out.items_.push_back(std::move(item));
    }
    return true;
  }

  bool convertDictionary(pugi::xml_node node, int depth, PlistValue& out) {
    out.kind_ = PlistValue::Kind::Dictionary;
    // Holds the key read last while its value is awaited; empty means that a <key> must come next.
    std::optional<std::string> key;
    for (pugi::xml_node child : node.children()) {
      if (!isElement(child)) {
        if (!error_.empty()) return false;
        continue;
      }
      if (!key) {
        if (std::string_view(child.name()) != "key") {
          fail(std::string("<") + child.name() + "> where a <key> belongs in <dict>");
          return false;
        }
        key.emplace();
        if (!leafText(child, *key)) return false;
        continue;
      }
      if (std::string_view(child.name()) == "key") {
        fail("key '" + key->substr(0, 40) + "' has no value");
        return false;
      }
      PlistValue item;
      if (!convert(child, depth + 1, item)) return false;
      // Overwriting in place keeps items_, keys_ and index_ aligned. With a=1, b=2, a=3 the keys
      // stay a, b and the items become 3, 2.
      if (auto it = out.index_.find(*key); it != out.index_.end()) {
        warn("duplicate key '" + key->substr(0, 40) + "', the later value kept");
        out.items_[it->second] = std::move(item);
      } else {
        // The order matters: the position is taken before items_ grows, and the key is copied into
        // the index before it is moved into keys_.
        out.index_.emplace(*key, out.items_.size());
        out.keys_.push_back(std::move(*key));
        out.items_.push_back(std::move(item));
      }
      key.reset();
    }
    // Catches a key at the very end of the dictionary, which the loop cannot see.
    if (key) {
      fail("key '" + key->substr(0, 40) + "' has no value");
      return false;
    }
    return true;
  }

  // A reference, so the caller's string must outlive the parser.
  const std::string& name_;
  Report report_;
  // Empty means no failure so far; the loops above rely on that.
  std::string error_;
};

// Only dictionaries fill index_, so other kinds find nothing, and chained lookups through missing
// keys end in a none value. The transparent comparator searches by string_view without building a
// string.
const PlistValue& PlistValue::find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? noneValue() : items_[it->second];
}

bool PlistValue::holdsNumber() const {
  switch (kind_) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::Boolean:
      return true;
    case Kind::String: {
      double ignored = 0;
      // Uses the same prefix rule as lenientDouble(), so both agree on which strings hold a
      // number.
      return parseDoublePrefix(trim(string_), ignored) > 0;
    }
    default:
      return false;
  }
}

const char* PlistValue::kindName() const {
  switch (kind_) {
    case Kind::None: return "nothing";
    case Kind::Dictionary: return "a dictionary";
    case Kind::Array: return "an array";
    case Kind::String: return "a string";
    case Kind::Integer: return "an integer";
    case Kind::Real: return "a real";
    case Kind::Boolean: return "a boolean";
    case Kind::Data: return "data";
  }
  // Reached only by a value outside the enum; without a default label compilers can warn about a
  // kind not handled above.
  return "nothing";
}

bool PlistValue::contains(std::string_view key) const { return index_.find(key) != index_.end(); }

const PlistValue& PlistValue::operator[](size_t index) const {
  // The kind is tested because a dictionary keeps its values in items_ too.
  return kind_ == Kind::Array && index < items_.size() ? items_[index] : noneValue();
}

std::int64_t PlistValue::asInt64() const {
  switch (kind_) {
    case Kind::Integer:
      return integer_;
    case Kind::Real:
      return saturatingInt64(real_);
    case Kind::Boolean:
      return boolean_ ? 1 : 0;
    case Kind::String:
      return lenientInt64(string_);
    default:
      return 0;
  }
}

// Goes through int64 and then clamps, so the string "3000000000" reads as 2147483647 instead of
// wrapping.
int PlistValue::asInt() const {
  const std::int64_t v = asInt64();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

double PlistValue::asDouble() const {
  switch (kind_) {
    case Kind::Real:
      return real_;
    case Kind::Integer:
      // Integers beyond 2^53 may be rounded here; asInt64() keeps them exact.
      return static_cast<double>(integer_);
    case Kind::Boolean:
      return boolean_ ? 1 : 0;
    case Kind::String:
      return lenientDouble(string_);
    default:
      return 0;
  }
}

float PlistValue::asFloat() const {
  // A finite double beyond the float range must not be cast: that is undefined.
  const double d = asDouble();
  constexpr double kMax = std::numeric_limits<float>::max();
  // Only finite values are clipped, so 1e39 becomes the largest float, while infinities and NaN
  // pass through the cast as they are.
  if (std::isfinite(d) && std::fabs(d) > kMax)
    return d > 0 ? static_cast<float>(kMax) : static_cast<float>(-kMax);
  return static_cast<float>(d);
}

bool PlistValue::asBool() const {
  switch (kind_) {
    case Kind::Boolean:
      return boolean_;
    case Kind::Integer:
      return integer_ != 0;
    case Kind::Real:
      return real_ != 0;
    case Kind::String: {
      std::string s(trim(string_));
      // tolower() is undefined for negative values, which a plain char of non-ASCII text can have.
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (s == "true" || s == "yes") return true;
      // Other words hold no number and give 0, so "no" and "false" read as false, and "0.0" does
      // as well.
      const double d = lenientDouble(s);
      return d != 0 && !std::isnan(d);
    }
    default:
      return false;
  }
}

std::string PlistValue::asString() const {
  switch (kind_) {
    case Kind::String:
      return string_;
    case Kind::Integer:
      return std::to_string(integer_);
    case Kind::Real:
      return realToString(real_);
    case Kind::Boolean:
      return boolean_ ? "true" : "false";
    default:
      return {};
  }
}

std::optional<Point> pointFromString(std::string_view text) {
  std::string_view s = trim(text);
  // The size test rejects a lone brace and keeps size() - 2 below from wrapping around.
  if (s.size() < 2 || s.front() != '{' || s.back() != '}') return std::nullopt;
  s = s.substr(1, s.size() - 2);
  // Splits at the first comma. A further one lands in the second part and fails the full-length
  // test: in "{1,2,3}" only 1 of the 3 characters of "2,3" is used.
  const size_t comma = s.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  float coordinates[2];
  const std::string_view parts[2] = {trim(s.substr(0, comma)), trim(s.substr(comma + 1))};
  for (int i = 0; i < 2; ++i) {
    double value = 0;
    if (parts[i].empty() || parseDoublePrefix(parts[i], value) != parts[i].size())
      return std::nullopt;
    // Tested before the cast, which is undefined for a finite value beyond the float range.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
      return std::nullopt;
    coordinates[i] = static_cast<float>(value);
  }
  return Point(coordinates[0], coordinates[1]);
}

namespace {

std::string tooLarge(const std::string& name, std::uintmax_t bytes) {
  return "property list '" + name + "' has " + std::to_string(bytes) + " bytes, more than " +
         std::to_string(kMaxPlistBytes) + "; it reads as empty";
}

PlistValue parseReporting(std::string_view xml, const std::string& name, const Report& report) {
  // readPlist() tests the size before reading; this test covers text passed in directly and files
  // whose size was not known.
  if (xml.size() > kMaxPlistBytes) {
    report(tooLarge(name, xml.size()));
    return {};
  }
  PlistParser parser(name, report);
  PlistValue value = parser.parse(xml);
  if (!parser.error().empty()) {
    report("property list '" + name + "' is malformed: " + parser.error());
    return {};
  }
  return value;
}

}  // namespace

PlistValue parsePlist(std::string_view xml, const std::string& nameForLog) {
  // The line goes through "%s" because it can quote file content, where a '%' must not act as a
  // format directive.
  return parseReporting(xml, nameForLog,
                        [](const std::string& line) { engine::log("%s", line.c_str()); });
}

PlistValue readPlist(FileSystem& files, const std::string& name) {
  // When no size is available the file is read anyway and measured by parseReporting().
  if (const auto bytes = files.sizeOf(name); bytes && *bytes > kMaxPlistBytes) {
    files.logOnce(tooLarge(name, *bytes));
    return {};
  }
  const auto text = files.readText(name);
  if (!text) {
    files.logOnce("property list not found: '" + name + "'");
    return {};
  }
  // Capturing files by reference is fine, as the report is used only during this call.
  return parseReporting(*text, name, [&files](const std::string& line) { files.logOnce(line); });
}

PlistValue readPlist(const std::string& name) {
  return readPlist(Director::instance().fileSystem(), name);
}

}  // namespace engine
