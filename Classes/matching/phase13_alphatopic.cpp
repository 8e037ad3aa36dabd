/*
 * Gives the matching quiz of level 13 its words, fonts and ending, while the shared base class
 * runs the rounds and judges the taps. Before a round is laid out, prepareRound looks up the words
 * for its slot count; addPartner then turns one of them into a label for each pair. This order
 * matters, because addPartner reads the stored word and does no lookup of its own.
 */
#include "phase13_alphatopic.h"

#include "LevelScreen.h"
#include "Localisation.h"
#include "ScreenFactors.h"
#include "engine/base/color.h"
#include "engine/node/label.h"
#include "engine/time/director.h"

const SlotTable array_point_13 = kGrid2x2;
const SlotTable array_point1_13 = kGrid3x2;
const SlotTable array_point2_13 = kGrid4x2;

namespace {

constexpr MatchingQuizRules kRules = {
    .grids = {&array_point_13, &array_point1_13, &array_point2_13},
    .backdropScale = 1.3f,
    .hintPicture = "phase7_hint.png",
    .roundOneIgnoresSecondObject = false,
    .rightPairSound = false,
    .normalButtonDelay = 0.5f,
};

// Font sizes by language column: the long word, then the others.
struct WordSizes {
  int column;
  float longWord;
  float otherWords;
};

constexpr int kAnyOtherColumn = -1;
// The kAnyOtherColumn row must stay last, because wordFontSize starts from the last row and keeps
// it when no column matches.
constexpr WordSizes kWordSizes[] = {
    {3, 20, 24},    // Spanish
    {4, 20, 30},    // Russian
    {kEnglishColumn, 27, 27},
    {kAnyOtherColumn, 30, 30},
};

// Lives outside the function because word() returns a reference, which must not point at a
// temporary.
const std::string kNoWord;

}  // namespace

// Column 3 gives 20 for word 3 and 24 for word 5; a column without a row gives 30 for both.
float phase13_alphatopic::wordFontSize(int column, int number) {
  const WordSizes* sizes = &kWordSizes[std::size(kWordSizes) - 1];
  for (const WordSizes& row : kWordSizes)
    if (row.column == column) sizes = &row;
  return number == kLongWord ? sizes->longWord : sizes->otherWords;
}

engine::RefPtr<phase13_alphatopic> phase13_alphatopic::create() {
  return engine::createNode<phase13_alphatopic>();
}

engine::RefPtr<engine::Scene> phase13_alphatopic::scene() { return makeLevelScene<phase13_alphatopic>(); }

phase13_alphatopic::phase13_alphatopic() : MatchingQuiz(13, kRules) {}

const std::string& phase13_alphatopic::word(int number) const {
  return number >= 1 && number <= kMaxSlots ? words_[number] : kNoWord;
}

// The kMaxSlots bound keeps the index inside words_ and kWordKeys even if slots is larger.
void phase13_alphatopic::prepareRound(int slots) {
  for (int number = 1; number <= slots && number <= kMaxSlots; ++number)
    words_[number] = ZentuMultiLanguageString(kWordKeys[number]);
}

void phase13_alphatopic::addPartner(int k, int number) {
  engine::RefPtr<engine::Label> label = engine::Label::create(word(number), kWordFont, kWordFontSize);
  label->setScale(screenFactorX(), screenFactorY());
  addChild(label);
  reorderChild(label.get(), kWordZ);
  label->setColor(engine::Color3B{0, 0, 0});
  label->setTag(k + 1);
  label->setFontSize(wordFontSize(currentLanguageColumn(), number));
  partners_[k] = label.get();
}

void phase13_alphatopic::scheduleEnd() { scheduleOnce(&phase13_alphatopic::redirect_level, kEndDelay); }

void phase13_alphatopic::redirect_level(float) {
  engine::Director::instance().replaceScene(LevelScreen::scene());
}
