/*
 * Checks how a line of text is cut into runs of one script each, along with the UTF-8 conversion
 * that feeds the cutting and the choice between Chinese, Japanese and Korean letter forms. The
 * table cases decode their line first, so run ends count code points, not bytes. Runs must join up
 * from zero without gaps.
 */
#include "engine/backend/sdl/text_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct RunsCase {
  const char* name;
  const char* line;
  std::vector<Script> scripts;  // of the runs, in reading order
  std::vector<size_t> ends;     // their last code point + 1
  bool rightToLeft;
};

class TextRunsTest : public ::testing::TestWithParam<RunsCase> {};

TEST_P(TextRunsTest, SplitsALineWhereTheScriptChanges) {
  const RunsCase& c = GetParam();
  const std::u32string line = decodeUtf8(c.line);
  const std::vector<ScriptRun> runs = splitByScript(line);
  std::vector<Script> scripts;
  std::vector<size_t> ends;
  size_t begin = 0;
  for (const ScriptRun& run : runs) {
    EXPECT_EQ(run.begin, begin) << "runs follow each other";
    begin = run.end;
    scripts.push_back(run.script);
    ends.push_back(run.end);
  }
  EXPECT_EQ(scripts, c.scripts);
  EXPECT_EQ(ends, c.ends);
  EXPECT_EQ(lineIsRightToLeft(line), c.rightToLeft);
}

// Spaces and digits have no script of their own. In "Hi 六角形" the space stays with the Latin run,
// so the ends are 3 and 6; in the Arabic line the space after "12" stays with the digits, so that
// run is 4 to 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRunsTest,
    ::testing::Values(
        RunsCase{"Empty", "", {}, {}, false},
        RunsCase{"OnlyCommon", "12 !", {Script::Common}, {4}, false},
        RunsCase{"LeadingSpaceJoinsTheWord", " круг.", {Script::Cyrillic}, {6}, false},
        RunsCase{"LatinThenHan", "Hi 六角形", {Script::Latin, Script::Cjk}, {3, 6}, false},
        RunsCase{"KanaAndHanAreOneRun", "ハート形", {Script::Cjk}, {4}, false},
        RunsCase{"DevanagariSignsStayInTheirRun", "षट्भुज", {Script::Devanagari}, {6}, false},
        // Digits inside Arabic read left to right, in a run of their own.
        RunsCase{"DigitsAfterArabic", "قلب 12 دائرة", {Script::Arabic, Script::Common, Script::Arabic}, {4, 7, 12}, true},
        RunsCase{"LatinBeforeArabicKeepsTheLineLeftToRight", "A قلب", {Script::Latin, Script::Arabic}, {2, 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bad byte gives its own U+FFFD: the cut-off pair e6 98 gives two, and decoding picks up
// again at the valid "c" behind it.
TEST(TextRuns, MalformedUtf8BecomesReplacementCharacters) {
  // A lone continuation byte, a cut-off three-byte letter, an overlong slash, a surrogate.
  EXPECT_EQ(decodeUtf8("a\x80" "b\xe6\x98" "c\xc0\xaf\xed\xa0\x80"),
            U"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(encodeUtf8(decodeUtf8("h\xc3\xa9 \xe6\x98\x9f \xf0\x9f\x8c\x9f")), "h\xc3\xa9 \xe6\x98\x9f \xf0\x9f\x8c\x9f");
}

TEST(TextRuns, HanTakesTheFormsOfTheKanaOrHangulBesideIt) {
  // The second argument decides only when the line is Han alone; kana or Hangul in the line
  // overrules it.
  EXPECT_EQ(cjkFlavourOf(U"六角形", CjkFlavour::Chinese), CjkFlavour::Chinese);
  EXPECT_EQ(cjkFlavourOf(U"六角形", CjkFlavour::Japanese), CjkFlavour::Japanese);
  EXPECT_EQ(cjkFlavourOf(U"三角の形", CjkFlavour::Chinese), CjkFlavour::Japanese);
  EXPECT_EQ(cjkFlavourOf(U"六角形 육각형", CjkFlavour::Chinese), CjkFlavour::Korean);
}

}  // namespace
}  // namespace engine
