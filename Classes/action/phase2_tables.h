#pragma once
// Level 2's garden: the three shape kinds of the tree with their icons and counts, the five
// targets over the cups, the jug and the plates with their outlines, the two pets the cups
// are served to, and the drifting clouds. Design points; "on the table" points are in the
// table picture's own space.

#include <array>

namespace phase2 {

/// What the finger holds, and the tag of what it holds.
inline constexpr int kSquareKind = 1;
inline constexpr int kRectangleKind = 2;
inline constexpr int kOvalKind = 3;
inline constexpr int kCup1Selection = 11;
inline constexpr int kCup2Selection = 12;
inline constexpr int kNothingSelected = 100;

/// One shape kind of the tree, by kind 1..3 (row kind - 1).
struct ShapeKindRow {
  int kind;
  const char* shape;
  /// The icon's picture, also its drag copy's.
  const char* picture;
  /// The icon's place, also the copy's home.
  float x;
  float y;
  int iconZ;
  /// The icon is scaled by the mean screen factor (else by (sx, sy), as its copy always is).
  bool iconMeanScale;
  /// How many are to be placed: the count label's start.
  int count;
  float labelX;
  float labelY;
  int labelZ;
  /// Said on each placement.
  const char* voice;
};

inline constexpr std::array<ShapeKindRow, 3> kShapeKinds = {{
    {kSquareKind, "square", "Phase_2_square.png", 71, 677, 12, false, 2, 72, 680, 15, "square .mp3"},
    {kRectangleKind, "rectangle", "Phase_2_rectangle2.png", 71, 567, 13, false, 1, 71, 568, 15, "ractangle .mp3"},
    {kOvalKind, "oval", "Phase_2_oval2.png", 71, 444, 12, true, 2, 72, 445, 50, "ovel .mp3"},
}};

/// One target of a shape: a small square that a dropped copy's box must meet, and the
/// outline shown over it until it is taken. Road order is the order drops are tested in.
struct ShapeTargetRow {
  /// The kind it takes.
  int takes;
  const char* object;
  /// The square's origin (bottom left), design points; also where its stars show.
  float x;
  float y;
  float side;
  const char* outline;
  /// The outline lies on the table (else on the layer, scaled (sx, sy)).
  bool outlineOnTable;
  float outlineX;
  float outlineY;
  int outlineZ;
};

inline constexpr std::array<ShapeTargetRow, 5> kShapeTargets = {{
    {kSquareKind, "cup 1", 955, 245, 25, "Phase_2_shape1.png", false, 973, 266, 51},
    {kSquareKind, "cup 2", 541, 278, 10, "Phase_2_shape1.png", false, 553, 286, 51},
    {kRectangleKind, "jug", 770, 285, 5, "Phase_2_shape2.png", true, 405, 430, 51},
    {kOvalKind, "plate 1", 888, 285, 10, "Phase_2_shape3.png", true, 505, 414, 5},
    {kOvalKind, "plate 2", 661, 285, 10, "Phase_2_shape3.png", true, 299, 414, 5},
}};

/// One cup and the pet it is served to.
struct CupRow {
  /// The cup's tag once every shape is placed, and the selection while it is held.
  int tag;
  const char* pet;
  /// The cup's home.
  float x;
  float y;
  /// The pet's square (origin bottom left, side) that the cup's box must meet.
  float petX;
  float petY;
  float petSide;
  /// Where the cup stands while the pet drinks.
  float drinkX;
  float drinkY;
};

inline constexpr std::array<CupRow, 2> kCups = {{
    {kCup1Selection, "dog", 979, 258, 855, 385, 10, 860, 340},
    {kCup2Selection, "cat", 559, 279, 600, 390, 20, 616, 368},
}};

/// A pet: its skeleton, place, scale (the x scale's sign mirrors it), idle and drinking
/// animations.
struct PetRow {
  const char* skeleton;
  const char* atlas;
  float x;
  float y;
  float scaleX;
  float scaleY;
  const char* idle;
  const char* drinking;
};

inline constexpr PetRow kDog = {"Phase_2_dog.json", "Phase_2_dog.atlas", 914, 115, -1, 1, "idle_eye_blink", "eating"};
inline constexpr PetRow kCat = {"Phase_2_cat.json", "Phase_2_cat.atlas", 614, 55, 0.7f, 0.7f, "cat_idel_eyeblink", "cat_eat"};

/// A cloud: where it starts and its scale, the y it drifts at to x kCloudDriftToX in seconds
/// (then back to x 0), and its rest after each crossing.
struct CloudRow {
  float x;
  float y;
  float scale;
  float driftY;
  float seconds;
  float rest;
};

inline constexpr float kCloudDriftToX = 1200;
inline constexpr std::array<CloudRow, 4> kClouds = {{
    {822, 686, 0.8f, 670, 50, 0},
    {733, 545, 1.0f, 540, 70, 5},
    {380, 645, 0.9f, 645, 50, 2},
    {121, 700, 1.0f, 710, 70, 0},
}};

/// A point, design points or a parent's own space.
struct Spot {
  float x;
  float y;
};
/// The icon backs on the tree, in the tree's own space.
inline constexpr std::array<Spot, 3> kIconBacks = {{{125, 465}, {125, 350}, {125, 230}}};

/// Things standing on the table, in the table's own space.
inline constexpr std::array<Spot, 2> kPlates = {{{505, 414}, {299, 414}}};
inline constexpr Spot kJugOnTable = {405, 430};

/// Scenery, design points.
inline constexpr Spot kBackgroundAt = {512, 384};
inline constexpr Spot kTreeAt = {215, 600};
inline constexpr Spot kFrontGrassAt = {511, 113};
inline constexpr Spot kTableAt = {784, 93};
inline constexpr std::array<Spot, 2> kChairs = {{{882, 397}, {605, 395}}};
/// The empty-cup picture, in its cup's own space.
inline constexpr Spot kEmptyCupInCup = {63, 90};

}  // namespace phase2
