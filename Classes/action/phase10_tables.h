#pragma once
// Level 10's road: the six obstacles with their shape markers, where the run stops before
// each, the range of the world offset in which its button fires and the bullet's flight; the
// six shape buttons of the panel; the drifting clouds. Design points; "world" points are in
// the scrolling world layer.

#include <array>

namespace phase10 {

/// One obstacle of the road, in road order (k = 0..5).
struct ObstacleRow {
  /// 1 square, 2 oval, 3 rectangle, 4 triangle, 5 circle, 6 pentagon.
  int shotKind;
  const char* shape;
  /// The big shape marker standing on the obstacle.
  const char* marker;
  /// World x of the obstacle (y is kObstacleY).
  float obstacleX;
  /// While the shape is not fired, the run waits once the offset is below this.
  int stopBelow;
  /// Offsets (inclusive) at which the shape's button is accepted.
  int windowLow;
  int windowHigh;
  /// World x the bullet flies from and to (y is kBulletY).
  float bulletFrom;
  float bulletTo;
  /// What Btnclick logs when the press is accepted.
  const char* acceptedLog;
};

inline constexpr std::array<ObstacleRow, 6> kObstacles = {{
    {1, "square", "Geo_Phase10_square1Big.png", 839, -500, -899, 0, 0, 1024, "oK:) 1"},
    {2, "oval", "Geo_Phase10_oval1Big.png", 1863, -1500, -1699, -950, 1024, 2048, "oK 2"},
    {3, "rectangle", "Geo_Phase10_rectangle1Big.png", 2887, -2550, -2999, -1950, 2048, 3072, "oK:) 3"},
    {4, "triangle", "Geo_Phase10_triangle1Big.png", 3911, -3550, -3999, -3000, 3072, 4096, "oK:) 4"},
    {5, "circle", "Geo_Phase10_circle1Big.png", 4935, -4550, -4999, -4000, 4096, 5120, "oK:) 5"},
    {6, "pentagon", "Geo_Phase10_pentagon1Big.png", 5959, -5550, -5949, -5000, 5120, 6144, "oK:) 6"},
}};

/// One shape button of the panel (a menu item alone in its menu), in the order it is made.
struct ShapeButtonRow {
  /// The shot kind it fires (see ObstacleRow).
  int shotKind;
  const char* picture;
  int tag;
  float x;
  float y;
  /// Its picture once its obstacle is blasted.
  const char* afterHit;
};

inline constexpr std::array<ShapeButtonRow, 6> kShapeButtons = {{
    {4, "Geo_Phase10_triangle1Big.png", 101, 137, 188, "Geo_Phase10_triangle.png"},
    {1, "Geo_Phase10_square1.png", 102, 280, 188, "Geo_Phase10_square.png"},
    {5, "Geo_Phase10_circle1.png", 103, 411, 188, "Geo_Phase10_circle.png"},
    {3, "Geo_Phase10_rectangle1.png", 104, 552, 188, "Geo_Phase10_rectangle.png"},
    {6, "Geo_Phase10_pentagon1.png", 105, 705, 185, "Geo_Phase10_pentagon.png"},
    {2, "Geo_Phase10_oval1.png", 106, 852, 188, "Geo_Phase10_oval.png"},
}};

/// A cloud of the world: where it starts, the x it drifts to in seconds, and the x it jumps
/// back to (its y stays).
struct CloudDriftRow {
  float x;
  float y;
  float seconds;
  float backX;
};

inline constexpr float kCloudDriftToX = 5120;
inline constexpr std::array<CloudDriftRow, 4> kClouds = {{
    {-100, 689, 50, -100},
    {0, 613, 70, 0},
    {-500, 650, 100, -500},
    {-300, 621, 150, -800},
}};

/// World y of the obstacles and of the bullet.
inline constexpr float kObstacleY = 347;
inline constexpr float kBulletY = 430;
/// x of obstacle, tree row and background k: first + k * step.
inline constexpr float kTreeRowX = 488;
inline constexpr float kTreeRowY = 664;
inline constexpr float kRoadStep = 1024;
inline constexpr int kTreeRowCount = 6;
inline constexpr float kBackgroundX = 1024;
inline constexpr float kBackgroundY = 384;
inline constexpr float kBackgroundStep = 2048;
inline constexpr int kBackgroundCount = 4;
/// The marker sits on its obstacle at (kMarkerAcross x width, height + kMarkerAbove).
inline constexpr float kMarkerAcross = 0.55f;
inline constexpr float kMarkerAbove = 30;
/// Where the blast shows, from the blasted obstacle's point.
inline constexpr float kBlastDX = -30;
inline constexpr float kBlastDY = 100;

}  // namespace phase10
