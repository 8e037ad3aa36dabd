#pragma once
// The twelve rounds of the sand picture (level 11): which shapes each round uses and in
// which order, where each shape's shadow and piece go, the pieces' resting z-orders, and the
// decorations of the pieces. Points are design points (placed as (x sx, y sy)); decoration
// points are in their piece's own space. The asset pack draws the sand picture's pictures
// from these rows too.

#include <array>
#include <iterator>

/// A point of the round table, design points.
struct SandPoint {
  int x;
  int y;
};

/// Shapes are numbered 1..kSandShapes; the last is in no round (its marker is the probe).
inline constexpr int kSandShapes = 9;
/// The shape whose marker follows the finger during a drag.
inline constexpr int kProbeShape = 9;
/// Rounds 1..kSandRounds.
inline constexpr int kSandRounds = 12;
/// Most shapes a round has.
inline constexpr int kRoundWidth = 4;

/// The shapes of round r in their order, then zeros; row 0 is never read.
using SandRoundRows = std::array<std::array<int, kRoundWidth>, kSandRounds + 1>;
inline constexpr SandRoundRows kSandRoundShapes = {{
    {0, 0, 0, 0},
    {4, 1, 0, 0},
    {4, 3, 6, 0},
    {5, 7, 2, 0},
    {5, 8, 3, 0},
    {4, 8, 2, 0},
    {7, 1, 6, 0},
    {8, 1, 3, 0},
    {1, 4, 3, 0},
    {2, 5, 1, 0},
    {2, 6, 7, 3},
    {8, 2, 6, 1},
    {4, 1, 2, 3},
}};

/// One shape of one round: its shadow (and marker) point, its piece's home point and the
/// piece's resting z.
struct SandPlacement {
  int round;
  int shape;
  SandPoint target;
  SandPoint home;
  int restingZ;
};

/// Every round's shapes, rounds in order, each round's shapes in its row's order.
inline constexpr SandPlacement kSandPlacements[] = {
    {1, 4, {495, 591}, {765, 239}, 10},
    {1, 1, {492, 416}, {298, 223}, 7},
    {2, 4, {300, 440}, {710, 220}, 10},
    {2, 3, {290, 625}, {470, 210}, 12},
    {2, 6, {502, 436}, {270, 210}, 7},
    {3, 5, {700, 500}, {710, 220}, 10},
    {3, 7, {694, 613}, {470, 210}, 12},
    {3, 2, {502, 436}, {270, 210}, 7},
    {4, 5, {500, 450}, {766, 225}, 10},
    {4, 8, {510, 600}, {514, 222}, 12},
    {4, 3, {700, 490}, {260, 226}, 7},
    {5, 4, {500, 450}, {766, 225}, 10},
    {5, 8, {510, 600}, {514, 222}, 12},
    {5, 2, {700, 490}, {260, 226}, 7},
    {6, 7, {568, 410}, {766, 225}, 10},
    {6, 1, {330, 452}, {514, 222}, 7},
    {6, 6, {282, 585}, {260, 226}, 12},
    {7, 8, {577, 472}, {766, 225}, 7},
    {7, 1, {330, 452}, {514, 222}, 10},
    {7, 3, {344, 594}, {260, 226}, 12},
    {8, 1, {502, 596}, {766, 225}, 10},
    {8, 4, {514, 385}, {246, 483}, 7},
    {8, 3, {516, 607}, {260, 226}, 12},
    {9, 2, {602, 560}, {766, 225}, 12},
    {9, 5, {440, 547}, {796, 514}, 10},
    {9, 1, {501, 379}, {260, 226}, 7},
    {10, 2, {285, 412}, {809, 349}, 10},
    {10, 6, {456, 381}, {623, 246}, 7},
    {10, 7, {296, 599}, {413, 226}, 12},
    {10, 3, {475, 565}, {785, 599}, 15},
    {11, 8, {281, 605}, {792, 613}, 10},
    {11, 2, {584, 500}, {800, 341}, 7},
    {11, 6, {415, 400}, {217, 401}, 12},
    {11, 1, {528, 619}, {335, 207}, 15},
    {12, 4, {457, 564}, {623, 201}, 10},
    {12, 1, {344, 396}, {749, 621}, 7},
    {12, 2, {286, 577}, {803, 377}, 12},
    {12, 3, {590, 428}, {412, 204}, 15},
};

/// A picture added to a piece as its child (z 5, unscaled), at a point of the piece's space.
struct SandDecoration {
  int piece;
  const char* picture;
  SandPoint at;
};

inline constexpr SandDecoration kSandDecorations[] = {
    {1, "1SandyDecoration_1.png", {122, 96}},
    {1, "1SandyDecoration_2.png", {112, 57}},
    {2, "2SandyDecoration_1.png", {83, 141}},
    {4, "4SandyDecoration_1.png", {94, 128}},
    {4, "4SandyDecoration_2.png", {94, 128}},
    {5, "5SandyDecoration_1.png", {81, 122}},
    {6, "6SandyDecoration_1.png", {80, 94}},
    {7, "7SandyDecoration_1.png", {137, 109}},
    {8, "8SandyDecoration_1.png", {151, 66}},
};

/// printf formats of shape s's shadow and piece pictures.
inline constexpr const char* kSandShadowFormat = "%dSandyMath.png";
inline constexpr const char* kSandPieceFormat = "%dSandyDecoration_Shape.png";

/// The placement of shape in round, or null when the round has no such shape.
constexpr const SandPlacement* findSandPlacement(int round, int shape) {
  for (const SandPlacement& p : kSandPlacements)
    if (p.round == round && p.shape == shape) return &p;
  return nullptr;
}

/// True when every round's row lists exactly the shapes of its placements, in their order.
constexpr bool sandRoundsAgree() {
  int next = 0;
  constexpr int placements = static_cast<int>(std::size(kSandPlacements));
  for (int r = 1; r <= kSandRounds; ++r) {
    for (int shape : kSandRoundShapes[r]) {
      if (shape == 0) continue;
      if (next >= placements) return false;
      const SandPlacement& p = kSandPlacements[next++];
      if (p.round != r || p.shape != shape || shape == kProbeShape) return false;
    }
  }
  return next == placements;
}
static_assert(sandRoundsAgree(), "the round rows and the placements disagree");
