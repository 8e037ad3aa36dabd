#pragma once
// A fixture for the two matching quizzes (level 7: object pictures and shape pictures;
// level 13: object pictures and shape words) that speaks the child's terms: the objects on
// the board, the partner that belongs to an object as the child sees it, tapping an item and
// waiting for the game to judge it, playing a pair or a round. Partners are found from what
// the scene shows (the picture number, or the word in the current language from the table
// below), never from the level's own shuffle or word table.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "AppDelegate.h"
#include "Localisation.h"
#include "ScreenFactors.h"
#include "engine/base/ref.h"
#include "engine/node/label.h"
#include "engine/node/scene.h"
#include "level_kit.h"
#include "matching/MatchingQuiz.h"
#include "matching/phase13_alphatopic.h"
#include "matching/phase7_pictopic.h"

namespace matching_test {

using namespace level_kit;

inline constexpr const char* kFramePicture = "phase7_button.png";
inline constexpr const char* kFrameRightPicture = "phase7_button_right.png";
inline constexpr const char* kFrameWrongPicture = "phase7_button_wrong.png";
inline constexpr const char* kTapSound = "tap button.mp3";
inline constexpr const char* kPairSound = "PARTICLE.mp3";
inline constexpr const char* kRightVoices[] = {"fantastic .mp3", "nice.mp3", "great job .mp3"};
inline constexpr const char* kWrongVoices[] = {"no that's wrong .mp3", "no no no .mp3", "try again .mp3"};
/// Pairs found after which the full-screen done particles show.
inline constexpr int kDoneAfterPairs[] = {2, 5, 8, 12, 16};
/// Slots of rounds 1 to 5.
inline constexpr int kRoundSlots[] = {4, 6, 6, 8, 8};
/// Seconds from the match that ends rounds 2, 3 and 4 to the next round.
inline constexpr double kLaterRoundDelay = 1.1;
/// Time from a round's last match until the next round is on the board (1.0 or 1.1 s) and
/// done spinning in (1.0 s more): a child waits for the spin, since turning frames overlap.
inline constexpr double kNextRoundWait = 2.2;

/// The shape words by number 1..8 (circle, heart, hexagon, oval, pentagon, rectangle,
/// square, star), in the eleven language columns: 0 Chinese, 1 French, 2 German, 3 Spanish,
/// 4 Russian, 5 Korean, 6 Japanese, 7 Dutch, 8 Arabic, 9 Hindi, 10 English.
inline constexpr const char* kWordKeys[9] = {"",       "circle",    "heart",  "hexagon", "oval",
                                              "pentagon", "rectangle", "square", "star"};
inline constexpr const char* kWords[9][kLanguageColumnCount] = {
    {},
    {"圆形", "cercle", "Kreis", "círculo", "круг", "원", "円", "cirkel", "دائرة", "वृत्त", "circle"},
    {"心形", "cœur", "Herz", "corazón", "сердце", "하트", "ハート", "hart", "قلب", "दिल", "heart"},
    {"六边形", "hexagone", "Sechseck", "hexágono", "шестиугольник", "육각형", "六角形", "zeshoek",
     "سداسي", "षट्भुज", "hexagon"},
    {"椭圆形", "ovale", "Oval", "óvalo", "овал", "타원", "楕円", "ovaal", "بيضاوي", "अंडाकार", "oval"},
    {"五边形", "pentagone", "Fünfeck", "pentágono", "пятиугольник", "오각형", "五角形", "vijfhoek",
     "خماسي", "पंचभुज", "pentagon"},
    {"长方形", "rectangle", "Rechteck", "rectángulo", "прямоугольник", "직사각형", "長方形",
     "rechthoek", "مستطيل", "आयत", "rectangle"},
    {"正方形", "carré", "Quadrat", "cuadrado", "квадрат", "정사각형", "正方形", "vierkant", "مربع",
     "वर्ग", "square"},
    {"星形", "étoile", "Stern", "estrella", "звезда", "별", "星", "ster", "نجمة", "तारा", "star"},
};

/// The rows of the words above, words 1 to 8.
inline std::vector<WordRow> wordRows() {
  std::vector<WordRow> rows;
  for (int n = 1; n <= 8; ++n) rows.push_back({kWordKeys[n], {std::begin(kWords[n]), std::end(kWords[n])}});
  return rows;
}

/// What tells one quiz from the other, as the child meets it.
struct QuizLevel {
  const char* name;
  int level;
  engine::RefPtr<engine::Scene> (*scene)();
  const char* instruction;
  const char* hintPicture;
  float hintLockSeconds;
  /// A hint press cuts off the voices playing (after its click).
  bool hintStopsEffects;
  /// Backdrop and background scale on the screen factors.
  float backdropScale;
  /// In round 1 a second object tap is ignored while an object is selected.
  bool roundOneIgnoresSecondObject;
  /// A right pair plays kPairSound.
  bool pairSound;
  /// Seconds from a wrong verdict until the frames are plain again.
  float wrongFlashSeconds;
  /// Seconds from the last match to the level chooser.
  float endSeconds;
  /// Partners are words (labels), not shape pictures.
  bool wordPartners;
};

inline const QuizLevel kPictureQuiz{"Level7",
                                    7,
                                    &phase7_pictopic::scene,
                                    "find the matching shapes.mp3",
                                    "Phase_2_hint.png",
                                    4.0f,
                                    false,
                                    1.0f,
                                    true,
                                    true,
                                    0.2f,
                                    1.6f,
                                    false};
inline const QuizLevel kWordQuiz{"Level13",
                                 13,
                                 &phase13_alphatopic::scene,
                                 "match the words with their respective shapes.mp3",
                                 "phase7_hint.png",
                                 5.0f,
                                 true,
                                 1.3f,
                                 false,
                                 false,
                                 0.5f,
                                 2.1f,
                                 true};

inline void PrintTo(const QuizLevel* level, std::ostream* os) { *os << level->name; }

/// A driver with the quizzes' pictures, word table and particle files, the 1024 x 768 screen
/// and the level chooser's pictures (or, with Pictures::None, none of them: a test that adds
/// the asset pack). Set level_ before using the helpers.
class QuizTest : public ::testing::Test, public LevelDriver {
 protected:
  explicit QuizTest(Pictures pictures = Pictures::StandIns) : LevelDriver(pictures) {
    families_ = {{"praise", {std::begin(kRightVoices), std::end(kRightVoices)}},
                 {"try again", {std::begin(kWrongVoices), std::end(kWrongVoices)}}};
    if (pictures == Pictures::None) return;
    for (const char* name : {kFramePicture, kFrameRightPicture, kFrameWrongPicture})
      picture(name, 150, 150);
    for (int n = 1; n <= 8; ++n) {
      picture(formatted("phase7_obj%d.png", n), 100, 100);
      picture(formatted("phase7_shape%d.png", n), 100, 100);
    }
    for (const char* name : {"phase7_ipad.png", "phase7_bg.png", "phase7_popup.png"})
      picture(name, 1024, 768);
    picture("Phase_2_hint.png", 100, 100);
    picture("phase7_hint.png", 100, 100);
    gearPanelPictures(*this);
    standInParticles();
    file(kMultiLanguageFile, wordTablePlist(wordRows()));
  }

  // Starting -------------------------------------------------------------------------------

  /// Starts a new layer of the level straight away (replacing whatever runs), with the
  /// globals as the chooser leaves them when the level is the highest unlocked one.
  MatchingQuiz* bootLevel() {
    startLevel(level_->level, level_->level, level_->scene);
    return quiz();
  }
  /// The quiz layer running now, or null.
  MatchingQuiz* quiz() const { return runningLayer<MatchingQuiz>(); }

  // What the child sees ---------------------------------------------------------------------

  /// The frames on the board.
  std::vector<engine::Sprite*> framesInPlay() const {
    return onBoard([](engine::Sprite& s) { return startsWith(s.fileName(), "phase7_button"); });
  }
  /// The object pictures on the board.
  std::vector<engine::Sprite*> objectsInPlay() const {
    return onBoard([](engine::Sprite& s) { return startsWith(s.fileName(), "phase7_obj"); });
  }
  /// The number of the picture an object shows (1..8), or 0.
  static int pictureNumber(const engine::Sprite& object) {
    int n = 0;
    return std::sscanf(object.fileName().c_str(), "phase7_obj%d.png", &n) == 1 ? n : 0;
  }
  /// The word of number in the language the game uses now.
  static std::string word(int number) { return kWords[number][currentLanguageColumn()]; }
  /// What a partner of number shows: the shape picture's file, or the word.
  std::string partnerShowing(int number) const {
    return level_->wordPartners ? word(number) : formatted("phase7_shape%d.png", number);
  }
  /// What node shows: a sprite's picture or a label's text.
  static std::string showing(const engine::Node* node) {
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) return sprite->fileName();
    if (auto* label = dynamic_cast<const engine::Label*>(node)) return label->string();
    return {};
  }
  /// The partner on the board that shows what belongs to object, or null.
  engine::Node* partnerOf(const engine::Sprite& object) const {
    const std::string wanted = partnerShowing(pictureNumber(object));
    std::vector<engine::Node*> found = onBoard<engine::Node>([&](engine::Node& n) {
      return (dynamic_cast<engine::Label*>(&n) || dynamic_cast<engine::Sprite*>(&n)) &&
             showing(&n) == wanted;
    });
    return found.size() == 1 ? found[0] : nullptr;
  }
  /// The frame on the board around item, or null.
  engine::Sprite* frameOf(const engine::Node& item) const {
    const engine::Point at = centreOf(item);
    for (engine::Sprite* frame : framesInPlay())
      if ((centreOf(*frame) - at).length() < 1) return frame;
    return nullptr;
  }

  // What the child does ---------------------------------------------------------------------

  /// Taps item and waits until the game has checked the tap (0.1 s after it went down).
  void tapItem(const engine::Node* item) {
    tap(item);
    frames(5);
  }
  /// Taps object and its partner (the partner first when asked); returns the time of the
  /// frame the pair was judged right in (a failed test when it was not).
  double playPair(engine::Sprite* object, bool partnerFirst = false) {
    engine::Node* partner = partnerOf(*object);
    EXPECT_NE(partner, nullptr) << "no partner on the board for " << object->fileName();
    const int before = quiz()->pairsFound();
    tapItem(partnerFirst ? partner : object);
    tap(partnerFirst ? static_cast<engine::Node*>(object) : partner);
    EXPECT_TRUE(framesUntil([&] { return quiz()->pairsFound() == before + 1; }, 10))
        << "the pair " << object->fileName() << " was not judged right";
    return now();
  }
  /// Plays the pairs on the board (a round has at most 4), then waits for the next round.
  void playRound() {
    for (int k = 0; k < kMaxPairs && !objectsInPlay().empty(); ++k) playPair(objectsInPlay().front(), k % 2);
    EXPECT_TRUE(objectsInPlay().empty()) << "the board is not cleared after its pairs";
    advance(kNextRoundWait);
  }

  const QuizLevel* level_ = &kPictureQuiz;
};

/// The quiz rules both levels share, run for each (the parameter).
class QuizRulesTest : public QuizTest, public ::testing::WithParamInterface<const QuizLevel*> {
 protected:
  QuizRulesTest() { level_ = GetParam(); }
};

/// A play-through from the level chooser; the bool: a replay of a level below the highest.
class PlayThroughTest : public QuizTest,
                        public ::testing::WithParamInterface<std::tuple<const QuizLevel*, bool>> {
 protected:
  PlayThroughTest() { level_ = std::get<0>(GetParam()); }
};

inline std::string playThroughName(const ::testing::TestParamInfo<std::tuple<const QuizLevel*, bool>>& info) {
  return std::get<1>(info.param) ? "Replay" : "FirstFinish";
}

}  // namespace matching_test
