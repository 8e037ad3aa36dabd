#pragma once
// XML property lists (Apple's format) read into a tree of values.
//
// A missing or malformed file is logged with its name and reads as a none value; nothing
// in a file can crash the reader (nesting deeper than kMaxPlistDepth is malformed).
// Conversions are lenient, because files often keep numbers as strings: a string "12"
// reads as the integer 12, an integer as a real, and so on.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

class FileSystem;

/// Containers nested deeper than this make a file malformed.
inline constexpr int kMaxPlistDepth = 256;
/// Largest property list read, in bytes; a larger one is logged and reads as none (its
/// tree would take several times its size).
inline constexpr size_t kMaxPlistBytes = 32u << 20;

/// One value of a property list; dictionaries and arrays own their children.
class PlistValue {
 public:
  enum class Kind { None, Dictionary, Array, String, Integer, Real, Boolean, Data };

  /// A none value (what a missing file, key or index gives).
  PlistValue() = default;

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  bool isDictionary() const { return kind_ == Kind::Dictionary; }
  bool isArray() const { return kind_ == Kind::Array; }
  /// True when asDouble() finds a number here: an integer, a real, a boolean, or a string
  /// that starts with one ("12", " -3 ", "12.7px"). False for none, a dictionary, an
  /// array, data and other text, which all read as 0.
  bool holdsNumber() const;
  /// What the value is, for log lines: "a dictionary", "an array", "a string", "data"...
  const char* kindName() const;

  /// Entries of a dictionary or elements of an array; 0 for other kinds.
  size_t size() const { return items_.size(); }
  /// The value under key in a dictionary; a none value when missing or not a dictionary.
  /// The reference lives as long as this value.
  const PlistValue& find(std::string_view key) const;
  /// Same as find(key).
  const PlistValue& operator[](std::string_view key) const { return find(key); }
  /// True when this is a dictionary holding key.
  bool contains(std::string_view key) const;
  /// Element index of an array; a none value when out of range or not an array.
  const PlistValue& operator[](size_t index) const;
  /// A dictionary's keys in file order (empty for other kinds).
  const std::vector<std::string>& keys() const { return keys_; }
  /// An array's elements, or a dictionary's values in the order of keys().
  const std::vector<PlistValue>& items() const { return items_; }

  /// Integer, or a real truncated toward 0, a boolean as 0/1, a string's number
  /// ("12", " -3 ", "12.7" -> 12); saturated to the int range; 0 otherwise.
  int asInt() const;
  /// Same, saturated to the int64 range.
  std::int64_t asInt64() const;
  /// Real, or an integer, a boolean as 0/1, a string's number ("1.5", "2"); 0 otherwise.
  double asDouble() const;
  /// asDouble() kept within the float range.
  float asFloat() const;
  /// Boolean, or a number that is not 0, or a string "true"/"yes" (any case) or a
  /// string's number that is not 0; false otherwise.
  bool asBool() const;
  /// String (a date's text too), or a number or boolean ("true"/"false") as text;
  /// empty otherwise.
  std::string asString() const;
  /// The decoded bytes of a data value; empty for other kinds.
  const std::vector<std::uint8_t>& asData() const { return data_; }

 private:
  friend class PlistParser;

  Kind kind_ = Kind::None;
  bool boolean_ = false;
  std::int64_t integer_ = 0;
  double real_ = 0;
  std::string string_;
  std::vector<std::uint8_t> data_;
  std::vector<PlistValue> items_;
  std::vector<std::string> keys_;
  std::map<std::string, size_t, std::less<>> index_;  // key -> position in items_
};

/// Parses the engine's point text "{x,y}" (blanks allowed around every part, e.g.
/// "{ 12.5, -3 }"); nullopt when malformed or not finite.
std::optional<Point> pointFromString(std::string_view text);

/// Parses an XML property list; nameForLog names it in log lines. A malformed text, or one
/// longer than kMaxPlistBytes, is logged and gives a none value.
PlistValue parsePlist(std::string_view xml, const std::string& nameForLog);

/// Reads and parses the property list name found through files. A missing, malformed or
/// too large file gives a none value and is logged once per file system; a too large one
/// is not read at all.
PlistValue readPlist(FileSystem& files, const std::string& name);

/// readPlist() through the director's file system. Main thread only.
PlistValue readPlist(const std::string& name);

}  // namespace engine
