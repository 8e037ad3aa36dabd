/*
 * Plays timed hints on two sprites that are built once in init() and reused. A hint stops its
 * sprite, places it and starts engine actions, which then run without further calls. The one-way,
 * two-way and blinking hints share the hand, so one replaces another, while the ring runs
 * independently. The scaling effect works on a node the caller passes in, and the touch handlers
 * only record a point.
 */
#include "HintAnimation.h"

#include "SceneOf.h"
#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"

namespace {

using engine::DelayTime;
using engine::RefPtr;
using engine::ScaleTo;
using engine::Sequence;

constexpr float kOneWayOffset = 50;  // points right of the given x, times sx
constexpr float kOneWayRestSeconds = 0.2f;
constexpr float kBlinkInSeconds = 0.5f;
constexpr float kBlinkOnSeconds = 0.5f;
constexpr float kBlinkOutSeconds = 0.3f;
constexpr float kBlinkOffSeconds = 0.2f;
constexpr float kRingFadeSeconds = 0.01f;
constexpr float kRingLarge = 0.8f;
constexpr float kRingSmall = 0.3f;
constexpr float kRingPulseSeconds = 0.5f;
constexpr float kRingRestSeconds = 0.01f;
constexpr float kScalingGrow = 1.1f;
constexpr float kScalingSeconds = 0.3f;

// The engine takes an unsigned count, so a plain cast would turn -1 into more than four billion
// runs.
unsigned repeatCount(int repeats, const char* hint) {
  if (repeats >= 0) return static_cast<unsigned>(repeats);
  engine::log("HintAnimation::%s: repeat count %d taken as 0", hint, repeats);
  return 0;
}

}  // namespace

engine::RefPtr<HintAnimation> HintAnimation::create() { return engine::createNode<HintAnimation>(); }

engine::RefPtr<engine::Scene> HintAnimation::scene() { return sceneOf<HintAnimation>("HintAnimation"); }

bool HintAnimation::init() {
  if (!engine::Layer::init()) return false;
  setTouchMode(engine::TouchMode::AllAtOnce);
  setTouchEnabled(true);
  const float m = screenFactorMean();
  for (auto [picture, slot] : {std::pair{kHandPicture, &hand_}, std::pair{kRingPicture, &ring_}}) {
    // This local reference ends with the loop pass. The child list then keeps the sprite alive, so
    // the raw member pointer is valid only while the sprite stays a child.
    RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
    sprite->setScale(m);
    sprite->setPosition(kWaitingPoint);
    addChild(sprite);
    sprite->setOpacity(0);
    *slot = sprite.get();
  }
  return true;
}

void HintAnimation::OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats,
                                        int seconds) {
  // Both ends shift by the same amount: with sx 1, a run from x 100 to 300 moves the hand from 150
  // to 350.
  const float dx = kOneWayOffset * screenFactorX();
  const engine::Point from{x1 + dx, y1};
  const engine::Point to{x2 + dx, y2};
  hand_->stopAllActions();
  hand_->setRotation(static_cast<float>(handRotation_));
  hand_->setPosition(from);
  // Runs alongside the action below. An earlier one-way hint may have been stopped while the hand
  // was hidden, and fading in alone would not make it visible again.
  hand_->runAction(Sequence::create({DelayTime::create(delay), engine::Show::create()}));
  // One run lasts the move plus the 0.2 s rest: 3 repeats of 2 seconds take 6.6 s after the delay.
  // The last step leaves the hand showing at the start point until another call changes it.
  RefPtr<engine::FiniteTimeAction> run = Sequence::create(
      {engine::MoveTo::create(static_cast<float>(seconds), to), engine::Hide::create(), engine::Place::create(from),
       DelayTime::create(kOneWayRestSeconds), engine::Show::create()});
  // The zero-length fade restores at once the opacity that init() and HideHint() set to 0.
  hand_->runAction(Sequence::create({DelayTime::create(delay), engine::FadeIn::create(0),
                                     engine::Repeat::create(run, repeatCount(repeats, "OneWayHintAnimation"))}));
}

void HintAnimation::TwoWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats,
                                        int seconds) {
  const engine::Point from{x1, y1};
  const engine::Point to{x2, y2};
  const float t = static_cast<float>(seconds);
  hand_->stopAllActions();
  hand_->setRotation(static_cast<float>(handRotation_));
  hand_->setVisible(true);
  hand_->setPosition(from);
  // A repeat covers both directions, so 3 repeats at 2 seconds each way take 12 s.
  RefPtr<engine::FiniteTimeAction> there = Sequence::create({engine::MoveTo::create(t, to), engine::MoveTo::create(t, from)});
  hand_->runAction(Sequence::create({DelayTime::create(delay), engine::FadeIn::create(0),
                                     engine::Repeat::create(there, repeatCount(repeats, "TwoWayHintAnimation"))}));
}

void HintAnimation::HideHint() {
  // Stopping comes first, or a running move or fade would overwrite the position and opacity set
  // here.
  hand_->stopAllActions();
  hand_->setPosition(kHiddenPoint);
  hand_->setOpacity(0);
}

// Does not stop earlier actions, so callers must do that first; the delayed BlinkHint() relies on
// this to keep its scale action running. One cycle lasts 1.5 s.
void HintAnimation::blink(engine::Point at) {
  hand_->setRotation(static_cast<float>(handRotation_));
  hand_->setVisible(true);
  hand_->setPosition(at);
  hand_->runAction(engine::RepeatForever::create(
      Sequence::create({engine::FadeIn::create(kBlinkInSeconds), DelayTime::create(kBlinkOnSeconds),
                        engine::FadeOut::create(kBlinkOutSeconds), DelayTime::create(kBlinkOffSeconds)})));
}

void HintAnimation::BlinkHint(engine::Point at) {
  hand_->stopAllActions();
  blink(at);
}

void HintAnimation::BlinkHint(engine::Point at, float delay) {
  hand_->setScale(0);
  hand_->stopAllActions();
  // The blink cycle starts at once and runs unseen at scale 0. After a delay of 2 s the hand
  // therefore appears 0.5 s into the second cycle, fully faded in. It gets (sx, sy) here, not the
  // mean factor init() used.
  hand_->runAction(
      Sequence::create({DelayTime::create(delay), ScaleTo::create(0, screenFactorX(), screenFactorY())}));
  blink(at);
}

void HintAnimation::RoundHint(engine::Point at, float delay) {
  const float m = screenFactorMean();
  ring_->setScale(0);
  ring_->stopAllActions();
  reorderChild(ring_, kRingZ);
  // Runs beside the endless pulse below, which does not wait for the delay. A ring left
  // transparent by init() or HideRoundHint() stays unseen until this fade raises its opacity.
  ring_->runAction(Sequence::create({DelayTime::create(delay), engine::FadeTo::create(kRingFadeSeconds, 255),
                                     ScaleTo::create(0, kRingLarge * m)}));
  ring_->setRotation(static_cast<float>(handRotation_));
  ring_->setVisible(true);
  ring_->setPosition(at);
  // A full pulse takes 1.02 s: two scalings of 0.5 s, each followed by a 0.01 s rest.
  ring_->runAction(engine::RepeatForever::create(
      Sequence::create({ScaleTo::create(kRingPulseSeconds, kRingSmall * m), DelayTime::create(kRingRestSeconds),
                        ScaleTo::create(kRingPulseSeconds, kRingLarge * m), DelayTime::create(kRingRestSeconds)})));
}

void HintAnimation::HideRoundHint() {
  ring_->stopAllActions();
  ring_->setPosition(kHiddenPoint);
  ring_->setOpacity(0);
}

void HintAnimation::setScalingEffect(engine::Node* node) {
  if (!node) {
    engine::log("HintAnimation::setScalingEffect: no node; nothing runs");
    return;
  }
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  // This also ends actions the caller started on the node. The scale is then set to (sx, sy), so a
  // node that normally rests at another scale loses it.
  node->stopAllActions();
  node->setScale(sx, sy);
  node->runAction(engine::RepeatForever::create(
      Sequence::create({ScaleTo::create(kScalingSeconds, kScalingGrow * sx, kScalingGrow * sy),
                        ScaleTo::create(kScalingSeconds, sx, sy)})));
}

void HintAnimation::StopScalingEffect(engine::Node* node) {
  if (!node) {
    engine::log("HintAnimation::StopScalingEffect: no node; nothing changes");
    return;
  }
  node->stopAllActions();
  // The stop may come in mid-pulse, so the resting scale is set explicitly.
  node->setScale(screenFactorX(), screenFactorY());
}

void HintAnimation::keepTouch(const std::vector<engine::Touch*>& touches) {
  // Only the first touch counts; an empty list or a null entry leaves the last point unchanged.
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
}

void HintAnimation::touchesBegan(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }

void HintAnimation::touchesMoved(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }

void HintAnimation::touchesEnded(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }
