/*
 * Builds test name parts from texts and numbers; the number form prints its digits and passes them
 * through the text form.
 */
#include "support/test_names.h"

#include <cmath>
#include <cstdio>

namespace engine::test {

std::string caseName(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string name;
  for (char c : text) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (kept)
      name += c;
    else if (name.empty() || name.back() != '_')
      name += '_';
  }
  return name;
}

std::string caseName(double value) {
  if (std::isnan(value)) return "NaN";
  // The sign becomes a word because '-' would turn into '_': -0.25 gives "Minus" and "0.25", hence
  // "Minus0_25".
  const std::string sign = std::signbit(value) ? "Minus" : "";
  if (std::isinf(value)) return sign + "Infinity";
  char digits[32];
  std::snprintf(digits, sizeof digits, "%g", std::fabs(value));
  return sign + caseName(std::string_view(digits));
}

}  // namespace engine::test
