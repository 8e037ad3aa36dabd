#pragma once
// Level 6's nine shapes, in the order they come (`phs6_shapeNo` 1..9 is row 0..8): the word,
// the parts and checkpoints, where the leaf starts, the tip's size, the pictures, the part
// points (design points of the parts' centres), the checkpoint ranges and thresholds that
// decide when a part is done, the restart points the leaf glides back to, and the
// checkpoint points (design points; a checkpoint's number is its sprite's tag).

#include <array>
#include <span>

#include "tracing/TracePoint.h"

/// Number of shapes of the level.
inline constexpr int kPhase6ShapeCount = 9;
/// Most parts a shape has.
inline constexpr int kPhase6MaxParts = 10;
/// Most checkpoints a shape has.
inline constexpr int kPhase6MaxCheckpoints = 61;

/// What tells one shape from another, besides its pictures and points.
struct Phase6Shape {
  /// Key of the shape's word in the localisation table.
  const char* word;
  /// Number of parts, traced one after the other.
  int parts;
  /// Number of checkpoints.
  int checkpoints;
  /// Where the leaf waits when the shape appears.
  TracePoint leafStart;
  /// Z of the leaf.
  int leafZ;
  /// Whether the leaf breathes from the start.
  bool breathes;
  /// The tip's scale on the screen factors.
  float tipFactor;
  /// Where the name label shows.
  TracePoint labelAt;
  /// The voice that names the finished shape.
  const char* nameVoice;
  /// `phs6_shapeNo` once the shape is finished (10: the level is done).
  int next;
  /// Seconds from the finished shape to `level_change`.
  float levelChangeAfter;
};

/// The shape's pictures: printf formats of the part number 1..N for the white highlights
/// and the coloured parts, and the whole coloured shape.
struct Phase6Pictures {
  const char* highlightFormat;
  const char* partFormat;
  const char* full;
  /// A hidden picture added after the highlights, or null.
  const char* extra;
  /// Whether all highlights come before all coloured parts (else part by part).
  bool highlightsFirst;
};

/// Part k covers the checkpoints first..last and is done when a checkpoint numbered
/// threshold or higher within them is reached.
struct Phase6PartRange {
  int first;
  int last;
  int threshold;
};

/// A shape's points by part, the first N used.
using Phase6PartPoints = std::array<TracePoint, kPhase6MaxParts>;
/// A shape's part ranges, the first N used.
using Phase6PartRanges = std::array<Phase6PartRange, kPhase6MaxParts>;

/// The leaf, and the picture of the tip and of every checkpoint.
inline constexpr const char* kPhase6LeafPicture = "ph6_single_leaf.png";
inline constexpr const char* kPhase6TipPicture = "ph6_white_circle.png";

/// The shapes, row 0 first.
inline constexpr Phase6Shape kPhase6Shapes[kPhase6ShapeCount] = {
    {"circle", 2, 51, {309, 384}, 0, true, 5.0f, {512, 384}, "circle .mp3", 2, 10.0f},
    {"heart", 2, 58, {513, 560}, 0, true, 2.0f, {512, 384}, "heart .mp3", 3, 7.0f},
    {"hexagon", 6, 61, {260, 387}, 0, false, 2.0f, {512, 384}, "hexagone.mp3", 4, 7.0f},
    {"oval", 2, 36, {509, 150}, 0, true, 2.5f, {512, 384}, "ovel .mp3", 5, 7.0f},
    {"pentagon", 5, 25, {305, 428}, 0, true, 3.0f, {512, 384}, "pentagon .mp3", 6, 7.0f},
    {"rectangle", 4, 31, {309, 384}, 10, true, 3.5f, {512, 384}, "ractangle .mp3", 7, 7.0f},
    {"square", 4, 30, {345, 553}, 5, true, 2.1f, {512, 384}, "square .mp3", 8, 7.0f},
    {"star", 10, 41, {282, 435}, 0, true, 3.0f, {512, 384}, "star .mp3", 9, 7.0f},
    {"triangle", 3, 22, {515, 569}, 0, true, 3.0f, {512, 350}, "triangle .mp3", 10, 7.0f},
};

/// The pictures of each shape.
inline constexpr Phase6Pictures kPhase6Pictures[kPhase6ShapeCount] = {
    {"ph6_circle_part%d copy.png", "ph6_circle_part%d.png", "ph6_circle_full.png", "ph6_circle_full copy.png", true},
    {"ph6_heart_part%d_White.png", "ph6_heart_part%d.png", "ph6_heart_full.png", nullptr, true},
    {"ph6_hexagon_part%d_white.png", "ph6_hexagon_part%d.png", "ph6_hexagon_full.png", nullptr, false},
    {"ph6_ovel_part%d_white.png", "ph6_ovel_part%d.png", "ph6_ovel_full.png", nullptr, true},
    {"ph6_pentagon_part%d_white.png", "ph6_pentagon_part%d.png", "ph6_pentagon_full.png", nullptr, false},
    {"ph6_rect_part%d_white.png", "ph6_rect_part%d.png", "ph6_rect_full.png", nullptr, false},
    {"ph6_square_part%d_white.png", "ph6_square_part%d.png", "ph6_square_full.png", nullptr, false},
    {"ph6_star_part%d_white.png", "ph6_star_part%d.png", "ph6_star_full.png", nullptr, false},
    {"ph6_triangle_part%d_white.png", "ph6_triangle_part%d.png", "ph6_triangle_full.png", nullptr, false},
};

/// The part points of each shape, part 1 first.
inline constexpr Phase6PartPoints kPhase6PartPoints[kPhase6ShapeCount] = {
    {{{512, 488}, {512, 283}}},
    {{{383, 382}, {642, 384}}},
    {{{321, 502}, {519, 615}, {704, 497}, {704, 267}, {512, 153}, {320, 267}}},
    {{{417, 384}, {605, 384}}},
    {{{405, 509}, {619, 509}, {683, 313}, {518, 189}, {342, 306}}},
    {{{517, 533}, {785, 380}, {511, 235}, {239, 385}}},
    {{{517, 553}, {679, 385}, {506, 216}, {344, 386}}},
    {{{373, 435}, {481, 519}, {541, 519}, {654, 435}, {669, 384}, {625, 262}, {584, 220}, {446, 227}, {396, 252}, {354, 385}}},
    {{{622, 387}, {510, 200}, {402.91, 389.19}}},
};

/// The part ranges and thresholds of each shape, part 1 first.
inline constexpr Phase6PartRanges kPhase6PartRanges[kPhase6ShapeCount] = {
    {{{0, 24, 24}, {26, 50, 48}}},
    {{{0, 30, 30}, {31, 56, 56}}},
    {{{0, 9, 9}, {10, 19, 19}, {20, 30, 30}, {31, 39, 39}, {40, 49, 49}, {50, 60, 59}}},
    {{{0, 18, 18}, {19, 35, 35}}},
    {{{0, 4, 4}, {5, 10, 10}, {10, 15, 15}, {15, 20, 20}, {20, 24, 24}}},
    {{{0, 9, 9}, {10, 16, 16}, {17, 25, 25}, {26, 30, 30}}},
    {{{0, 7, 7}, {8, 15, 15}, {16, 22, 22}, {23, 29, 29}}},
    {{{0, 2, 2}, {3, 7, 7}, {8, 12, 12}, {13, 16, 16}, {17, 20, 20}, {21, 24, 24}, {25, 28, 28}, {29, 32, 32}, {33, 36, 36}, {37, 40, 40}}},
    {{{0, 5, 5}, {6, 13, 13}, {14, 21, 21}}},
};

/// Where the leaf glides when the finger lifts, by the first part that is not done.
inline constexpr Phase6PartPoints kPhase6RestartPoints[kPhase6ShapeCount] = {
    {{{309, 384}, {720, 392}}},
    {{{513, 560}, {529, 147}}},
    {{{262, 388}, {385, 607}, {640, 607}, {761, 386}, {639, 157}, {384, 160}}},
    {{{500, 150}, {519, 615}}},
    {{{305, 428}, {514, 582}, {717, 433}, {647, 190}, {386, 183}}},
    {{{241, 540}, {796, 540}, {796, 235}, {241, 235}}},
    {{{345, 553}, {678, 553}, {678, 217}, {345, 217}}},
    {{{282, 435}, {450, 435}, {512, 600}, {568, 440}, {737, 433}, {603, 328}, {654, 165}, {512, 265}, {370, 165}, {421, 329}}},
    {{{515, 564}, {728, 194}, {295, 194}}},
};

/// The circle's checkpoints, numbered from 0.
inline constexpr TracePoint kCircleCheckpoints[] = {
    {312, 417.77}, {315.9, 443.74}, {324.99, 465.82}, {336.68, 487.9}, {349.66, 507.38},
    {365.25, 526.86}, {383.43, 542.44}, {402.91, 555.43}, {423.69, 568.42}, {447.06, 576.21},
    {470.44, 584}, {493.82, 586.6}, {517.19, 586.6}, {541.87, 585.3}, {565.25, 581.4},
    {586.03, 571.01}, {609.4, 560.62}, {628.88, 548.94}, {649.66, 534.65}, {667.84, 515.17},
    {682.13, 495.69}, {695.12, 477.51}, {702.91, 454.13}, {710.7, 430.75}, {713.3, 404.78},
    {714.6, 380.1}, {715.9, 377.51}, {710.7, 350.23}, {702.91, 322.96}, {691.22, 298.29},
    {678.23, 272.31}, {661.35, 248.94}, {640.57, 232.05}, {621.09, 216.47}, {599.01, 203.48},
    {574.34, 194.39}, {549.66, 187.9}, {526.29, 185.3}, {501.61, 186.6}, {475.64, 190.49},
    {450.96, 195.69}, {427.58, 204.78}, {404.21, 216.47}, {382.13, 229.45}, {363.95, 247.64},
    {347.06, 265.82}, {334.08, 286.6}, {322.39, 308.68}, {315.9, 330.75}, {312, 354.13},
    {276.94, 356.73},
};

/// The heart's checkpoints, numbered from 0.
inline constexpr TracePoint kHeartCheckpoints[] = {
    {505.51, 561.92}, {482.13, 578.81}, {457.45, 590.49}, {432.78, 598.29}, {405.51, 602.18},
    {379.53, 603.48}, {356.16, 598.29}, {334.08, 585.3}, {313.3, 569.71}, {291.22, 551.53},
    {274.34, 526.86}, {262.65, 500.88}, {258.75, 469.71}, {258.75, 443.74}, {258.75, 419.06},
    {263.95, 395.69}, {271.74, 371.01}, {283.43, 346.34}, {297.71, 324.26}, {309.4, 302.18},
    {324.99, 284}, {340.57, 263.22}, {361.35, 246.34}, {376.94, 226.86}, {397.71, 212.57},
    {415.9, 199.58}, {435.38, 186.6}, {456.16, 173.61}, {478.23, 167.12}, {501.61, 158.03},
    {518.49, 143.74}, {483.43, 164.52}, {510.7, 160.62}, {536.68, 167.12}, {562.65, 178.81},
    {588.62, 193.09}, {610.7, 211.27}, {634.08, 229.45}, {656.16, 251.53}, {678.23, 276.21},
    {696.42, 300.88}, {714.6, 325.56}, {731.48, 352.83}, {741.87, 381.4}, {754.86, 409.97},
    {762.65, 438.55}, {762.65, 469.71}, {766.55, 502.18}, {757.45, 530.75}, {740.57, 559.32},
    {714.6, 581.4}, {688.62, 598.29}, {656.16, 607.38}, {627.58, 607.38}, {596.42, 602.18},
    {567.84, 587.9}, {539.27, 573.61}, {513.3, 565.82},
};

/// The hexagon's checkpoints, numbered from 0.
inline constexpr TracePoint kHexagonCheckpoints[] = {
    {266.55, 400.88}, {279.53, 424.26}, {292.52, 448.94}, {304.21, 473.61}, {315.9, 496.99},
    {332.78, 520.36}, {345.77, 542.44}, {357.45, 563.22}, {367.84, 585.3}, {380.83, 606.08},
    {401.61, 615.17}, {424.99, 615.17}, {449.66, 616.47}, {475.64, 615.17}, {502.91, 615.17},
    {528.88, 612.57}, {554.86, 615.17}, {580.83, 613.87}, {605.51, 612.57}, {630.18, 613.87},
    {649.66, 602.18}, {658.75, 581.4}, {670.44, 559.32}, {683.43, 537.25}, {696.42, 513.87},
    {708.1, 491.79}, {719.79, 471.01}, {731.48, 448.94}, {743.17, 428.16}, {754.86, 407.38},
    {765.25, 385.3}, {756.16, 359.32}, {741.87, 338.55}, {727.58, 316.47}, {715.9, 294.39},
    {704.21, 265.82}, {687.32, 243.74}, {675.64, 220.36}, {660.05, 198.29}, {652.26, 172.31},
    {634.08, 155.43}, {608.1, 151.53}, {580.83, 152.83}, {553.56, 154.13}, {524.99, 152.83},
    {497.71, 152.83}, {470.44, 154.13}, {443.17, 152.83}, {415.9, 155.43}, {389.92, 156.73},
    {371.74, 176.21}, {360.05, 194.39}, {345.77, 220.36}, {334.08, 241.14}, {322.39, 261.92},
    {312, 282.7}, {300.31, 303.48}, {288.62, 322.96}, {276.94, 341.14}, {270.44, 363.22},
    {263.95, 381.4},
};

/// The oval's checkpoints, numbered from 0.
inline constexpr TracePoint kOvalCheckpoints[] = {
    {497.71, 147.64}, {460.05, 156.73}, {426.29, 174.91}, {397.71, 198.29}, {375.64, 225.56},
    {358.75, 254.13}, {348.36, 284}, {336.68, 317.77}, {332.78, 355.43}, {332.78, 385.3},
    {331.48, 421.66}, {343.17, 459.32}, {353.56, 496.99}, {370.44, 529.45}, {391.22, 559.32},
    {415.9, 581.4}, {439.27, 602.18}, {467.84, 616.47}, {501.61, 620.36}, {543.17, 620.36},
    {578.23, 606.08}, {613.3, 584}, {639.27, 555.43}, {660.05, 519.06}, {678.23, 482.7},
    {688.62, 438.55}, {696.42, 399.58}, {692.52, 361.92}, {688.62, 322.96}, {676.94, 285.3},
    {662.65, 247.64}, {643.17, 217.77}, {621.09, 190.49}, {595.12, 172.31}, {562.65, 155.43},
    {527.58, 146.34},
};

/// The pentagon's checkpoints, numbered from 0.
inline constexpr TracePoint kPentagonCheckpoints[] = {
    {308.1, 434.65}, {357.45, 473.61}, {409.4, 508.68}, {462.65, 546.34}, {517.19, 585.3},
    {514.6, 582.7}, {565.25, 547.64}, {612, 513.87}, {662.65, 478.81}, {715.9, 437.25},
    {719.79, 424.26}, {701.61, 373.61}, {684.73, 317.77}, {667.84, 271.01}, {647.06, 200.88},
    {641.87, 190.49}, {580.83, 190.49}, {509.4, 189.19}, {440.57, 189.19}, {382.13, 190.49},
    {382.13, 187.9}, {360.05, 250.23}, {341.87, 312.57}, {312, 395.69}, {312, 402.84},
};

/// The rectangle's checkpoints, numbered from 0.
inline constexpr TracePoint kRectangleCheckpoints[] = {
    {308.1, 376.21}, {244.47, 532.05}, {301.61, 532.05}, {382.13, 532.05}, {454.86, 532.05},
    {528.88, 532.05}, {597.71, 532.05}, {667.84, 532.05}, {737.97, 532.05}, {792.52, 532.05},
    {787.32, 532.05}, {784.73, 480.1}, {784.73, 429.45}, {784.73, 377.51}, {784.73, 330.75},
    {784.73, 287.9}, {783.43, 243.74}, {783.43, 243.74}, {722.39, 237.25}, {653.56, 238.55},
    {589.92, 238.55}, {526.29, 234.65}, {463.95, 235.95}, {402.91, 235.95}, {340.57, 235.95},
    {274.34, 238.55}, {239.27, 235.95}, {236.68, 290.49}, {237.97, 350.23}, {237.97, 408.68},
    {239.27, 471.01},
};

/// The square's checkpoints, numbered from 0.
inline constexpr TracePoint kSquareCheckpoints[] = {
    {357.45, 555.43}, {400.31, 554.13}, {443.17, 552.83}, {487.32, 552.83}, {531.48, 552.83},
    {570.44, 552.83}, {620, 552.83}, {675, 555.43}, {678, 553}, {678, 500}, {678, 450}, {678, 400},
    {678, 350}, {678, 300}, {678, 250}, {678, 200}, {678, 217}, {623, 217}, {568, 217}, {513, 217},
    {458, 217}, {403, 217}, {340, 217}, {345, 217}, {345, 272}, {345, 327}, {345, 382}, {345, 437},
    {345, 480}, {345, 530},
};

/// The star's checkpoints, numbered from 0.
inline constexpr TracePoint kStarCheckpoints[] = {
    {282, 435}, {350.96, 435}, {435, 435}, {449.66, 435.95}, {465.25, 469.71}, {478.23, 507.38},
    {491.22, 542.44}, {510, 600}, {509.4, 591.79}, {522.39, 558.03}, {536.68, 522.96},
    {549.66, 485.3}, {566.55, 420}, {604.21, 435.95}, {644.47, 434.65}, {679.53, 433.35},
    {725, 432.05}, {734.08, 433.35}, {702.91, 409.97}, {667.84, 382.7}, {612, 342.44},
    {604.21, 329.45}, {617.19, 290.49}, {632.78, 242.44}, {645.77, 193.09}, {649.66, 174.91},
    {618.49, 195.69}, {578.23, 226.86}, {514.6, 268.42}, {509.4, 269.71}, {478.23, 250.23},
    {436.68, 220.36}, {382.13, 200}, {370.44, 177.51}, {382.13, 211.27}, {396.42, 258.03},
    {412, 312.57}, {419.79, 334.65}, {382.13, 365.82}, {343.17, 396.99}, {296.42, 426.86},
};

/// The triangle's checkpoints, numbered from 0.
inline constexpr TracePoint kTriangleCheckpoints[] = {
    {515, 569}, {553, 499}, {591, 434}, {626, 372}, {670, 296}, {712, 219}, {728, 194.58},
    {658, 199.58}, {598, 199.58}, {538, 199.58}, {488, 199.58}, {428, 199.58}, {368, 199.58},
    {328, 199.58}, {296.42, 199}, {322.39, 246.34}, {353.56, 302.18}, {386.03, 351.53},
    {418.49, 407.38}, {441.87, 451.53}, {479.53, 508.68}, {483.43, 521.66},
};

/// The checkpoints of each shape.
inline constexpr std::span<const TracePoint> kPhase6Checkpoints[kPhase6ShapeCount] = {
    kCircleCheckpoints, kHeartCheckpoints,     kHexagonCheckpoints, kOvalCheckpoints,   kPentagonCheckpoints,
    kRectangleCheckpoints, kSquareCheckpoints, kStarCheckpoints,    kTriangleCheckpoints,
};

static_assert(
    [] {
      for (int i = 0; i < kPhase6ShapeCount; ++i) {
        if (static_cast<int>(kPhase6Checkpoints[i].size()) != kPhase6Shapes[i].checkpoints) return false;
        if (kPhase6Shapes[i].parts > kPhase6MaxParts || kPhase6Shapes[i].checkpoints > kPhase6MaxCheckpoints)
          return false;
        for (int k = 0; k < kPhase6Shapes[i].parts; ++k) {
          const Phase6PartRange r = kPhase6PartRanges[i][k];
          if (r.first > r.threshold || r.threshold > r.last || r.last >= kPhase6Shapes[i].checkpoints) return false;
        }
      }
      return true;
    }(),
    "every shape's checkpoints and part ranges fit its counts");
