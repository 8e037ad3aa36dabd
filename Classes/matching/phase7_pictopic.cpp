/*
 * Sets up a matching quiz by passing its three slot grids and its options to the shared base as
 * one rules table. It adds the two steps specific to this level: creating the shape sprite that
 * partners an object, and arming the timer that returns to the level chooser.
 */
#include "phase7_pictopic.h"

#include <cstdio>

#include "LevelScreen.h"
#include "ScreenFactors.h"
#include "engine/node/sprite.h"
#include "engine/time/director.h"

const SlotTable array_point = kGrid2x2;
const SlotTable array_point1 = kGrid3x2;
const SlotTable array_point2 = kGrid4x2;

namespace {

constexpr MatchingQuizRules kRules = {
    .grids = {&array_point, &array_point1, &array_point2},
    .backdropScale = 1.0f,
    .hintPicture = "Phase_2_hint.png",
    .roundOneIgnoresSecondObject = true,
    .rightPairSound = true,
    .normalButtonDelay = 0.2f,
};

}  // namespace

engine::RefPtr<phase7_pictopic> phase7_pictopic::create() { return engine::createNode<phase7_pictopic>(); }

engine::RefPtr<engine::Scene> phase7_pictopic::scene() { return makeLevelScene<phase7_pictopic>(); }

phase7_pictopic::phase7_pictopic() : MatchingQuiz(7, kRules) {}

void phase7_pictopic::addPartner(int k, int number) {
  char name[32];
  std::snprintf(name, sizeof name, kShapePictureFormat, number);
  engine::RefPtr<engine::Sprite> shape = engine::Sprite::create(name);
  shape->setScale(screenFactorX(), screenFactorY());
  // The tag is k + 1, so index 0 gets tag 1. Once the local reference ends, the child list keeps
  // the sprite alive for partners_.
  addChild(shape, 0, k + 1);
  partners_[k] = shape.get();
}

void phase7_pictopic::scheduleEnd() { scheduleOnce(&phase7_pictopic::ViewDone, kEndDelay); }

void phase7_pictopic::ViewDone(float) { engine::Director::instance().replaceScene(LevelScreen::scene()); }
