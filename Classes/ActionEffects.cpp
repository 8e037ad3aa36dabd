/*
 * Builds each animation as one engine action and starts it on the node it is given. Most recipes
 * check the node with present(), pick the scale to end on and leave the steps to a builder shared
 * by the Square and Circle forms; SimpleJelly and Jumping_Circle put their own steps together. The
 * screen factors are read when a recipe is called, so an action already running keeps the factors
 * it started with.
 */
#include "ActionEffects.h"

#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"

namespace {

using engine::RefPtr;
using engine::ScaleTo;
using engine::Sequence;

// Multipliers for the screen factors, not finished scales: with sx = 2, kStretch gives a
// horizontal scale of 2.4. SimpleJelly alone uses kStretch as it stands.
constexpr float kStretch = 1.2f;
constexpr float kSquash = 0.9f;
constexpr float kNarrow = 0.85f;
constexpr float kFlat = 0.4f;
constexpr float kHopStretch = 1.1f;
constexpr float kHopHeight = 10;
constexpr float kLean = 5;

// Must come before the node is dereferenced: the builders take a reference and cannot test for
// null themselves. The recipe name serves only the log line.
bool present(const engine::Node* node, const char* recipe) {
  if (node) return true;
  engine::log("ActionEffects::%s: no node; nothing runs", recipe);
  return false;
}

// The three steps of a bouncing jelly after its delay; the last scales to (lastX, lastY).
void bouncingJelly(engine::Node& node, float t, float d, float lastX, float lastY) {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  node.runAction(Sequence::create({engine::DelayTime::create(d),
                                   ScaleTo::create(t, kStretch * sx, kSquash * sy),
                                   ScaleTo::create(t, kNarrow * sx, sy),
                                   ScaleTo::create(t, lastX, lastY)}));
}

// The times run in the opposite order to the parameters: b is the squash, a the return. The ease
// wraps the return alone, so the node overshoots its last scale a little before settling on it.
void smartJelly(engine::Node& node, float a, float b, float lastX, float lastY) {
  node.runAction(Sequence::create({ScaleTo::create(b, screenFactorX(), kFlat * screenFactorY()),
                                   engine::EaseBackOut::create(ScaleTo::create(a, lastX, lastY))}));
}

// The first step swells both axes evenly by the mean factor; the next three swap the stretched
// axis, which gives the wobble. Five steps of t each, so t = 0.1 lasts 0.5 seconds.
void shakingJelly(engine::Node& node, float t, float lastX, float lastY) {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  node.runAction(Sequence::create({ScaleTo::create(t, kStretch * screenFactorMean()),
                                   ScaleTo::create(t, sx, kStretch * sy),
                                   ScaleTo::create(t, kStretch * sx, sy),
                                   ScaleTo::create(t, sx, kStretch * sy),
                                   ScaleTo::create(t, lastX, lastY)}));
}

}  // namespace

void ActionEffects::BouncingJelly_Square_Menu(engine::MenuItem* item, float t, float d) {
  if (present(item, "BouncingJelly_Square_Menu")) bouncingJelly(*item, t, d, screenFactorX(), screenFactorY());
}

void ActionEffects::BouncingJelly_Square(engine::Sprite* sprite, float t, float d) {
  if (present(sprite, "BouncingJelly_Square")) bouncingJelly(*sprite, t, d, screenFactorX(), screenFactorY());
}

void ActionEffects::BouncingJelly_Circle(engine::Sprite* sprite, float t, float d) {
  const float m = screenFactorMean();
  if (present(sprite, "BouncingJelly_Circle")) bouncingJelly(*sprite, t, d, m, m);
}

void ActionEffects::SmartJelly_Square(engine::Sprite* sprite, float a, float b) {
  if (present(sprite, "SmartJelly_Square")) smartJelly(*sprite, a, b, screenFactorX(), screenFactorY());
}

void ActionEffects::SmartJelly_Circle(engine::Sprite* sprite, float a, float b) {
  const float m = screenFactorMean();
  if (present(sprite, "SmartJelly_Circle")) smartJelly(*sprite, a, b, m, m);
}

// The scales are absolute and the last is 1, so a sprite that had another scale before does not
// get it back.
void ActionEffects::SimpleJelly(engine::Sprite* sprite, float t, float) {
  if (!present(sprite, "SimpleJelly")) return;
  sprite->runAction(Sequence::create({ScaleTo::create(t, kStretch), ScaleTo::create(t, 1.0f, kStretch),
                                      ScaleTo::create(t, kStretch, 1.0f), ScaleTo::create(t, 1.0f, kStretch),
                                      ScaleTo::create(t, 1.0f)}));
}

void ActionEffects::ShakingJelly_Square(engine::Sprite* sprite, float t, float) {
  if (present(sprite, "ShakingJelly_Square")) shakingJelly(*sprite, t, screenFactorX(), screenFactorY());
}

void ActionEffects::ShakingJelly_Circle(engine::Sprite* sprite, float t, float) {
  const float m = screenFactorMean();
  if (present(sprite, "ShakingJelly_Circle")) shakingJelly(*sprite, t, m, m);
}

void ActionEffects::Jumping_Circle(engine::Sprite* sprite, float t, float d) {
  if (!present(sprite, "Jumping_Circle")) return;
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  // Jump, lean and stretch share the time t and so end together. The jump has no offset and lands
  // where it began, which keeps endless repeats from drifting.
  auto hop = [&](float lean, float scaleX, float scaleY) -> RefPtr<engine::FiniteTimeAction> {
    return engine::Spawn::create({engine::JumpBy::create(t, engine::Point{0, 0}, kHopHeight * sy, 1),
                                  engine::RotateTo::create(t, lean), ScaleTo::create(t, scaleX, scaleY)});
  };
  // One round lasts d + 2t seconds: 1.6 for t = 0.3 and d = 1. No step restores the upright pose,
  // so from the second round on the sprite waits out d still leaning to 5 degrees and widened.
  sprite->runAction(engine::RepeatForever::create(
      Sequence::create({engine::DelayTime::create(d), hop(-kLean, sx, kHopStretch * sy),
                        engine::DelayTime::create(0), hop(kLean, kHopStretch * sx, sy)})));
}
