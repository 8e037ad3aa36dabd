#pragma once
// What every fuzz target shares: the input as text, and a log that keeps quiet (writing
// every line to standard error would take most of the time of a run).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/log.h"

namespace fuzz {

/// The input bytes as text, unchanged.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Drops the engine's log lines for the whole run.
inline void quietLog() {
  static engine::LogSinkScope quiet([](std::string_view) {});
}

}  // namespace fuzz
