#pragma once
// Level 4's content: the five jigsaw puzzles in playing order, one record each, with every
// point of every piece. Plain data without engine types, so the asset tools can cut the
// pieces and their silhouettes from the same numbers the level plays with.

#include <array>
#include <span>

namespace phase4 {

/// Most pieces a puzzle has.
inline constexpr int kMaxPieces = 14;
/// Puzzles of the level.
inline constexpr int kPuzzleCount = 5;

/// A design point whose x may carry points that are not scaled: the sprite's x is
/// x * sx + plusX, its y is y * sy (at screen factor 1.0 simply (x + plusX, y)).
struct PiecePoint {
  int x;
  int y;
  int plusX = 0;
};

/// A plain design point (both axes scaled).
struct DesignPoint {
  int x;
  int y;
};

/// One piece: where its silhouette, fitted piece and target marker stand, where a missed
/// drop puts it back (start) and where its fly-out lands.
struct PieceRow {
  PiecePoint silhouette;
  PiecePoint fitted;
  PiecePoint marker;
  DesignPoint start;
  DesignPoint flyTo;
};

/// Where the hidden loose pieces wait before they fly out.
enum class LooseOrigin {
  OwnSilhouette,  ///< each on its own silhouette point
  DesignOrigin,   ///< (0, 0), the lower-left corner
  Centre,         ///< (512, 384)
};

/// How a scale follows the screen factors.
enum class ScaleKind {
  Mean,     ///< the mean screen factor on both axes
  PerAxis,  ///< (sx, sy)
};

/// One puzzle.
struct PuzzleRecord {
  int pieces;
  const char* picture;
  DesignPoint picturePoint;
  /// printf formats of piece %d's pictures.
  const char* silhouetteFiles;
  const char* looseFiles;
  const char* fittedFiles;
  const char* markerFiles;
  int silhouetteZ;
  int fittedZ;
  int markerZ;
  LooseOrigin looseOrigin;
  ScaleKind fittedScale;
  /// Uniform: to 1.1 times the mean factor and back; per axis: to (1.1 sx, 1.1 sy) and back.
  ScaleKind picturePop;
  /// True: the picture's sink also raises the board to the top of z 1 first.
  bool sinkReordersBoard;
  /// True: completion runs a show on the picture and hides the fitted pieces.
  bool completionHidesFitted;
  std::span<const PieceRow> rows;
};

/// Seconds of the fly-out of pieces 1..14, the same in every puzzle.
inline constexpr float kFlyOutSeconds[kMaxPieces] = {1, 1.5f, 2, 1, 1, 1.5f, 2, 2, 2, 2, 2, 2, 2, 2};

inline constexpr PieceRow kPuzzle1[] = {
    {{399, 492}, {399, 492}, {399, 492}, {82, 589}, {82, 589}},
    {{282, 259}, {282, 259}, {282, 259}, {82, 403}, {82, 403}},
    {{319, 492}, {319, 492}, {319, 492}, {91, 253}, {91, 260}},
    {{446, 259}, {445, 259}, {445, 259}, {933, 200}, {933, 200}},
    {{685, 259}, {685, 259}, {685, 259}, {800, 700}, {800, 700}},
    {{682, 492}, {680, 492}, {680, 492}, {932, 530}, {932, 530}},
    {{483, 492}, {483, 492}, {483, 492}, {934, 380}, {934, 380}},
};

inline constexpr PieceRow kPuzzle2[] = {
    {{393, 514}, {394, 514}, {389, 514, 4}, {82, 589}, {82, 589}},
    {{676, 514}, {676, 514}, {672, 514, 4}, {82, 403}, {82, 403}},
    {{679, 514}, {675, 514}, {671, 514, 4}, {91, 253}, {91, 253}},
    {{532, 279}, {532, 279}, {528, 279, 4}, {933, 220}, {933, 220}},
    {{736, 281}, {733, 281}, {729, 281, 4}, {932, 587}, {932, 587}},
    {{318, 343}, {320, 341}, {314, 343, 4}, {932, 430}, {932, 430}},
    {{319, 343}, {319, 341}, {315, 343, 4}, {714, 709}, {714, 709}},
    {{318, 213}, {318, 213}, {314, 213, 4}, {404, 692}, {404, 692}},
};

inline constexpr PieceRow kPuzzle3[] = {
    {{515, 385}, {515, 385}, {517, 385, 4}, {82, 589}, {82, 589}},
    {{513, 562, 4}, {513, 562, 4}, {513, 562, 4}, {512, 700}, {512, 700}},
    {{316, 405, 4}, {316, 405, 4}, {316, 405, 4}, {91, 253}, {91, 253}},
    {{321, 230, 4}, {321, 230, 4}, {321, 230, 4}, {82, 413}, {82, 413}},
    {{324, 349, 4}, {324, 349, 4}, {324, 349, 4}, {932, 637}, {932, 637}},
    {{467, 231, 4}, {467, 231, 4}, {467, 231, 4}, {932, 480}, {932, 480}},
    {{660, 207, 6}, {660, 207, 4}, {660, 207, 4}, {934, 250}, {934, 250}},
    {{494, 207, 4}, {494, 207, 4}, {494, 207, 4}, {949, 350}, {949, 350}},
    {{713, 384, 6}, {713, 384, 6}, {713, 384, 4}, {926, 151}, {926, 151}},
};

inline constexpr PieceRow kPuzzle4[] = {
    {{319, 391, 4}, {319, 391, 4}, {319, 391, 4}, {82, 589}, {82, 589}},
    {{320, 551, 4}, {320, 551, 4}, {320, 551, 4}, {82, 474}, {82, 474}},
    {{311, 225, 4}, {311, 225, 4}, {311, 225, 4}, {91, 386}, {91, 368}},
    {{274, 225, 4}, {274, 225, 4}, {274, 225, 4}, {312, 711}, {312, 711}},
    {{357, 225, 4}, {357, 226, 4}, {357, 226, 4}, {932, 587}, {932, 587}},
    {{457, 391, 6}, {457, 391, 4}, {457, 391, 4}, {932, 460}, {932, 460}},
    {{494, 226, 6}, {494, 226, 4}, {494, 226, 4}, {934, 235}, {934, 235}},
    {{503, 551, 4}, {503, 551, 4}, {503, 551, 4}, {949, 336}, {949, 336}},
    {{548, 391, 6}, {548, 391, 4}, {548, 391, 4}, {718, 707}, {718, 707}},
    {{647, 549, 4}, {647, 549, 4}, {647, 549, 4}, {512, 711}, {512, 711}},
    {{648, 550, 4}, {648, 550, 4}, {648, 550, 4}, {949, 611}, {949, 611}},
    {{748, 550, 6}, {748, 550, 4}, {748, 550, 4}, {100, 150}, {100, 150}},
    {{695, 227, 6}, {695, 227, 4}, {695, 227, 4}, {91, 250}, {91, 250}},
    {{695, 391, 6}, {695, 391, 4}, {695, 391, 4}, {198, 702}, {198, 702}},
};

inline constexpr PieceRow kPuzzle5[] = {
    {{317, 381, 4}, {317, 381, 4}, {317, 381, 4}, {82, 589}, {82, 589}},
    {{709, 380, 6}, {709, 380, 4}, {709, 380, 4}, {82, 474}, {82, 474}},
    {{510, 381, 4}, {510, 381, 4}, {510, 381, 4}, {91, 400}, {91, 400}},
    {{460, 382, 4}, {460, 382, 4}, {460, 382, 4}, {312, 700}, {312, 700}},
    {{570, 380, 4}, {570, 380, 4}, {570, 380, 4}, {932, 627}, {932, 627}},
    {{511, 534, 4}, {511, 534, 4}, {511, 534, 4}, {932, 530}, {932, 530}},
    {{318, 532, 4}, {318, 532, 4}, {318, 532, 4}, {934, 280}, {934, 280}},
    {{705, 532, 6}, {705, 532, 4}, {705, 532, 4}, {949, 406}, {949, 406}},
    {{318, 235, 4}, {318, 235, 4}, {318, 235, 4}, {500, 700}, {500, 700}},
    {{319, 237, 4}, {319, 237, 4}, {319, 237, 4}, {512, 700}, {512, 700}},
    {{460, 235, 6}, {460, 235, 4}, {460, 235, 4}, {949, 144}, {949, 144}},
    {{567, 235, 6}, {567, 235, 4}, {567, 235, 4}, {100, 144}, {100, 144}},
    {{708, 194, 6}, {708, 194, 4}, {708, 194, 4}, {91, 275}, {91, 275}},
    {{708, 275, 6}, {708, 275, 4}, {708, 275, 4}, {679, 706}, {679, 706}},
};

/// Puzzles 1..5 in playing order (index = puzzle number 0..4).
inline constexpr PuzzleRecord kPuzzles[kPuzzleCount] = {
    {7, "puzzle1_bg.png", {517, 384}, "p1white%d.png", "outsidep1_%d.png", "insidep1_%d.png", "hintp1_%d.png", 2, 2, 2, LooseOrigin::OwnSilhouette, ScaleKind::Mean, ScaleKind::Mean, false, true, kPuzzle1},
    {8, "puzzle2_bg.png", {518, 384}, "p2white%d.png", "outsidep2_%d.png", "insidep2_%d.png", "hintp2_%d.png", 2, 2, 2, LooseOrigin::OwnSilhouette, ScaleKind::PerAxis, ScaleKind::PerAxis, false, false, kPuzzle2},
    {9, "puzzle3_bg.png", {518, 384}, "p3white%d.png", "outsidep3_%d.png", "insidep3_%d.png", "hintp3_%d.png", 3, 2, 3, LooseOrigin::OwnSilhouette, ScaleKind::PerAxis, ScaleKind::Mean, false, false, kPuzzle3},
    {14, "puzzle4_bg.png", {518, 384}, "p4white%d.png", "outsidep4_%d.png", "insidep4_%d.png", "hintp4_%d.png", 2, 2, 2, LooseOrigin::DesignOrigin, ScaleKind::PerAxis, ScaleKind::Mean, false, false, kPuzzle4},
    {14, "puzzle5_bg.png", {518, 384}, "p5white%d.png", "outsidep5_%d.png", "insidep5_%d.png", "hintp5_%d.png", 2, 0, 2, LooseOrigin::Centre, ScaleKind::PerAxis, ScaleKind::Mean, true, false, kPuzzle5},
};

}  // namespace phase4
