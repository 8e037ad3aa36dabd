#pragma once
// Float to integer conversion for values that come from outside (touch points, asset
// files): a plain cast of a value beyond the integer's range is undefined behaviour.

#include <concepts>
#include <limits>

namespace engine {

/// value truncated toward zero like static_cast<Int>, but a value beyond Int's range gives
/// the nearest end of it, and NaN gives 0.
template <std::integral Int, std::floating_point Float>
constexpr Int saturatingCast(Float value) {
  constexpr Int kLowest = std::numeric_limits<Int>::min();
  constexpr Int kHighest = std::numeric_limits<Int>::max();
  // Both bounds are powers of two (or 0), so they are exact in any floating type.
  constexpr Float kLowBound = static_cast<Float>(kLowest);
  constexpr Float kPastHigh = static_cast<Float>(kHighest / 2 + 1) * 2;
  if (value != value) return 0;
  if (value >= kPastHigh) return kHighest;
  if (value <= kLowBound) return kLowest;
  return static_cast<Int>(value);
}

}  // namespace engine
