#pragma once
// Names for the cases of parameterised tests, so that test lists say what each case is
// instead of printing its bytes. GoogleTest takes letters, digits and '_' in a name.

#include <string>
#include <string_view>

namespace engine::test {

/// text with each run of other characters turned into one '_' ("fr-FR.UTF-8" gives
/// "fr_FR_UTF_8"); "Empty" for an empty text.
std::string caseName(std::string_view text);
/// A number: "0_25", "Minus0_5", "3", "NaN", "Infinity", "MinusInfinity".
std::string caseName(double value);

}  // namespace engine::test
