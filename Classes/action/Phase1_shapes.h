#pragma once
// Level 1's content: the six shapes with eyes in the order they come out, the walls of the
// play area and the physics scale. Plain data without engine types, so the asset tools draw
// the shapes, write their physics outlines and size the board from the same numbers.

namespace phase1 {

/// One shape: what it is, its eyes-open and eyes-closed pictures, the body name of its
/// outline in the physics-shape file, and the voice that says its name.
struct DancingShape {
  const char* shape;
  const char* openPicture;
  const char* closedPicture;
  const char* bodyName;
  const char* voice;
};

inline constexpr int kShapeCount = 6;

inline constexpr DancingShape kShapes[kShapeCount] = {
    {"circle", "phase1_DS_Circle_Eye_Open.png", "phase1_DS_Circle_Eye_Close.png", "phase1_DS_Circle_Eye_Open", "circle .mp3"},
    {"oval", "phase1_DS_ovel_Open_Eye.png", "phase1_DS_ovel_Close_Eye.png", "phase1_DS_ovel_Open_Eye", "ovel .mp3"},
    {"pentagon", "phase1_DS_penta_Open_Eye.png", "phase1_DS_penta_Close_Eye.png", "phase1_DS_penta_Open_Eye", "pentagon .mp3"},
    {"rectangle", "phase1_DS_Rectangle_Open_Eyes.png", "phase1_DS_RectAngle_Close_Eyes.png", "phase1_DS_Rectangle_Open_Eyes", "ractangle .mp3"},
    {"square", "phase1_DS_Square_Open_Eyes.png", "phase1_DS_Square_Close_Eyes.png", "phase1_DS_Square_Open_Eyes", "square .mp3"},
    {"triangle", "phase1_DS_tri_Open_Eyes.png", "phase1_DS_tri_Close_Eyes.png", "phase1_DS_tri_Open_Eyes", "triangle .mp3"},
};

/// A wall from (x1, y1) to (x2, y2), design points (x scaled by sx, y by sy).
struct Wall {
  int x1;
  int y1;
  int x2;
  int y2;
};

/// Bottom, left, right, top: the order the walls are made in.
inline constexpr Wall kWalls[4] = {
    {70, 90, 950, 90},
    {70, 90, 70, 675},
    {950, 90, 950, 675},
    {70, 675, 950, 675},
};

/// Points per metre of the physics world (and of the physics-shape file).
inline constexpr float kPointsPerMetre = 32;

/// The physics-shape file holding the six outlines.
inline constexpr const char* kShapeFile = "Phase1_dsBody.plist";

}  // namespace phase1
