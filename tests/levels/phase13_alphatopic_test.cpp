// Level 13: the quiz of level 7 with shape words for partners. The rules both levels share
// are written in phase7_pictopic_test.cpp and run here for level 13; this file adds what
// only the words have.

#include "matching/phase13_alphatopic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "matching_quiz_kit.h"

namespace matching_test {
namespace {

INSTANTIATE_TEST_SUITE_P(Level13, QuizRulesTest, ::testing::Values(&kWordQuiz),
                         [](const auto&) { return std::string("WordQuiz"); });
INSTANTIATE_TEST_SUITE_P(Level13, PlayThroughTest,
                         ::testing::Combine(::testing::Values(&kWordQuiz), ::testing::Bool()),
                         playThroughName);

class WordQuizTest : public QuizTest {
 protected:
  WordQuizTest() { level_ = &kWordQuiz; }
};

TEST_F(WordQuizTest, WordsAreThePickedLanguagesAndSizedByItsColumn) {
  const struct {
    int column;
    float hexagonSize;
    float otherSize;
  } cases[] = {
      {3, 20, 24},   // Spanish
      {4, 20, 30},   // Russian
      {10, 27, 27},  // English
      {0, 30, 30},   // Chinese, as every other column
      {7, 30, 30},   // Dutch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column));
    settings().setBool(kIsLocalAppLanguageKey, true);
    settings().setInt(kMyLanguageCodeKey, c.column);
    // Draws that put word 3 ("hexagon") and word 2 on the board of round 1.
    engine::Director::instance().random().script({3, 1, 1});
    MatchingQuiz* q = bootLevel();
    ASSERT_NE(q, nullptr);
    const std::vector<engine::Label*> labels =
        onBoard<engine::Label>([q](engine::Label& l) { return l.parent() == q; });
    ASSERT_EQ(labels.size(), 2u);
    std::vector<std::string> texts;
    for (engine::Label* label : labels) {
      texts.push_back(label->string());
      const bool hexagon = label->string() == kWords[3][c.column];
      EXPECT_FLOAT_EQ(label->fontSize(), hexagon ? c.hexagonSize : c.otherSize) << label->string();
      EXPECT_EQ(label->fontName(), "Bubblegum");
      EXPECT_EQ(label->zOrder(), 55);
      EXPECT_EQ(label->color(), engine::Color3B::black());
    }
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected{kWords[2][c.column], kWords[3][c.column]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    const auto* words = dynamic_cast<phase13_alphatopic*>(q);
    ASSERT_NE(words, nullptr);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(words->word(n), kWords[n][c.column]) << "word " << n;
  }
}

}  // namespace
}  // namespace matching_test
