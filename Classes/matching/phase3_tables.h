#pragma once
// Level 3's twelve pictures as data: what each shows and where, which three shape buttons it
// offers, how it celebrates a right answer and where its stars burst. Row i is picture index
// i (0 clock ... 11 box). The asset pack draws the pictures from these same rows.

#include <array>
#include <iterator>

/// A design point (1024 x 768, y up).
struct Phase3Point {
  float x;
  float y;
};

/// One picture: its sprite, its gap, its blink overlay and its choice menu.
struct Phase3Picture {
  /// The builder's name, for log lines.
  const char* builder;
  /// The picture, shown at the screen centre.
  const char* picture;
  /// Z of the picture in the layer.
  int z;
  /// Where the gap stands; the gap picture is "phase3_shape<i + 1>.png".
  Phase3Point gap;
  /// The gap's scale on the screen factors.
  float gapScale;
  /// The blink overlay, or null when the picture has none.
  const char* overlay;
  /// Where the overlay stands.
  Phase3Point overlayAt;
  /// The overlay is added before the gap (else after it).
  bool overlayFirst;
  /// The number k of "phase3_button_shape<k>.png" of each choice, top to bottom.
  std::array<int, 3> buttons;
  /// Which of the three choices is right (0 top .. 2 bottom).
  int right;
  /// Points between the choices, on the vertical screen factor.
  float spacing;
  /// Height of the choice menu (its x is always the same).
  float menuY;
};

// clang-format off
inline constexpr Phase3Picture kPhase3Pictures[] = {
    {"clock_init",  "phase3_clock.png",  5, {520, 365}, 1.0f, "phase8_clock_eyeblink.png",  {512, 530}, false, {2, 1, 3},   1, 40, 470},
    {"car_init",    "phase3_car.png",    5, {360, 200}, 1.0f, nullptr,                      {0, 0},     false, {1, 3, 5},   0, 40, 475},
    {"plane_init",  "phase3_plane.png",  5, {500, 384}, 1.0f, "phase8_plane_eyeblink.png",  {650, 384}, false, {8, 7, 9},   2, 50, 480},
    {"drum_init",   "phase3_drum.png",   5, {423, 350}, 1.0f, nullptr,                      {0, 0},     false, {1, 3, 6},   0, 40, 470},
    {"truck_init",  "phase3_truck.png",  5, {370, 452}, 1.0f, nullptr,                      {0, 0},     false, {10, 11, 9}, 2, 40, 475},
    {"fish_init",   "phase3_fish.png",   5, {759, 351}, 1.1f, "Phase8_fish_eyeblink.png",   {670, 380}, false, {5, 11, 3},  1, 45, 470},
    {"train_init",  "phase3_train.png",  5, {575, 384}, 1.0f, "phase8_train_eyeblink.png",  {360, 435}, false, {8, 7, 9},   1, 50, 480},
    {"heart_init",  "phase3_heart.png",  6, {512, 384}, 1.0f, "phase8_heart_eyeblink.png",  {505, 430}, true,  {2, 1, 5},   0, 40, 475},
    {"bus_init",    "phase3_bus.png",    5, {670, 384}, 1.0f, nullptr,                      {0, 0},     false, {8, 7, 9},   0, 50, 480},
    {"flower_init", "phase3_flower.png", 5, {512, 448}, 1.0f, "phase8_flower_eyeblink.png", {510, 458}, false, {1, 2, 5},   0, 45, 475},
    {"bee_init",    "phase3_bee.png",    5, {625, 377}, 1.0f, "phase8_bee_eyeblink.png",    {635, 430}, false, {5, 2, 1},   2, 50, 470},
    {"box_init",    "phase3_box.png",    5, {506, 325}, 1.0f, nullptr,                      {0, 0},     false, {8, 7, 9},   1, 52, 475},
};
// clang-format on

/// Number of pictures of the level.
inline constexpr int kPhase3PictureCount = static_cast<int>(std::size(kPhase3Pictures));

/// How a picture moves when its gap is filled.
enum class Phase3Motion {
  Moves,   ///< moves to each point in turn, 0.5 s a step
  Pulse,   ///< scales to 1.1 m, 0.9 m, m, 0.5 s each
  Beats,   ///< three beats: 1.1 m in 0.2 s, m in 0.2 s, a 0.2 s rest between beats
  Squash,  ///< (0.75 sx, 0.9 sy) in 0.3 s eased back-in, then m in 0.6 s eased bounce-out
};

/// Most move steps of a celebration.
inline constexpr int kPhase3MaxMoves = 4;

/// One picture's celebration motion; points only for Moves.
struct Phase3Celebration {
  Phase3Motion motion;
  int moves;
  std::array<Phase3Point, kPhase3MaxMoves> to;
};

// clang-format off
inline constexpr Phase3Celebration kPhase3Celebrations[] = {
    {Phase3Motion::Moves,  3, {{{512, 394}, {512, 374}, {512, 384}}}},              // clock
    {Phase3Motion::Moves,  3, {{{492, 384}, {522, 384}, {512, 384}}}},              // car
    {Phase3Motion::Moves,  3, {{{522, 384}, {492, 384}, {512, 384}}}},              // plane
    {Phase3Motion::Pulse,  0, {}},                                                  // drum
    {Phase3Motion::Moves,  3, {{{522, 384}, {492, 384}, {512, 384}}}},              // truck
    {Phase3Motion::Pulse,  0, {}},                                                  // fish
    {Phase3Motion::Moves,  3, {{{492, 384}, {522, 384}, {512, 384}}}},              // train
    {Phase3Motion::Beats,  0, {}},                                                  // heart
    {Phase3Motion::Moves,  3, {{{522, 384}, {492, 384}, {512, 384}}}},              // bus
    {Phase3Motion::Squash, 0, {}},                                                  // flower
    {Phase3Motion::Moves,  4, {{{517, 390}, {512, 384}, {517, 390}, {512, 384}}}},  // bee
    {Phase3Motion::Squash, 0, {}},                                                  // box
};
// clang-format on

/// Where the stars burst at the end of each picture; the last picture shows the done
/// particles instead (at kPhase3DoneAt).
inline constexpr Phase3Point kPhase3Bursts[] = {
    {512, 384}, {360, 200}, {500, 384}, {423, 350}, {370, 450}, {755, 355},
    {512, 384}, {512, 384}, {670, 384}, {512, 450}, {625, 380}, {0, 0},
};

/// The picture whose right answer cancels every timer of the layer (the plane).
inline constexpr int kPhase3TimerCancellingPicture = 2;
/// The last picture: done particles instead of a star burst, then the level's end.
inline constexpr int kPhase3LastPicture = kPhase3PictureCount - 1;
/// Where the done particles of the last picture are asked for.
inline constexpr Phase3Point kPhase3DoneAt{512, 0};

static_assert(std::size(kPhase3Celebrations) == std::size(kPhase3Pictures));
static_assert(std::size(kPhase3Bursts) == std::size(kPhase3Pictures));

/// One drifting cloud: where it starts, where it drifts to and in how long, where it comes
/// back in, and how long it waits before the next pass (0: none).
struct Phase3Cloud {
  Phase3Point start;
  Phase3Point to;
  float seconds;
  Phase3Point back;
  float wait;
};

// clang-format off
inline constexpr Phase3Cloud kPhase3Clouds[] = {
    {{822, 686}, {1200, 670}, 50, {0, 670}, 0},
    {{733, 545}, {1200, 540}, 70, {0, 540}, 5.0f},
    {{380, 645}, {1200, 645}, 50, {0, 645}, 2.0f},
    {{121, 700}, {1200, 710}, 70, {0, 710}, 0},
};
// clang-format on
