/*
 * Clock arithmetic for timing touches: one reading in wrapped milliseconds, and the difference of
 * two such readings.
 */
#include "XTLayer.h"

#include <cmath>

std::int32_t xtMillisecondNow() {
  const double now = engine::Director::instance().timeOfDay();
  const double seconds = std::floor(now);
  const auto whole = static_cast<std::int64_t>(seconds);
  const auto micro = static_cast<std::int64_t>((now - seconds) * 1e6);
  // Unsigned, so the 32-bit wrap of the original arithmetic is defined.
  const std::uint32_t ms = static_cast<std::uint32_t>(whole) * 1000u + static_cast<std::uint32_t>(micro / 1000);
  return static_cast<std::int32_t>(ms);
}

std::int32_t xtElapsedMilliseconds(std::int32_t start, std::int32_t now) {
  // Unsigned subtraction cancels the wrap: start 2147483647 and now -2147483648 give 1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(start));
}
