#pragma once
// The thirteen levels as the level chooser starts them: each level's scene and the counter
// of its own that is reset before the scene is built.

#include <span>

#include "engine/base/ref.h"
#include "engine/node/scene.h"

/// Makes a new scene of one level (the level class's static scene()).
using LevelSceneFactory = engine::RefPtr<engine::Scene> (*)();

/// One level of the chooser.
struct LevelRow {
  /// The level number, 1..13 (the chooser's item tag).
  int level;
  /// The level's scene class, for log lines.
  const char* sceneClass;
  /// Its scene factory; null until the level is built.
  LevelSceneFactory scene;
  /// The level's own counter set before its scene is built, or null when it has none.
  int* counter;
  /// The value the counter is set to.
  int counterStart;
};

/// Number of levels of the game.
inline constexpr int kLevelCount = 13;

/// Every level in level order (row i is level i + 1). Static storage.
std::span<const LevelRow> levelTable();

/// The row of level, or null when level is outside 1..kLevelCount.
const LevelRow* findLevelRow(int level);
