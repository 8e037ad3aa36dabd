#pragma once
// Level 9's content: the three rounds of shapes and shadows, the fixed drop targets and the
// places of the board's plates. Plain data without engine types, so the asset tools can draw
// the shadows and shapes from the same numbers the level plays with.

#include <array>

namespace phase9 {

/// A design point (1024 x 768, y up).
struct DesignPoint {
  int x;
  int y;
};

/// A drop target: its lower-left corner in design points (scaled by the screen factors)
/// and its side in points (not scaled).
struct SlotRect {
  int x;
  int y;
  int side;
};

/// Shapes a round offers, shadows (and slots) each shape has, rounds of the level.
inline constexpr int kShapes = 3;
inline constexpr int kSlotsPerShape = 4;
inline constexpr int kRounds = 3;
/// Fills that end a round.
inline constexpr int kFillsPerRound = kShapes * kSlotsPerShape;

/// One shape of one round: its button, shadow and picture (the filled copies and the drag
/// copy), and where its four shadows and four filled copies stand.
struct RoundShape {
  int round;
  int shape;
  const char* button;
  const char* shadow;
  const char* picture;
  std::array<DesignPoint, kSlotsPerShape> shadows;
  std::array<DesignPoint, kSlotsPerShape> filled;
};

/// Rounds 1..3, shapes 1..3 (top, middle, bottom button); row (round - 1) * 3 + shape - 1.
inline constexpr RoundShape kRoundShapes[kRounds * kShapes] = {
    {1, 1, "phase9_star_btn.png", "phase9_star_dark.png", "phase9_star.png", {{{247, 552}, {363, 552}, {247, 445}, {363, 445}}}, {{{246, 550}, {361, 550}, {246, 443}, {361, 443}}}},
    {1, 2, "phase9_heart_btn.png", "heart_dark.png", "phase9_heart.png", {{{613, 552}, {741, 552}, {613, 445}, {741, 445}}}, {{{613, 552}, {741, 552}, {613, 445}, {741, 445}}}},
    {1, 3, "phase9_oval_btn.png", "phase9_oval_dark.png", "phase9_oval.png", {{{446, 320}, {540, 320}, {446, 205}, {540, 205}}}, {{{445, 320}, {539, 320}, {445, 205}, {539, 205}}}},
    {2, 1, "phase9_hexagon_btn.png", "phase9_hexagon_dark.png", "phase9_hexagon.png", {{{247, 552}, {380, 552}, {247, 435}, {380, 435}}}, {{{247, 552}, {380, 552}, {247, 435}, {380, 435}}}},
    {2, 2, "phase9_pentagon_btn.png", "phase9_pentagon_dark.png", "phase9_pentagon.png", {{{613, 552}, {741, 552}, {613, 435}, {741, 435}}}, {{{613, 552}, {741, 552}, {613, 435}, {741, 435}}}},
    {2, 3, "phase9_phase9_circle_btn.png", "phase9_circle_dark.png", "phase9_circle.png", {{{446, 320}, {560, 320}, {446, 205}, {560, 205}}}, {{{445, 319}, {559, 319}, {445, 204}, {559, 204}}}},
    {3, 1, "phase9_square_btn.png", "phase9_square_dark.png", "phase9_square.png", {{{247, 552}, {363, 552}, {247, 445}, {363, 445}}}, {{{245, 550}, {362, 550}, {245, 443}, {362, 443}}}},
    {3, 2, "phase9_rectangle_btn.png", "phase9_rectangle_dark.png", "phase9_rectangle.png", {{{613, 552}, {741, 552}, {613, 445}, {741, 445}}}, {{{611, 552}, {739, 552}, {611, 445}, {739, 445}}}},
    {3, 3, "phase9_triangle_btn.png", "phase9_triangle_dark.png", "phase9_triangle.png", {{{446, 320}, {560, 320}, {446, 205}, {560, 205}}}, {{{444, 319}, {558, 319}, {444, 204}, {558, 204}}}},
};

/// The row of shape (1..3) in round (1..3), or null outside those.
constexpr const RoundShape* roundShape(int round, int shape) {
  if (round < 1 || round > kRounds || shape < 1 || shape > kShapes) return nullptr;
  return &kRoundShapes[(round - 1) * kShapes + shape - 1];
}

/// The drop targets of shapes 1..3, slots 1..4, the same in every round.
inline constexpr SlotRect kSlotRects[kShapes][kSlotsPerShape] = {
    {{247, 552, 50}, {363, 552, 50}, {247, 445, 50}, {363, 445, 50}},
    {{613, 552, 50}, {741, 552, 50}, {613, 445, 100}, {741, 445, 50}},
    {{446, 320, 50}, {540, 320, 50}, {446, 205, 50}, {540, 205, 50}},
};

/// The plates, and the shape buttons on them, of shapes 1..3 (top to bottom).
inline constexpr DesignPoint kPlatePoints[kShapes] = {{65, 682}, {65, 564}, {65, 446}};

}  // namespace phase9
