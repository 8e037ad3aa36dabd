#pragma once
// Level 8's data: the toy kinds and the eight toys with their homes, the five juggling slots
// (path points and drop rects), the scenery and the instruction panel. The asset pack draws
// the scene from these same rows.

#include <array>
#include <iterator>

/// A design point (1024 x 768, y up).
struct Phase8Point {
  float x;
  float y;
};

/// The three kinds of toy, in the order the scans and the tidying take them.
enum class Phase8Kind { Ball, Die, Egg };
inline constexpr int kPhase8KindCount = 3;

/// One kind of toy: its picture, how many the monkey wants, its panel button and the count
/// label on it.
struct Phase8KindRow {
  Phase8Kind kind;
  /// The toys' picture, also shown by a juggling item that gets one.
  const char* picture;
  /// The toys' scale on the mean screen factor.
  float baseScale;
  /// Toys of the kind the monkey wants at the start (the count label's first number).
  int wanted;
  /// The kind's shape button on the instruction panel (top to bottom in this order).
  const char* button;
  /// Where the count label stands in the button's own space (points, not scaled).
  Phase8Point labelAt;
  /// A juggling item showing this kind is squashed to (0.6 sx, 0.7 sy).
  bool squashedInLoop;
};

// clang-format off
inline constexpr Phase8KindRow kPhase8Kinds[] = {
    {Phase8Kind::Ball, "phase8_ball.png", 0.7f, 2, "phase8_button_shape1.png", {40, 35}, false},
    {Phase8Kind::Die,  "phase8_dice.png", 0.8f, 2, "phase8_button_shape9.png", {35, 35}, false},
    {Phase8Kind::Egg,  "phase8_egg.png",  0.8f, 1, "phase8_button_shape4.png", {30, 40}, true},
};
// clang-format on

/// One toy on the ground: its tag (1..8), its kind and its home.
struct Phase8Toy {
  int tag;
  Phase8Kind kind;
  Phase8Point home;
};

// clang-format off
inline constexpr Phase8Toy kPhase8Toys[] = {
    {1, Phase8Kind::Ball, {358, 180}},
    {2, Phase8Kind::Ball, {535, 167}},
    {3, Phase8Kind::Ball, {781, 291}},
    {4, Phase8Kind::Die,  {228, 289}},
    {5, Phase8Kind::Die,  {445, 153}},
    {6, Phase8Kind::Die,  {716, 212}},
    {7, Phase8Kind::Egg,  {294, 220}},
    {8, Phase8Kind::Egg,  {635, 180}},
};
// clang-format on
inline constexpr int kPhase8ToyCount = static_cast<int>(std::size(kPhase8Toys));

/// One juggling slot: its point on the juggling path (where its marker and item start) and
/// the lower-left corner of its drop rect.
struct Phase8Slot {
  Phase8Point pathPoint;
  Phase8Point dropOrigin;
};

// clang-format off
inline constexpr Phase8Slot kPhase8Slots[] = {
    {{407, 449}, {372, 420}},
    {{478, 578}, {449, 575}},
    {{612, 578}, {624, 503}},
    {{640, 444}, {656, 392}},
    {{529, 365}, {518, 349}},
};
// clang-format on
inline constexpr int kPhase8SlotCount = static_cast<int>(std::size(kPhase8Slots));
/// Width and height of every drop rect, design points.
inline constexpr float kPhase8DropSize = 100;

/// The one ball that juggles squashed: ball 1 given to slot 1.
inline constexpr int kPhase8SquashedBallTag = 1;
inline constexpr int kPhase8SquashedBallSlot = 1;

/// A scenery sprite: picture, where, scale on (sx, sy), z.
struct Phase8Scenery {
  const char* picture;
  Phase8Point at;
  float scale;
  int z;
};

// clang-format off
inline constexpr Phase8Scenery kPhase8Scenery[] = {
    {"phase8_tree1.png", {810, 603}, 1.0f, 5},
    {"phase8_tree2.png", {192, 578}, 1.0f, 5},
    {"phase8_tree2.png", {64, 571},  1.0f, 5},
    {"phase8_bush.png",  {850, 302}, 1.0f, 4},
    {"phase8_bush.png",  {144, 277}, 1.0f, 4},
};
// clang-format on

/// One drifting cloud: start, scale on (sx, sy), where it drifts to and in how long, where
/// it comes back in, and its wait after each pass (0: none).
struct Phase8Cloud {
  Phase8Point start;
  float scale;
  Phase8Point to;
  float seconds;
  Phase8Point back;
  float wait;
};

// clang-format off
inline constexpr Phase8Cloud kPhase8Clouds[] = {
    {{822, 686}, 0.8f, {1200, 670}, 50, {0, 670}, 0},
    {{733, 545}, 0.7f, {1200, 540}, 70, {0, 540}, 5.0f},
    {{380, 645}, 0.7f, {1200, 645}, 50, {0, 645}, 2.0f},
    {{121, 700}, 1.0f, {1200, 710}, 70, {0, 710}, 0},
};
// clang-format on

/// The monkey's place and the tree stand's.
inline constexpr Phase8Point kPhase8MonkeyAt{529, 293};
inline constexpr Phase8Point kPhase8TreeStandAt{508, 257};
/// The instruction panel: frames and shape buttons, each a column centred here.
inline constexpr Phase8Point kPhase8FramesAt{960, 500};
inline constexpr Phase8Point kPhase8ButtonsAt{960, 495};
inline constexpr float kPhase8FrameSpacing = 15;
inline constexpr float kPhase8ButtonSpacing = 40;

static_assert(std::size(kPhase8Kinds) == kPhase8KindCount);
