#pragma once
// Ready-made jelly, shake and jump animations for a sprite or a menu item. Each recipe makes
// one action and runs it on the node at once; the node keeps whatever else it runs. Scales
// follow the screen factors (sx, sy, and m their mean) unless a recipe says otherwise. A null
// node is logged and nothing runs. Main thread only.

#include "engine/node/menu_item.h"
#include "engine/node/sprite.h"

class ActionEffects {
 public:
  /// After d seconds, scale to (1.2 sx, 0.9 sy), to (0.85 sx, sy), then to (sx, sy), t seconds each.
  static void BouncingJelly_Square_Menu(engine::MenuItem* item, float t, float d);
  /// As BouncingJelly_Square_Menu, on a sprite.
  static void BouncingJelly_Square(engine::Sprite* sprite, float t, float d);
  /// As BouncingJelly_Square, but the last step scales to m on both axes.
  static void BouncingJelly_Circle(engine::Sprite* sprite, float t, float d);
  /// Squash to (sx, 0.4 sy) in b seconds, then spring back to (sx, sy) in a seconds (back-out ease).
  static void SmartJelly_Square(engine::Sprite* sprite, float a, float b);
  /// As SmartJelly_Square, springing back to m on both axes.
  static void SmartJelly_Circle(engine::Sprite* sprite, float a, float b);
  /// Absolute scales, no screen factors: 1.2, (1.0, 1.2), (1.2, 1.0), (1.0, 1.2), 1.0, t seconds
  /// each. The second number is not used.
  static void SimpleJelly(engine::Sprite* sprite, float t, float unused);
  /// 1.2 m, (sx, 1.2 sy), (1.2 sx, sy), (sx, 1.2 sy), (sx, sy), t seconds each. The second
  /// number is not used.
  static void ShakingJelly_Square(engine::Sprite* sprite, float t, float unused);
  /// As ShakingJelly_Square, but the last step scales to m on both axes.
  static void ShakingJelly_Circle(engine::Sprite* sprite, float t, float unused);
  /// Forever: after d seconds a hop of 10 sy in t seconds leaning to -5 degrees and stretched
  /// to (sx, 1.1 sy), then a hop leaning to 5 degrees and stretched to (1.1 sx, sy).
  static void Jumping_Circle(engine::Sprite* sprite, float t, float d);
};
