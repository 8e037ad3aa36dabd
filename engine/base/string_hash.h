#pragma once
// A string hash for unordered maps keyed by std::string that are looked up with a
// std::string_view or a C string, without making a std::string for every lookup.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Use with std::equal_to<> as the key comparison.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  std::size_t operator()(const std::string& s) const { return std::hash<std::string_view>{}(s); }
  std::size_t operator()(const char* s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace engine
