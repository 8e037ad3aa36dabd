#pragma once
// What the running scene shows, in the storm's terms: which screen it is, and the nodes a
// child could put a finger on (their boxes on the screen, in design points). Main thread.

#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine

class LevelScreen;
class MainScreen;

namespace storm {

enum class ScreenKind {
  None,     ///< no scene, or a scene without a layer (a build failed)
  Splash,
  Title,
  Chooser,
  Level,
  Other,    ///< a layer the storm does not know
};

struct Screen {
  ScreenKind kind = ScreenKind::None;
  /// Level: its number (1..13); 0 otherwise.
  int level = 0;
  /// Title, Chooser: the language popup is open.
  bool popup = false;

  /// "splash", "title", "title+popup", "chooser", "chooser+popup", "level 7", ...
  std::string name() const;
  bool operator==(const Screen&) const = default;
};

/// The screen of the running scene.
Screen currentScreen();

/// The first layer of the running scene, or null.
engine::Layer* runningLayer();
/// The running title screen, or null.
MainScreen* runningTitle();
/// The running level chooser, or null.
LevelScreen* runningChooser();

/// A node a finger could land on.
struct Target {
  engine::Node* node = nullptr;
  /// Its bounding box in the world, cut to the screen (design points).
  engine::Rect box;
  /// Its whole bounding box in the world.
  engine::Rect fullBox;
};

/// Every node of the running scene that is drawn (it and its parents visible, not fully
/// transparent) with a box of some size that reaches onto the screen, except containers
/// (scenes, layers, menus) and particles, in draw order. Boxes covering most of the screen
/// (backgrounds) are left out too: a tap anywhere hits them.
std::vector<Target> tapTargets();

/// The centre of node's bounding box in the world (design points).
engine::Point worldCentre(const engine::Node& node);

}  // namespace storm
