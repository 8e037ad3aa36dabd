/*
 * Checks that saturatingCast drops the fraction of a floating-point value, gives the nearest end
 * of the integer type when the value lies beyond its range, and turns NaN into 0.
 */
#include "engine/base/saturating_cast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(SaturatingCast, TruncatesInRangeAndTakesTheNearestEndBeyondIt) {
  struct Case {
    double value;
    int expected;
  };
  // 2147483647.9 is above the largest int but truncates to it, while 2147483648.0 is past the end
  // even after truncation; both must give kIntMax.
  const Case cases[] = {
      {0, 0},
      {12.9, 12},
      {-12.9, -12},
      {2147483647.9, kIntMax},
      {2147483648.0, kIntMax},
      {3e9, kIntMax},
      {1e300, kIntMax},
      {std::numeric_limits<double>::infinity(), kIntMax},
      {-2147483648.9, kIntMin},
      {-3e9, kIntMin},
      {-std::numeric_limits<double>::infinity(), kIntMin},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(saturatingCast<int>(c.value), c.expected) << c.value;
}

TEST(SaturatingCast, FloatsReachTheEndsOfEveryIntegerType) {
  EXPECT_EQ(saturatingCast<int>(3e9f), kIntMax);
  EXPECT_EQ(saturatingCast<int>(1e38f), kIntMax);
  EXPECT_EQ(saturatingCast<int>(-3e9f), kIntMin);
  // The largest float below 2^31 converts as it is.
  EXPECT_EQ(saturatingCast<int>(2147483520.0f), 2147483520);
  EXPECT_EQ(saturatingCast<std::int64_t>(1e30f), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturatingCast<std::uint8_t>(300.0f), 255);
  // Truncation toward zero and clamping to the lower end agree here: both give 0.
  EXPECT_EQ(saturatingCast<std::uint8_t>(-0.5f), 0);
  EXPECT_EQ(saturatingCast<unsigned>(-3e9), 0u);
  EXPECT_EQ(saturatingCast<unsigned>(5e9), std::numeric_limits<unsigned>::max());
}

}  // namespace
}  // namespace engine
