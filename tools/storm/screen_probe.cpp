/*
 * Tells what the game is showing by reading its running scene, without sending any input. The
 * class of the scene's first layer decides which screen it is, and a walk down the node tree gives
 * the places worth touching. Each answer describes the moment of the call, so ask again once
 * frames have run.
 */
#include "screen_probe.h"

#include <algorithm>

#include "GameGlobals.h"
#include "LevelFrame.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "SplashScreen.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/node.h"
#include "engine/node/particle_system.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace storm {
namespace {

constexpr engine::Rect kScreenRect{0, 0, 1024, 768};
// Share of the screen above which a node counts as a background.
constexpr float kBackgroundShare = 0.7f;
// Slivers thinner than this at the edge of the screen are not offered as targets.
constexpr float kSmallest = 2;  // points a side

// The node's own box starts at (0, 0) in its own coordinates; the transform brings it to world
// points through all its parents.
engine::Rect worldBox(const engine::Node& node) {
  return node.nodeToWorldTransform().apply(engine::Rect(engine::Point{0, 0}, node.contentSize()));
}

// The part two boxes share, or an empty one if they only touch. A box at (1000, 700) of 100 by 100
// is cut by the screen to 24 by 68.
engine::Rect cut(const engine::Rect& a, const engine::Rect& b) {
  const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Such nodes group others and are no targets themselves.
bool isContainer(const engine::Node& node) {
  return dynamic_cast<const engine::Scene*>(&node) || dynamic_cast<const engine::Layer*>(&node) ||
         dynamic_cast<const engine::ParticleSystem*>(&node);
}

// A hidden node takes its whole subtree with it, while a container or a fully transparent node is
// only left out itself and its children are still visited. Parents come before their children in
// out.
void collect(engine::Node& node, std::vector<Target>& out) {
  if (!node.isVisible()) return;
  if (!isContainer(node) && node.displayedOpacity() > 0) {
    const engine::Rect full = worldBox(node);
    const engine::Rect onScreen = cut(full, kScreenRect);
    // Only the part on the screen counts. The limit is 0.7 * 1024 * 768, about 550500: a node
    // showing 900 by 600 is a target, one showing 1000 by 600 a background.
    const float area = onScreen.size.width * onScreen.size.height;
    if (onScreen.size.width >= kSmallest && onScreen.size.height >= kSmallest &&
        area < kBackgroundShare * kScreenRect.size.width * kScreenRect.size.height)
      out.push_back({&node, onScreen, full});
  }
  // Particles draw their own children; what they hold is not for fingers.
  if (dynamic_cast<engine::ParticleSystem*>(&node)) return;
  for (const engine::RefPtr<engine::Node>& child : node.children()) collect(*child, out);
}

}  // namespace

std::string Screen::name() const {
  switch (kind) {
    case ScreenKind::None: return "no screen";
    case ScreenKind::Splash: return "splash";
    case ScreenKind::Title: return popup ? "title+popup" : "title";
    case ScreenKind::Chooser: return popup ? "chooser+popup" : "chooser";
    case ScreenKind::Level: return "level " + std::to_string(level);
    case ScreenKind::Other: return "other";
  }
  return "?";
}

// Looks only at the scene's direct children, in their order, and gives null without a scene or a
// layer.
engine::Layer* runningLayer() {
  engine::Scene* scene = engine::Director::instance().runningScene();
  if (!scene) return nullptr;
  for (const engine::RefPtr<engine::Node>& child : scene->children())
    if (auto* layer = dynamic_cast<engine::Layer*>(child.get())) return layer;
  return nullptr;
}

// Null on any other screen, so make sure of the screen before using the result.
MainScreen* runningTitle() { return dynamic_cast<MainScreen*>(runningLayer()); }

LevelScreen* runningChooser() { return dynamic_cast<LevelScreen*>(runningLayer()); }

// Without a layer the screen keeps its default values. The popup flag is a global of the game and
// is read only for the title and the chooser.
Screen currentScreen() {
  Screen screen;
  engine::Layer* layer = runningLayer();
  if (!layer) return screen;
  if (dynamic_cast<SplashScreen*>(layer)) {
    screen.kind = ScreenKind::Splash;
  } else if (dynamic_cast<MainScreen*>(layer)) {
    screen.kind = ScreenKind::Title;
    screen.popup = multi_lang_open;
  } else if (dynamic_cast<LevelScreen*>(layer)) {
    screen.kind = ScreenKind::Chooser;
    screen.popup = multi_lang_open;
  } else if (auto* level = dynamic_cast<LevelLayer*>(layer)) {
    screen.kind = ScreenKind::Level;
    screen.level = level->frameRow().level;
  } else {
    screen.kind = ScreenKind::Other;
  }
  return screen;
}

std::vector<Target> tapTargets() {
  std::vector<Target> out;
  if (engine::Scene* scene = engine::Director::instance().runningScene()) collect(*scene, out);
  return out;
}

// Uses the whole box, not the part on the screen, so the point can lie outside it. The way into a
// level relies on this to find buttons on other pages.
engine::Point worldCentre(const engine::Node& node) {
  const engine::Rect box = worldBox(node);
  return {box.midX(), box.midY()};
}

}  // namespace storm
