// Level 4, the jigsaw puzzles: five puzzles in a row inside one scene.

#include "puzzles/Phase_4_jigsawpuzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GoogleAnalytics.h"
#include "SettingPanel.h"
#include "puzzle_kit.h"

namespace puzzle_test {
namespace {

using engine::Point;
using engine::Sprite;

constexpr const char* kStartVoice = "let's play jigshaw puzzle and learn about shapes.mp3";
constexpr const char* kHintVoice = "solve the puzzle.mp3";
constexpr const char* kPickSound = "tap button.mp3";
constexpr const char* kPlaceSound = "joint tap.mp3";
// The order is part of the check: the praise test expects the entry at index draw & 7. The space
// before .mp3 belongs to the file names, so trimming it would make the comparisons fail.
constexpr const char* kPraise[] = {"absolutely correct .mp3", "you're so intelligent .mp3", "awesome .mp3",
                                   "correct 1 .mp3",          "doing great .mp3",           "good job .mp3",
                                   "nice .mp3",               "great job .mp3"};
constexpr Point kHintAt{82, 700};
// Indexed by puzzle number minus 1. It drives both the registration of pictures and the expected
// piece counts, and must agree with the number of rows per puzzle in kPuzzleCases.
constexpr int kPieceCounts[5] = {7, 8, 9, 14, 14};
// The drop square test relies on this size: half of it, 40, is how far left of or below its marker
// a piece may be let go, such as 359 for a marker at 399.
constexpr float kPieceSize = 80;

// A format with a single %d ignores b, so named("puzzle%d_bg.png", 3, 0) gives "puzzle3_bg.png".
// Text beyond 63 characters would be cut off.
std::string named(const char* format, int a, int b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

/// A child's view of level 4: the loose pieces around the board, the white silhouettes on
/// the picture, dragging whatever piece comes up under the finger onto its silhouette.
class JigsawDriver : public PuzzleDriver {
 public:
  /// pack: play with the asset pack; else with small pictures of known sizes.
  explicit JigsawDriver(bool pack = false) : PuzzleDriver(pack) {
    // Groups the eight praise recordings under one name, so the tests can count "praise" in
    // soundsSince whichever recording the random draw chose.
    families_ = {{"praise", {std::begin(kPraise), std::end(kPraise)}}};
    if (pack) return;
    for (const char* name : {"ipad.png", "image_bg.png"}) picture(name, 1024, 768);
    picture("popup.png", 700, 560);
    picture("Phase_2_hint.png", 80, 80);
    for (int p = 1; p <= 5; ++p) {
      picture(named("puzzle%d_bg.png", p, 0), 500, 420);
      for (int i = 1; i <= kPieceCounts[p - 1]; ++i) {
        // Silhouette, loose piece and fitted piece share one size, so the drop limits can be
        // worked out by hand.
        for (const char* format : {"p%dwhite%d.png", "outsidep%d_%d.png", "insidep%d_%d.png"})
          picture(named(format, p, i), kPieceSize, kPieceSize);
        // The marker picture may be small because the drop square takes just its position from the
        // marker; its sides are 100 scaled points whatever the picture measures.
        picture(named("hintp%d_%d.png", p, i), 10, 10);
      }
    }
  }

  Phase_4_jigsawpuzzle* level() const { return runningLayer<Phase_4_jigsawpuzzle>(); }

  /// Starts the level straight away, with level 4 the highest unlocked unless told otherwise.
  Phase_4_jigsawpuzzle* bootLevel(int highest = 4) {
    // Callers take now() - kFrame right after this call as the moment puzzle 1 was built, and
    // count the 2, 3 and 5 second steps from there.
    return startLevel<Phase_4_jigsawpuzzle>(4, highest);
  }
  /// Starts the level and waits until the pieces of puzzle 1 take touches.
  Phase_4_jigsawpuzzle* playLevel(int highest = 4) {
    Phase_4_jigsawpuzzle* layer = bootLevel(highest);
    // Touches come on 5.0 s after the puzzle is built; the extra 0.05 s carries the clock past the
    // frame that does it.
    advance(5.05);
    return layer;
  }

  /// Puzzle and piece numbers of a loose piece, silhouette or fitted piece from its picture.
  static bool pieceOf(const std::string& file, int& puzzle, int& piece) {
    // sscanf gives 2 once both numbers are read, so "outsidep2_7.png" yields puzzle 2, piece 7,
    // and the text after the second number is not compared. Use puzzle and piece only after a true
    // result, since a failed pattern may have written one of them.
    return std::sscanf(file.c_str(), "outsidep%d_%d.png", &puzzle, &piece) == 2 ||
           std::sscanf(file.c_str(), "p%dwhite%d.png", &puzzle, &piece) == 2 ||
           std::sscanf(file.c_str(), "insidep%d_%d.png", &puzzle, &piece) == 2;
  }
  /// The loose pieces on the screen.
  std::vector<Sprite*> loosePieces() const {
    // Pieces are hidden before they fly out, and hidden and parked once placed, so the list
    // shrinks with each placement. The solving loops end on that, and must ask for a new list
    // after each drag.
    return sprites([](const Sprite& s) { return startsWith(s.fileName(), "outsidep") && s.isVisible() && !isParked(s); });
  }
  /// The silhouettes on the picture.
  std::vector<Sprite*> silhouettes() const {
    return sprites([](const Sprite& s) {
      int p = 0, i = 0;
      return std::sscanf(s.fileName().c_str(), "p%dwhite%d.png", &p, &i) == 2 && s.isVisible() && !isParked(s);
    });
  }
  /// The silhouette of loose piece, or null.
  Sprite* silhouetteOf(const Sprite& loose) const {
    // The match goes by the numbers in the file names, not by position. Once a piece is placed its
    // silhouette is parked, so the result is then null.
    int p = 0, i = 0;
    if (!pieceOf(loose.fileName(), p, i)) return nullptr;
    for (Sprite* s : silhouettes())
      if (s->fileName() == named("p%dwhite%d.png", p, i)) return s;
    return nullptr;
  }
  /// The puzzle on the screen, 1..5, from its silhouettes' pictures (0 when none shows).
  int puzzleShown() const {
    // Parked silhouettes count here, unlike in silhouettes(). That is why a solved puzzle still
    // reports its number until the next one is built. The test for 'w' as third character fits
    // one-digit puzzle numbers, as in "p3white12.png", and skips names such as "popup.png".
    for (Sprite* s : sprites([](const Sprite& s) { return startsWith(s.fileName(), "p") && s.fileName()[2] == 'w'; })) {
      int p = 0, i = 0;
      if (pieceOf(s->fileName(), p, i)) return p;
    }
    return 0;
  }

  /// Touches loose, lifts nothing yet: the piece that follows the finger (the child takes
  /// whichever comes up), or null.
  Sprite* pickUp(const Sprite& loose) {
    // The centre is read before the press because the piece moves with the finger afterwards. The
    // one-point move makes the selected piece centre itself on the touch, which is how it is
    // recognised. The touch is still down on return, even when the result is null, so the caller
    // has to end it.
    const Point at = centreOf(loose);
    down(at);
    move(at + Point{1, 1});
    for (Sprite* piece : loosePieces())
      if (piece->position().distance(convertToLevel(at + Point{1, 1})) < 0.01f) return piece;
    return nullptr;
  }
  // Sprite positions are in the layer's space while touches are in world space, so the two are
  // compared after conversion. With no level running the point is returned unchanged.
  Point convertToLevel(Point world) const { return level() ? level()->convertToNodeSpace(world) : world; }
  /// Picks up loose (or what comes up with it), drags it onto its silhouette and lets go;
  /// returns the piece dragged.
  Sprite* dragHome(const Sprite& loose) {
    Sprite* piece = pickUp(loose);
    // EXPECT is used because the fatal ASSERT macros need a function that returns void; the null
    // cases are therefore handled by hand below.
    EXPECT_NE(piece, nullptr) << "no piece follows the finger";
    if (!piece) {
      // Ends the touch pickUp left down, so the next drag starts with a new press.
      up(centreOf(loose));
      return nullptr;
    }
    Sprite* home = silhouetteOf(*piece);
    EXPECT_NE(home, nullptr) << "no silhouette for " << piece->fileName();
    const Point from = centreOf(*piece);
    // The silhouette's centre lies close enough to the marker to count as a hit. For piece 1 of
    // puzzle 3 the silhouette is at x 515 and the marker at 517 + 4 = 521: 6 points left of it,
    // where 40 are allowed. Without a silhouette the drag stays where it began.
    const Point to = home ? centreOf(*home) : from;
    // Ten equal moves; the last has factor 1.0 and ends on the target, so the piece already stands
    // there when the finger lifts.
    for (int step = 1; step <= 10; ++step) move(from + (to - from) * (step / 10.0f));
    up(to);
    return piece;
  }
  /// Places every loose piece of the puzzle on the screen; the time of the last placement.
  double solvePuzzle() {
    // The limit of 20 is above the largest count, 14, so a piece that refuses to be placed ends in
    // the failure below and not in an endless loop.
    for (int guard = 0; guard < 20 && !loosePieces().empty(); ++guard) dragHome(*loosePieces().front());
    EXPECT_TRUE(loosePieces().empty()) << "pieces left after the solve";
    return now();
  }
  /// Solves the puzzle on the screen and waits until the next one takes touches.
  void solveAndGoOn() {
    const double done = solvePuzzle();
    // The next puzzle is built 4.0 s after the last piece and takes touches 5.0 s later, so this
    // ends 9.05 s after the placement. It suits puzzles 1 to 4; after the fifth the level gives
    // way to the chooser.
    advanceTo(done + 4.0 + 5.05);
  }
};

class JigsawTest : public ::testing::Test, public JigsawDriver {};

// Play-through ----------------------------------------------------------------------------

class JigsawPlayThrough : public ::testing::TestWithParam<bool>, public JigsawDriver {
 public:
  JigsawPlayThrough() : JigsawDriver(true) {}
};

// Plays the level twice from the chooser, as a first finish and as a replay. Each time-based step
// is checked from both sides: stop two frames early and see the old state, then go a frame or two
// past it and see the new one.
TEST_P(JigsawPlayThrough, FromTheChooserThroughFivePuzzlesBackToTheChooser) {
  const bool replay = GetParam();
  // With 4 the level is the highest one unlocked and is finished for the first time; with 6 it is
  // replayed. expectUnlockStep gets the same number to judge LevelNo1 at the end.
  const int highest = replay ? 6 : 4;
  ASSERT_NE(startFromChooser<Phase_4_jigsawpuzzle>(4, highest), nullptr) << "the level did not start";
  size_t mark = tapMark();

  double lastPlaced = 0;
  // Far enough in the past that the first placement has to praise: the gap is at least 10 s, which
  // fails the no-praise branch.
  double lastPraise = -10;
  const SettingPanel* previousPanel = nullptr;
  for (int puzzle = 1; puzzle <= 5; ++puzzle) {
    SCOPED_TRACE("puzzle " + std::to_string(puzzle));
    // Later puzzles are timed from the last placement and not from now(), so the check of the 4 s
    // gap and the steps that follow share one origin.
    const double built = puzzle == 1 ? now() - kFrame : lastPlaced + 4.0;
    EXPECT_EQ(puzzleShown(), puzzle);
    // The mark was set just before this puzzle was built, by tapMark for the first and at the end
    // of the previous round for the others, so earlier start voices are not counted.
    EXPECT_EQ(played(kStartVoice, mark), 1) << "the start voice plays once for each puzzle";
    // previousPanel starts as null, so the first round checks that a panel exists at all.
    EXPECT_NE(ph4_settingBtns, previousPanel) << "each puzzle has a gear panel of its own";
    previousPanel = ph4_settingBtns;
    Sprite* picture = static_cast<Sprite*>(findByPicture(named("puzzle%d_bg.png", puzzle, 0)));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->zOrder(), 100) << "the picture pops up over everything";
    ASSERT_EQ(static_cast<int>(silhouettes().size()), kPieceCounts[puzzle - 1]);
    EXPECT_TRUE(loosePieces().empty()) << "the pieces wait hidden";

    advanceTo(built + 2.0 + 2 * kFrame);
    EXPECT_EQ(picture->zOrder(), 1) << "the picture sinks under the silhouettes";
    advanceTo(built + 5.0 - 2 * kFrame);
    EXPECT_FALSE(level()->isTouchEnabled());
    // Visible pieces are counted, and they turn visible when the flight begins at 3 s. The longest
    // flights may still be in their last frames here, with touches off until they are over.
    EXPECT_EQ(static_cast<int>(loosePieces().size()), kPieceCounts[puzzle - 1]) << "the pieces have flown out";
    advanceTo(built + 5.0 + 2 * kFrame);
    EXPECT_TRUE(level()->isTouchEnabled());

    int placed = 0;
    while (!loosePieces().empty() && placed < 20) {
      // Both counters are read before the drag, so the checks after the drop look at the change
      // caused by this one piece.
      const int stars = starBursts();
      const int done = doneParticles();
      mark = audio().mark();
      Sprite* piece = dragHome(*loosePieces().front());
      ASSERT_NE(piece, nullptr);
      lastPlaced = now();
      ++placed;
      EXPECT_FALSE(piece->isVisible()) << "the placed piece turns into the picture";
      EXPECT_EQ(piece->rotation(), 360);
      std::vector<std::string> sounds = soundsSince(mark);
      ASSERT_FALSE(sounds.empty());
      // Between press and release the pick sound comes first and the placing sound last, with a
      // praise possibly in between. The star or done sound follows 0.1 s later and is checked
      // separately.
      EXPECT_EQ(sounds.front(), kPickSound);
      EXPECT_EQ(sounds.back(), kPlaceSound);
      const bool praised = std::count(sounds.begin(), sounds.end(), "praise") == 1;
      // The praise guard lasts 2.0 s. A piece placed 1.5 s after the last praise must stay without
      // one, and a piece placed 2.5 s after it must get one; the frame tolerances cover gaps right
      // at the limit.
      if (praised) {
        EXPECT_GE(lastPlaced - lastPraise, 2.0 - kFrame) << "praise twice within 2 s";
        lastPraise = lastPlaced;
      } else {
        EXPECT_LT(lastPlaced - lastPraise, 2.0 + 2 * kFrame) << "no praise though the last was long ago";
      }
      const bool last = loosePieces().empty();
      advanceTo(lastPlaced + 0.1 + 2 * kFrame);
      sounds = soundsSince(mark);
      EXPECT_EQ(sounds.back(), last ? kDoneSound : kStarSound);
      // The puzzle's last request replaces the pending star burst: the done particles show.
      EXPECT_EQ(starBursts(), last ? stars : stars + 1);
      EXPECT_EQ(doneParticles(), last ? done + 1 : done);
    }
    EXPECT_EQ(placed, kPieceCounts[puzzle - 1]);
    EXPECT_FALSE(level()->isTouchEnabled());
    EXPECT_TRUE(picture->isVisible()) << "the complete picture";
    if (puzzle < 5) {
      advanceTo(lastPlaced + 4.0 - 2 * kFrame);
      EXPECT_EQ(puzzleShown(), puzzle) << "the next puzzle came too early";
      // Set just before the next puzzle appears, so the next round counts that puzzle's start
      // voice and nothing older.
      mark = audio().mark();
      advanceTo(lastPlaced + 4.0 + kFrame);
      EXPECT_EQ(puzzleShown(), puzzle + 1) << "no next puzzle 4 s after the last piece";
    }
  }

  // After the fifth puzzle the same 4 s wait ends in the unlock step instead of another puzzle,
  // and the chooser follows 2 s after that.
  advanceTo(lastPlaced + 4.0 - 2 * kFrame);
  EXPECT_EQ(LevelNo1, highest) << "unlocked too early";
  advanceTo(lastPlaced + 4.0 + 2 * kFrame);
  expectUnlockStep(4, highest);
  expectChooserAt(lastPlaced + 6.0, "6 s after the last piece");
  expectNothingMissing();
}

INSTANTIATE_TEST_SUITE_P(Level4, JigsawPlayThrough, ::testing::Bool(), replayOrFirstFinish);

// The five records ------------------------------------------------------------------------

/// x * sx + plusX, y * sy as the records write them.
struct P {
  int x;
  int y;
  int plus = 0;
};
// Points as the level's records write them, before scaling. start is where a miss puts the piece
// back, which for two pieces differs from where the flight ends.
struct PieceCase {
  P silhouette, fitted, marker;
  P start;
};
// One puzzle's expected build. The z values are per puzzle because they differ: fitted pieces are
// at 2 in the first four and at 0 in the fifth. fittedMean tells whether fitted pieces use the
// mean factor on both axes or one factor per axis.
struct PuzzleCase {
  const char* picture;
  P picturePoint;
  int silhouetteZ, fittedZ, markerZ;
  int origin;  // 0: own silhouette, 1: (0, 0), 2: (512, 384)
  bool fittedMean;
  std::vector<PieceCase> pieces;
};
// Puzzles and pieces stand in number order, so piece i is pieces[i - 1]. Inserting or swapping
// rows would compare a piece with another one's record.
const PuzzleCase kPuzzleCases[5] = {
    {"puzzle1_bg.png", {517, 384}, 2, 2, 2, 0, true,
     {{{399, 492}, {399, 492}, {399, 492}, {82, 589}}, {{282, 259}, {282, 259}, {282, 259}, {82, 403}},
      {{319, 492}, {319, 492}, {319, 492}, {91, 253}}, {{446, 259}, {445, 259}, {445, 259}, {933, 200}},
      {{685, 259}, {685, 259}, {685, 259}, {800, 700}}, {{682, 492}, {680, 492}, {680, 492}, {932, 530}},
      {{483, 492}, {483, 492}, {483, 492}, {934, 380}}}},
    {"puzzle2_bg.png", {518, 384}, 2, 2, 2, 0, false,
     {{{393, 514}, {394, 514}, {389, 514, 4}, {82, 589}}, {{676, 514}, {676, 514}, {672, 514, 4}, {82, 403}},
      {{679, 514}, {675, 514}, {671, 514, 4}, {91, 253}}, {{532, 279}, {532, 279}, {528, 279, 4}, {933, 220}},
      {{736, 281}, {733, 281}, {729, 281, 4}, {932, 587}}, {{318, 343}, {320, 341}, {314, 343, 4}, {932, 430}},
      {{319, 343}, {319, 341}, {315, 343, 4}, {714, 709}}, {{318, 213}, {318, 213}, {314, 213, 4}, {404, 692}}}},
    {"puzzle3_bg.png", {518, 384}, 3, 2, 3, 0, false,
     {{{515, 385}, {515, 385}, {517, 385, 4}, {82, 589}}, {{513, 562, 4}, {513, 562, 4}, {513, 562, 4}, {512, 700}},
      {{316, 405, 4}, {316, 405, 4}, {316, 405, 4}, {91, 253}}, {{321, 230, 4}, {321, 230, 4}, {321, 230, 4}, {82, 413}},
      {{324, 349, 4}, {324, 349, 4}, {324, 349, 4}, {932, 637}}, {{467, 231, 4}, {467, 231, 4}, {467, 231, 4}, {932, 480}},
      {{660, 207, 6}, {660, 207, 4}, {660, 207, 4}, {934, 250}}, {{494, 207, 4}, {494, 207, 4}, {494, 207, 4}, {949, 350}},
      {{713, 384, 6}, {713, 384, 6}, {713, 384, 4}, {926, 151}}}},
    {"puzzle4_bg.png", {518, 384}, 2, 2, 2, 1, false,
     {{{319, 391, 4}, {319, 391, 4}, {319, 391, 4}, {82, 589}}, {{320, 551, 4}, {320, 551, 4}, {320, 551, 4}, {82, 474}},
      {{311, 225, 4}, {311, 225, 4}, {311, 225, 4}, {91, 386}}, {{274, 225, 4}, {274, 225, 4}, {274, 225, 4}, {312, 711}},
      {{357, 225, 4}, {357, 226, 4}, {357, 226, 4}, {932, 587}}, {{457, 391, 6}, {457, 391, 4}, {457, 391, 4}, {932, 460}},
      {{494, 226, 6}, {494, 226, 4}, {494, 226, 4}, {934, 235}}, {{503, 551, 4}, {503, 551, 4}, {503, 551, 4}, {949, 336}},
      {{548, 391, 6}, {548, 391, 4}, {548, 391, 4}, {718, 707}}, {{647, 549, 4}, {647, 549, 4}, {647, 549, 4}, {512, 711}},
      {{648, 550, 4}, {648, 550, 4}, {648, 550, 4}, {949, 611}}, {{748, 550, 6}, {748, 550, 4}, {748, 550, 4}, {100, 150}},
      {{695, 227, 6}, {695, 227, 4}, {695, 227, 4}, {91, 250}}, {{695, 391, 6}, {695, 391, 4}, {695, 391, 4}, {198, 702}}}},
    {"puzzle5_bg.png", {518, 384}, 2, 0, 2, 2, false,
     {{{317, 381, 4}, {317, 381, 4}, {317, 381, 4}, {82, 589}}, {{709, 380, 6}, {709, 380, 4}, {709, 380, 4}, {82, 474}},
      {{510, 381, 4}, {510, 381, 4}, {510, 381, 4}, {91, 400}}, {{460, 382, 4}, {460, 382, 4}, {460, 382, 4}, {312, 700}},
      {{570, 380, 4}, {570, 380, 4}, {570, 380, 4}, {932, 627}}, {{511, 534, 4}, {511, 534, 4}, {511, 534, 4}, {932, 530}},
      {{318, 532, 4}, {318, 532, 4}, {318, 532, 4}, {934, 280}}, {{705, 532, 6}, {705, 532, 4}, {705, 532, 4}, {949, 406}},
      {{318, 235, 4}, {318, 235, 4}, {318, 235, 4}, {500, 700}}, {{319, 237, 4}, {319, 237, 4}, {319, 237, 4}, {512, 700}},
      {{460, 235, 6}, {460, 235, 4}, {460, 235, 4}, {949, 144}}, {{567, 235, 6}, {567, 235, 4}, {567, 235, 4}, {100, 144}},
      {{708, 194, 6}, {708, 194, 4}, {708, 194, 4}, {91, 275}}, {{708, 275, 6}, {708, 275, 4}, {708, 275, 4}, {679, 706}}}},
};

Point at(P p) { return {p.x * screenFactorX() + static_cast<float>(p.plus), p.y * screenFactorY()}; }

TEST_F(JigsawTest, EachPuzzleIsBuiltFromItsRecordAndItsPiecesFlyOutToTheirStartPoints) {
  My_ScreenSize = {1280, 800};  // factors other than 1, so the unscaled points show
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  // This one layer lives through all five puzzles, but its sprites are replaced at each build, so
  // they are fetched again in every round.
  Phase_4_jigsawpuzzle* layer = bootLevel();
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE("puzzle " + std::to_string(p + 1));
    const PuzzleCase& c = kPuzzleCases[p];
    // puzzleNumber counts from 0 while the picture names count from 1, hence the p + 1 in the
    // names below.
    ASSERT_EQ(layer->puzzleNumber(), p);
    Sprite* picture = layer->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->fileName(), c.picture);
    EXPECT_EQ(picture->position(), at(c.picturePoint));
    for (const char* name : {"ipad.png", "image_bg.png", "popup.png"}) {
      engine::Node* full = findByPicture(name);
      ASSERT_NE(full, nullptr) << name;
      EXPECT_EQ(full->position(), designPoint(512, 384));
      EXPECT_FLOAT_EQ(full->scaleX(), sx);
      EXPECT_FLOAT_EQ(full->scaleY(), sy);
    }
    EXPECT_EQ(findByPicture("ipad.png")->tag(), 100);
    EXPECT_EQ(findByPicture("ipad.png")->rotation(), 360);
    EXPECT_EQ(findByPicture("ipad.png")->zOrder(), 0);
    EXPECT_EQ(findByPicture("popup.png")->zOrder(), 1);
    ASSERT_NE(layer->hintButton(), nullptr);
    EXPECT_EQ(layer->hintButton()->position(), designPoint(82, 700));
    EXPECT_EQ(layer->hintButton()->zOrder(), 500);
    const int n = static_cast<int>(c.pieces.size());
    // One past the last piece must be null, which shows the level built no more pieces than the
    // record has.
    EXPECT_EQ(layer->loosePiece(n + 1), nullptr);
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE("piece " + std::to_string(i));
      const PieceCase& piece = c.pieces[i - 1];
      Sprite* silhouette = layer->silhouette(i);
      Sprite* loose = layer->loosePiece(i);
      Sprite* fitted = layer->fittedPiece(i);
      Sprite* marker = layer->targetMarker(i);
      ASSERT_TRUE(silhouette && loose && fitted && marker);
      EXPECT_EQ(silhouette->fileName(), named("p%dwhite%d.png", p + 1, i));
      EXPECT_EQ(loose->fileName(), named("outsidep%d_%d.png", p + 1, i));
      EXPECT_EQ(fitted->fileName(), named("insidep%d_%d.png", p + 1, i));
      EXPECT_EQ(marker->fileName(), named("hintp%d_%d.png", p + 1, i));
      EXPECT_EQ(silhouette->position(), at(piece.silhouette));
      EXPECT_EQ(fitted->position(), at(piece.fitted));
      EXPECT_EQ(marker->position(), at(piece.marker));
      EXPECT_EQ(silhouette->zOrder(), c.silhouetteZ);
      EXPECT_EQ(fitted->zOrder(), c.fittedZ);
      EXPECT_EQ(marker->zOrder(), c.markerZ);
      EXPECT_EQ(loose->zOrder(), 10);
      EXPECT_EQ(loose->tag(), i);
      EXPECT_TRUE(silhouette->isVisible());
      EXPECT_FALSE(loose->isVisible());
      EXPECT_FALSE(fitted->isVisible());
      EXPECT_FALSE(marker->isVisible());
      EXPECT_EQ(marker->scaleX(), 0);
      EXPECT_FLOAT_EQ(fitted->scaleX(), c.fittedMean ? mean : sx);
      EXPECT_FLOAT_EQ(fitted->scaleY(), c.fittedMean ? mean : sy);
      const Point origin = c.origin == 0 ? at(piece.silhouette) : c.origin == 1 ? Point{0, 0} : designPoint(512, 384);
      EXPECT_EQ(loose->position(), origin) << "where the loose piece waits";
      // The marker is the lower left corner of the square, not its centre, and the sides scale per
      // axis.
      EXPECT_EQ(layer->dropSquare(i), engine::Rect(at(piece.marker), engine::Size{100 * sx, 100 * sy}));
    }
    // Holds in each round: both bootLevel and the wait at the end of the loop stop one frame after
    // a build.
    const double built = now() - kFrame;
    advanceTo(built + 3.0 - 2 * kFrame);
    EXPECT_FALSE(layer->loosePiece(1)->isVisible()) << "the pieces wait 3 s";
    advanceTo(built + 5.0 + 2 * kFrame);
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE("piece " + std::to_string(i));
      const P start = c.pieces[i - 1].start;
      // Two pieces land a few points off the start point a miss puts them back to.
      const Point landing = (p == 0 && i == 3) ? designPoint(91, 260) : (p == 3 && i == 3) ? designPoint(91, 368) : at(start);
      EXPECT_TRUE(layer->loosePiece(i)->isVisible());
      EXPECT_LT(layer->loosePiece(i)->position().distance(landing), 0.01f);
    }
    // The fifth puzzle is left unsolved, since solving it would end the level.
    if (p < 4) {
      const double done = solvePuzzle();
      advanceTo(done + 4.0 + kFrame);
    }
  }
}

TEST_F(JigsawTest, PiecesFlyForTheirOwnTimesAndLandTogetherByFiveSeconds) {
  Phase_4_jigsawpuzzle* layer = bootLevel();
  const double built = now() - kFrame;
  // Flight times of pieces 1 to 7. They take off together at 3 s, so the longest, 2 s, sets the 5
  // s at which touches come on.
  const float seconds[7] = {1, 1.5f, 2, 1, 1, 1.5f, 2};
  advanceTo(built + 3.0 + 2 * kFrame);
  for (int i = 1; i <= 7; ++i) EXPECT_TRUE(layer->loosePiece(i)->isVisible()) << i;
  for (float t : {1.0f, 1.5f, 2.0f}) {
    SCOPED_TRACE("after " + std::to_string(t) + " s");
    advanceTo(built + 3.0 + t - 3 * kFrame);
    for (int i = 1; i <= 7; ++i) {
      // Shorter flights are skipped because they are already over. For t = 1.5, pieces 2, 3, 6 and
      // 7 must still fly just before, and pieces 1, 2, 4, 5 and 6 must be at rest just after.
      if (seconds[i - 1] >= t) {
        EXPECT_GT(layer->loosePiece(i)->numberOfRunningActions(), 0u) << "piece " << i << " flies";
      }
    }
    advanceTo(built + 3.0 + t + 2 * kFrame);
    for (int i = 1; i <= 7; ++i) {
      if (seconds[i - 1] <= t) {
        EXPECT_EQ(layer->loosePiece(i)->numberOfRunningActions(), 0u) << "piece " << i << " landed";
      }
    }
  }
}

TEST_F(JigsawTest, ThePicturePopsUpAndSinksAndPuzzleTwoScalesPerAxis) {
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  Phase_4_jigsawpuzzle* layer = bootLevel();
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE("puzzle " + std::to_string(p + 1));
    const double built = now() - kFrame;
    Sprite* picture = layer->picture();
    EXPECT_EQ(picture->zOrder(), 100);
    advanceTo(built + 1.0 + kFrame);
    // The picture swells to 1.1 times its size in the first second and is back at its normal size
    // after the second. Puzzle 1 scales both axes by the mean factor, puzzle 2 each axis by its
    // own.
    const float grownX = p == 1 ? 1.1f * sx : 1.1f * mean;
    const float grownY = p == 1 ? 1.1f * sy : 1.1f * mean;
    // A wider tolerance than at rest, because the sample is taken a frame past the peak, when the
    // picture may already be shrinking.
    EXPECT_NEAR(picture->scaleX(), grownX, 0.01f);
    EXPECT_NEAR(picture->scaleY(), grownY, 0.01f);
    advanceTo(built + 2.0 - 2 * kFrame);
    EXPECT_EQ(picture->zOrder(), 100);
    advanceTo(built + 2.0 + 2 * kFrame);
    EXPECT_EQ(picture->zOrder(), 1);
    EXPECT_NEAR(picture->scaleX(), p == 1 ? sx : mean, 0.001f);
    EXPECT_NEAR(picture->scaleY(), p == 1 ? sy : mean, 0.001f);
    // Drawn after the board and the background that share z 1, under the silhouettes.
    const auto& children = layer->children();
    // Nodes with the same z are told apart by their place in the child list, so zOrder alone would
    // not prove what covers what. A node that is not a child gets the list's size as its index.
    const auto index = [&](const engine::Node* n) {
      return std::find_if(children.begin(), children.end(), [n](const auto& c) { return c.get() == n; }) -
             children.begin();
    };
    EXPECT_GT(index(picture), index(layer->board()));
    EXPECT_LT(index(picture), index(layer->silhouette(1)));
    if (p == 0) {
      // Touches are off until 5 s after the build, so solving any earlier would place nothing.
      advanceTo(built + 5.05);
      const double done = solvePuzzle();
      advanceTo(done + 4.0 + kFrame);
    }
  }
}

// Picking, dragging, dropping -------------------------------------------------------------

TEST_F(JigsawTest, ADropCountsOnlyAgainstTheSelectedPiecesOwnSquare) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  Sprite* loose = layer->loosePiece(1);
  // Piece 1 lands exactly on its start point, so its resting place can serve as the expected
  // return point; piece 3 could not be used this way.
  const Point start = loose->position();
  const size_t mark = audio().mark();
  // Piece 1 onto piece 3's silhouette.
  drag({centreOf(*loose), centreOf(*layer->silhouette(3))}, 0.3);
  // Silhouette 3 stands at x 319, 80 points left of piece 1's marker at 399. The dropped piece
  // spans 279 to 359 and does not reach its own square.
  EXPECT_EQ(layer->placedCount(0), 0);
  EXPECT_EQ(loose->position(), start) << "a miss jumps back at once";
  EXPECT_TRUE(layer->silhouette(3)->isVisible());
  EXPECT_FALSE(layer->fittedPiece(3)->isVisible());
  // A placement's star sound comes 0.1 s after the drop, so this wait would catch one that a miss
  // had started by mistake.
  advance(0.5);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kPickSound}) << "a miss plays nothing";
  EXPECT_EQ(starBursts(), 0);
}

// A drop counts when the piece's rectangle touches the 100 x 100 square whose lower left corner is
// the marker, edges included. For an 80 x 80 piece the centre may thus lie from 399 - 40 = 359 to
// 399 + 140 = 539 across, and from 452 to 632 up.
TEST_F(JigsawTest, TheDropSquareHangsUpAndRightOfTheTargetMarker) {
  // Piece 1 of puzzle 1 (80 x 80): its marker stands at (399, 492).
  const struct {
    const char* name;
    Point centre;
    bool placed;
  } cases[] = {
      {"on the marker", {399, 492}, true},
      {"w/2 left of it", {359, 492}, true},
      {"100 + w/2 right of it", {539, 492}, true},
      {"h/2 below it", {399, 452}, true},
      {"100 + h/2 above it", {399, 632}, true},
      {"just further left, still on the silhouette", {358, 492}, false},
      {"just further down, still on the silhouette", {399, 451}, false},
      {"just further right", {540, 540}, false},
      {"just further up", {420, 633}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The level is started afresh for each case, so a piece placed in one case cannot affect the
    // next.
    Phase_4_jigsawpuzzle* layer = playLevel();
    Sprite* loose = layer->loosePiece(1);
    drag({centreOf(*loose), c.centre}, 0.3);
    EXPECT_EQ(layer->placedCount(0), c.placed ? 1 : 0);
    EXPECT_EQ(layer->fittedPiece(1)->isVisible(), c.placed);
    EXPECT_EQ(isParked(*loose), c.placed);
    EXPECT_EQ(isParked(*layer->silhouette(1)), c.placed);
  }
}

TEST_F(JigsawTest, AMissedPieceJumpsBackStaysRaisedAndClicksAgain) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  Sprite* loose = layer->loosePiece(2);
  const Point start = designPoint(82, 403);
  drag({centreOf(*loose), Point{600, 150}}, 0.3);
  EXPECT_EQ(loose->position(), start);
  EXPECT_TRUE(loose->isVisible());
  // Loose pieces start at z 10 and rise to 20 when picked; a miss does not take them back down.
  EXPECT_EQ(loose->zOrder(), 20) << "it stays raised above the other loose pieces";
  EXPECT_FALSE(layer->targetMarker(2)->isVisible());
  EXPECT_TRUE(layer->silhouette(2)->isVisible());
  const size_t mark = audio().mark();
  dragHome(*loose);
  EXPECT_EQ(soundsSince(mark).front(), kPickSound);
  EXPECT_EQ(layer->placedCount(0), 1);
}

TEST_F(JigsawTest, PieceThreeLandsOffItsStartPointAndAMissOrAnEmptyTouchPutsItOnIt) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  Sprite* three = layer->loosePiece(3);
  // A flight's end is compared with a tolerance, while the jump after a miss sets the point
  // outright and is compared exactly.
  EXPECT_LT(three->position().distance(designPoint(91, 260)), 0.01f) << "7 points above its start point";
  tap(three);  // picked and let go where it is: a miss
  EXPECT_EQ(three->position(), designPoint(91, 253));
  // A touch that ends away from every piece puts the selected piece on its start point again,
  // silently.
  const size_t mark = audio().mark();
  tap(Point{600, 120});
  EXPECT_EQ(three->position(), designPoint(91, 253));
  // A miss does not clear the selection, which is why a later touch on empty ground still acts on
  // this piece.
  EXPECT_EQ(layer->selectedPiece(), 3);
  advance(0.5);
  EXPECT_TRUE(soundsSince(mark).empty());
}

TEST_F(JigsawTest, TwoOverlappingPiecesBothClickAndRiseButOnlyTheHigherFollows) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  for (int p = 0; p < 4; ++p) solveAndGoOn();
  ASSERT_EQ(layer->puzzleNumber(), 4);
  // Pieces 9 and 10 of puzzle 5 start at (500, 700) and (512, 700).
  Sprite* nine = layer->loosePiece(9);
  Sprite* ten = layer->loosePiece(10);
  // With 80-point pieces the boxes span 460 to 540 and 472 to 552, so a press at x 506 hits both.
  ASSERT_TRUE(nine->boundingBox().intersectsRect(ten->boundingBox()));
  const size_t mark = audio().mark();
  down(Point{506, 700});
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kPickSound, kPickSound}));
  EXPECT_EQ(nine->zOrder(), 20);
  EXPECT_EQ(ten->zOrder(), 20);
  // The press selects each piece it hits in turn and the later one stays selected, so the move
  // drags piece 10 and leaves 9 at its start.
  EXPECT_EQ(layer->selectedPiece(), 10);
  move(Point{600, 600});
  EXPECT_EQ(ten->position(), Point(600, 600));
  EXPECT_EQ(nine->position(), designPoint(500, 700));
  up(Point{600, 600});
}

TEST_F(JigsawTest, SeveralPlacementsWithinTwoSecondsGiveOnePraiseButEachClicksAndBursts) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  size_t mark = audio().mark();
  for (int i = 1; i <= 3; ++i) {
    drag({centreOf(*layer->loosePiece(i)), centreOf(*layer->silhouette(i))}, 0.2);
    // Longer than the 0.1 s delay of the star burst, so each burst shows before the next drop.
    // With 0.2 s per drag the three placements still fall well within the 2 s praise guard.
    advance(0.15);
  }
  ASSERT_EQ(layer->placedCount(0), 3);
  std::vector<std::string> sounds = soundsSince(mark);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "praise"), 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string(kPlaceSound)), 3);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string(kStarSound)), 3);
  EXPECT_EQ(starBursts(), 3);
  // The guard is down 2.0 s after the praise: the next placement praises again.
  advance(2.0);
  mark = audio().mark();
  dragHome(*layer->loosePiece(4));
  sounds = soundsSince(mark);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "praise"), 1);
}

TEST_F(JigsawTest, PraisePickFollowsTheDrawsLowestThreeBitsWithoutStoppingOtherSounds) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  engine::Random& random = engine::Director::instance().random();
  // Draws above 7 show the wrap: 8 picks entry 0, 13 (binary 1101) picks entry 5 and 2147483647
  // picks entry 7.
  for (int draw : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 2147483647}) {
    SCOPED_TRACE(draw);
    EXPECT_EQ(soundsOfPick(draw, [&] { layer->setappreciation(); }), std::vector<std::string>{kPraise[draw & 7]});
    // Lowers the praise guard; without it the next draw in the loop would stay silent.
    layer->VocalTap();
  }
  random.script(0);
  layer->setappreciation();
  const size_t mark = audio().mark();
  layer->setappreciation();
  EXPECT_TRUE(audio().callsSince(mark).empty()) << "the guard is up";
}

TEST_F(JigsawTest, APlacedPieceCanNeverBePickedAgain) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  Sprite* loose = layer->loosePiece(5);
  // Read before the placement, because the silhouette moves to the parking point once its piece is
  // home.
  const Point homeAt = centreOf(*layer->silhouette(5));
  dragHome(*loose);
  ASSERT_EQ(layer->placedCount(0), 1);
  EXPECT_EQ(loose->rotation(), 360);
  EXPECT_EQ(loose->position(), kParkingPoint);
  EXPECT_EQ(layer->silhouette(5)->position(), kParkingPoint);
  EXPECT_EQ(layer->targetMarker(5)->position(), kParkingPoint);
  advance(0.3);  // past its star burst
  const size_t mark = audio().mark();
  // Presses where the fitted piece now shows and drags away: nothing may click, move or count
  // there.
  drag({homeAt, Point{600, 120}}, 0.2);
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_EQ(loose->position(), kParkingPoint);
  EXPECT_EQ(layer->placedCount(0), 1);
}

// Hint ------------------------------------------------------------------------------------

TEST_F(JigsawTest, HintShowsThePictureAboveThePiecesAndReplaysTheVoiceOnlyAfterItsGuard) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  Sprite* picture = layer->picture();
  size_t mark = audio().mark();
  down(kHintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kHintVoice}));
  EXPECT_EQ(picture->zOrder(), 10) << "above the silhouettes and the loose pieces";
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_EQ(layer->hintButton()->numberOfRunningActions(), 2u) << "the busy guard and the jelly press";
  up(kHintAt);
  // The picture stays up for less than 1.5 s, but touches return a little later, within 1.6 s of
  // the press.
  advance(1.5);
  EXPECT_EQ(picture->zOrder(), 1);
  EXPECT_FALSE(layer->isTouchEnabled());
  advance(0.1);
  EXPECT_TRUE(layer->isTouchEnabled());
  // Within the guard's 2.0 s: the picture again, but no voice and no jelly press.
  mark = audio().mark();
  down(kHintAt);
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_EQ(picture->zOrder(), 10);
  EXPECT_EQ(layer->hintButton()->numberOfRunningActions(), 1u) << "only the guard still runs";
  up(kHintAt);
  // Also shows that the second press did not restart the guard. The first press is now about 3.3 s
  // old and its 2.0 s are over; a guard renewed by the second press, 1.7 s ago, would still block
  // the voice.
  advance(1.7);
  down(kHintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kHintVoice}));
  up(kHintAt);
}

TEST_F(JigsawTest, NoTouchTakesEffectUntilFiveSecondsAfterAPuzzleIsBuilt) {
  Phase_4_jigsawpuzzle* layer = bootLevel();
  advance(4.9);
  const size_t mark = audio().mark();
  tap(kHintAt);
  EXPECT_TRUE(soundsSince(mark).empty());
  // A hint that had taken effect would have raised the picture to z 10.
  EXPECT_EQ(layer->picture()->zOrder(), 1);
  advance(0.2);
  tap(kHintAt);
  // The mark dates from before the first tap, so a single stop and voice here means that tap left
  // nothing behind to play later.
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kHintVoice}));
}

// The end ---------------------------------------------------------------------------------

TEST_F(JigsawTest, BackKeyBetweenTheLastPieceAndTheEndLeavesAtOnceWithoutUnlocking) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  for (int p = 0; p < 4; ++p) solveAndGoOn();
  ASSERT_EQ(layer->puzzleNumber(), 4);
  solvePuzzle();
  // Still before the unlock, which comes 4 s after the last piece.
  advance(3.0);
  expectBackToTheChooser();
  EXPECT_EQ(LevelNo1, 4);
  // Carries the clock past both the 4 s unlock and the 6 s change of scene, so a timer that
  // outlived the level would show up in LevelNo1.
  advance(4.0);
  EXPECT_EQ(LevelNo1, 4);
  EXPECT_TRUE(chooserRunning());
}

TEST_F(JigsawTest, EveryPuzzleRebuildsTheWholeScreenWithANewPanelAndCelebrationLayer) {
  Phase_4_jigsawpuzzle* layer = playLevel();
  // The panel and celebration of puzzle 1 are removed by the next build, so after solveAndGoOn
  // these pointers may be compared but not followed.
  const SettingPanel* panel = ph4_settingBtns;
  const ParticleSetup* celebration = layer->celebration();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ph4_settingBtns->parent(), layer);
  EXPECT_EQ(ph4_settingBtns->zOrder(), 505);
  EXPECT_EQ(celebration->zOrder(), 100);
  EXPECT_EQ(static_cast<int>(findAll<GoogleAnalytics>().size()), 0) << "the first rebuild removes it";
  solveAndGoOn();
  EXPECT_NE(ph4_settingBtns, panel);
  EXPECT_NE(layer->celebration(), celebration);
  // Exactly one of each shows that the old objects were taken out of the scene and not just
  // covered by new ones.
  EXPECT_EQ(findAll<SettingPanel>().size(), 1u);
  EXPECT_EQ(findAll<ParticleSetup>().size(), 1u);
  EXPECT_EQ(sprites([](const Sprite& s) { return s.fileName() == "ipad.png"; }).size(), 1u);
  EXPECT_EQ(doneParticles(), 0) << "the previous puzzle's particles went with its screen";
}

}  // namespace
}  // namespace puzzle_test
