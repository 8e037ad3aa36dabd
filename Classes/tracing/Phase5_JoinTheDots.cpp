/*
 * Lets the child join numbered dots in order with a stretching band until the outline closes, then
 * names the shape and moves on. buildShape lays out the shape that the global shapeCounter
 * selects, and currentIndex_ counts the joined dots from there. Touches drive dragState_ from idle
 * to dragging and back, or to done once the loop closes. ViewComplete then raises shapeCounter
 * before a new scene is made, because that scene reads it to choose its shape. After the last
 * shape the unlock step runs and the level chooser follows.
 */
#include "tracing/Phase5_JoinTheDots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameGlobals.h"
#include "LevelScreen.h"
#include "Localisation.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kBandTurn = 270;

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// The format must hold exactly one integer conversion. A result longer than 95 characters is cut
// to fit the buffer.
std::string numbered(const char* format, int n) {
  char name[96];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// A null node counts as not hit, so callers can pass the result of dot() without checking it.
bool holds(const engine::Node* node, engine::Point at) {
  return node && node->boundingBox().containsPoint(at);
}

// Callers keep only the plain pointer; the layer holds the sprite as a child, which keeps that
// pointer valid after the returned reference is gone.
engine::RefPtr<engine::Sprite> addSprite(engine::Node& layer, const std::string& picture, engine::Point at,
                                         float scaleX, float scaleY, int z) {
  engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
  sprite->setPosition(at);
  sprite->setScale(scaleX, scaleY);
  layer.addChild(sprite, z);
  return sprite;
}

}  // namespace

engine::RefPtr<Phase5_JoinTheDots> Phase5_JoinTheDots::create() {
  return engine::createNode<Phase5_JoinTheDots>();
}

engine::RefPtr<engine::Scene> Phase5_JoinTheDots::scene() { return makeLevelScene<Phase5_JoinTheDots>(); }

Phase5_JoinTheDots::Phase5_JoinTheDots() : XTLayer<LevelLayer>(5) {}

bool Phase5_JoinTheDots::init() {
  if (!LevelLayer::init()) return false;
  buildShape();
  finishBuild();
  return true;
}

void Phase5_JoinTheDots::buildShape() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();

  // Kept apart from shapeCounter, which ViewComplete raises while this scene still needs its own
  // number.
  shapeNumber_ = shapeCounter;
  if (shapeNumber_ < 1 || shapeNumber_ > kPhase5ShapeCount) {
    // Only a fault elsewhere gets here (the chooser starts at 1, the ninth shape ends the
    // level); the first shape keeps the child playing instead of reading past the table.
    engine::log("Phase5_JoinTheDots: shapeCounter %d is not a shape; shape 1 shown", shapeCounter);
    shapeNumber_ = 1;
  }
  const int row = shapeNumber_ - 1;
  const Phase5Shape& shape = kPhase5Shapes[row];
  // A closed outline has as many sides as dots, so both counts are the same. The clamp keeps the
  // loops below inside the fixed arrays.
  dotCount_ = segmentCount_ = std::clamp(shape.dots, 0, kPhase5MaxDots);
  backgroundPicture_ = kPhase5Backgrounds[row];
  darkPicture_ = kPhase5Outlines[row].dark;
  lightPicture_ = kPhase5Outlines[row].light;
  smallDotPicture_ = kPhase5DotPictures[row].small;
  segmentFormat_ = kPhase5Outlines[row].segmentFormat;
  largeDotPicture_ = kPhase5DotPictures[row].large;

  const engine::Point centre = designPoint(kCentre.x, kCentre.y);
  background_ =
      addSprite(*this, backgroundPicture_, centre, kBackgroundScale * sx, kBackgroundScale * sy, kZ).get();
  if (shape.popup) addSprite(*this, kPhase5PopupPicture, centre, sx, sy, kZ);
  lightOutline_ = addSprite(*this, lightPicture_, centre, sx, sy, kZ).get();
  darkOutline_ = addSprite(*this, darkPicture_, centre, sx, sy, kZ).get();
  // Hidden by opacity rather than visibility, because ViewComplete brings it in with a fade.
  darkOutline_->setOpacity(0);

  for (int i = 0; i < segmentCount_; ++i)
    segments_[i] = addSprite(*this, numbered(segmentFormat_.c_str(), i + 1), {}, sx, sy, kZ).get();
  for (int i = 0; i < dotCount_; ++i) {
    dots_[i] = addSprite(*this, smallDotPicture_, {}, sx, sy, kZ).get();
    engine::RefPtr<engine::Label> number = engine::Label::create(numbered("%d", i + 1), kNumberFont, kFontSize);
    number->setPosition(kNumberAt);
    // The number is a child of its dot, so it moves along when the dots get their positions
    // further down.
    dots_[i]->addChild(number);
    dotLabels_[i] = number.get();
  }

  engine::RefPtr<engine::Label> name =
      engine::Label::create(ZentuMultiLanguageString(shape.word), shape.labelFont, kFontSize);
  // Starts at scale 0, out of sight, until ViewComplete pops it up.
  name->setScale(0);
  name->setPosition(designPoint(kNameAt.x, kNameAt.y));
  addChild(name, kNameZ);
  shapeName_ = name.get();

  for (int i = 0; i < segmentCount_; ++i) {
    const TracePoint at = kPhase5SegmentCentres[row][i];
    segments_[i]->setPosition(designPoint(at.x, at.y));
  }
  for (int i = 0; i < dotCount_; ++i) {
    const TracePoint at = kPhase5DotCentres[row][i];
    dots_[i]->setPosition(designPoint(at.x, at.y));
  }

  // With no dots there is no dots_[0] to ask, so the band and large dot go to the centre.
  const engine::Point first = dotCount_ > 0 ? dots_[0]->position() : centre;
  rubberBand_ = addSprite(*this, kBandPicture, first, 0, sy, kZ).get();
  // Anchored at the middle of its left edge, the band stretches and turns around the dot it starts
  // from. Its x scale of 0 keeps it unseen until a drag.
  rubberBand_->setAnchorPoint({0, 0.5f});
  rubberBand_->setColor({static_cast<std::uint8_t>(shape.band.r), static_cast<std::uint8_t>(shape.band.g),
                         static_cast<std::uint8_t>(shape.band.b)});
  largeDot_ = addSprite(*this, largeDotPicture_, first, sx, sy, kZ).get();

  lightOutline_->setVisible(false);
  for (int i = 0; i < segmentCount_; ++i) segments_[i]->setVisible(false);

  audio().playEffect(kInstructionVoice, false);

  engine::RefPtr<engine::Sprite> hint = engine::Sprite::create(kHintPicture);
  hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hint->setScale(sx, sy);
  addChild(hint, kZ, kHintTag);
  hint_ = hint.get();
  runHintStartGuard();

  ApplyScaleEffects(1.0f, largeDot_);
}

// Pulses -------------------------------------------------------------------------------------

void Phase5_JoinTheDots::ApplyScaleEffects(float, engine::Sprite* dot) {
  // The dot swells to kPulseScale and returns to the screen factors, over and over, until
  // touchesBegan stops it. The float argument is unused.
  if (!dot) return;
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  dot->runAction(engine::Repeat::create(
      engine::Sequence::create({engine::ScaleTo::create(kPulseSeconds, kPulseScale * sx, kPulseScale * sy),
                                engine::ScaleTo::create(kPulseSeconds, sx, sy)}),
      kEndlessPulses));
}

// A single pulse, used to point out the dot to drag to next.
void Phase5_JoinTheDots::ApplyScaleEffectsInOut(float, engine::Sprite* dot) {
  if (!dot) return;
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  dot->runAction(
      engine::Sequence::create({engine::ScaleTo::create(kPulseSeconds, kPulseScale * sx, kPulseScale * sy),
                                engine::ScaleTo::create(kPulseSeconds, sx, sy)}));
}

// Touches ------------------------------------------------------------------------------------

engine::Sprite* Phase5_JoinTheDots::dot(int i) const {
  // Dots count from 1 here and from 0 in the array; a number outside the range gives null.
  return i >= 1 && i <= dotCount_ ? dots_[i - 1] : nullptr;
}

engine::Sprite* Phase5_JoinTheDots::segment(int i) const {
  return i >= 1 && i <= segmentCount_ ? segments_[i - 1] : nullptr;
}

engine::Label* Phase5_JoinTheDots::dotLabel(int i) const {
  return i >= 1 && i <= dotCount_ ? dotLabels_[i - 1] : nullptr;
}

// currentIndex_ is the zero-based dot the band starts from. With five dots, index 0 gives dot 2,
// index 3 gives dot 5, and index 4 wraps round to dot 1 to close the shape.
engine::Sprite* Phase5_JoinTheDots::nextDot() const {
  return currentIndex_ < dotCount_ - 1 ? dot(currentIndex_ + 2) : dot(1);
}

void Phase5_JoinTheDots::keepTouch(const std::vector<engine::Touch*>& touches) {
  touchPoint_ = convertToNodeSpace(touches.front()->location());
}

void Phase5_JoinTheDots::xtTouchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  // Comes before the state check, so the hint is offered the press even during a drag or after the
  // shape is done.
  tryHintPress(touches.front()->location());
  if (dragState_ != kIdle) return;
  if (!holds(largeDot_, touchPoint_)) return;
  audio().playEffect(kTapSound, false);
  dragState_ = kDragging;
  // Ends the endless pulse wherever it stands. The dot may stay slightly enlarged during the drag;
  // the pulse started on release brings it back to normal size.
  largeDot_->stopAllActions();
  ApplyScaleEffectsInOut(1.0f, nextDot());
}

void Phase5_JoinTheDots::xtTouchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  if (dragState_ != kDragging) return;
  stretchBand(touchPoint_);
  // Only the next dot in order counts, so crossing others does nothing. Reaching the last dot
  // raises currentIndex_ before the check below, which then looks for dot 1 in the same move.
  if (currentIndex_ < dotCount_ - 1 && holds(dot(currentIndex_ + 2), touchPoint_)) reachNextDot();
  if (currentIndex_ == dotCount_ - 1 && holds(dot(1), touchPoint_)) closeLoop();
}

void Phase5_JoinTheDots::stretchBand(engine::Point to) {
  const engine::Point from = rubberBand_->position();
  // The share of the band's usable length needed to reach the finger, capped at its natural width.
  // With a usable length of 400, a finger 100 away gives 0.25 and one 600 away gives 1.
  const float ratio = from.distance(to) / (rubberBand_->contentSize().width - kBandSlack * screenFactorY());
  rubberBand_->setScaleX(ratio > 1.0f ? 1.0f : ratio);
  const engine::Point d = to - from;
  rubberBand_->setRotation(0);
  // atan2 takes x first, so the angle is measured clockwise from straight up. A finger straight to
  // the right gives 90 + 270 = 360, no turn, matching a band that lies to the right of its anchor;
  // straight up gives 270.
  rubberBand_->setRotation(std::atan2(d.x, d.y) * kDegreesPerRadian + kBandTurn);
}

void Phase5_JoinTheDots::praise() {
  // Only draws of 0, 1 and 2 have a voice; the others stay silent, so praise does not follow each
  // joined dot.
  const int pick = engine::Director::instance().random().next() % kPraiseDraw;
  if (pick < 3) {
    audio().stopAllEffects();
    audio().playEffect(kPraiseVoices[pick], false);
  }
}

void Phase5_JoinTheDots::reachNextDot() {
  // Must come before the joint voice, because praise may stop all effects and would cut that voice
  // off.
  praise();
  audio().playEffect(pickVoice(kJointVoices), false);
  // Segment n leads from dot n to the next, so it is shown before the index moves. From dot 1,
  // index 0 shows segment 1, then becomes 1, and the band and large dot move to dot 2.
  segment(currentIndex_ + 1)->setVisible(true);
  ++currentIndex_;
  const engine::Point reached = dot(currentIndex_ + 1)->position();
  rubberBand_->setPosition(reached);
  largeDot_->setPosition(reached);
  // Collapses the band at its new start. dragState_ stays on dragging, so the finger can carry on
  // to the next dot without lifting.
  rubberBand_->setScaleX(0);
  if (ParticleSetup* particles = celebration()) particles->ResetParticle(false, reached, 0);
  ApplyScaleEffectsInOut(1.0f, nextDot());
}

void Phase5_JoinTheDots::closeLoop() {
  largeDot_->setVisible(false);
  segment(dotCount_)->setVisible(true);
  // Past the last dot, so neither check in touchesMoved can match again.
  currentIndex_ = dotCount_;
  rubberBand_->setScaleX(0);
  // From this state a release does not return to idle, and new touches cannot start a drag on the
  // finished shape.
  dragState_ = kShapeDone;
  if (ParticleSetup* particles = celebration()) particles->ResetParticle(false, dot(1)->position(), 0);
  scheduleOnce(&Phase5_JoinTheDots::ViewComplete, kViewCompleteDelay);
  lightOutline_->setVisible(true);
}

void Phase5_JoinTheDots::xtTouchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  if (dragState_ != kDragging) return;
  // Lifting early loses only the unfinished stretch: currentIndex_, the shown segments and the
  // large dot's place are kept, and the child resumes from the last dot reached.
  dragState_ = kIdle;
  rubberBand_->setScaleX(0);
  ApplyScaleEffects(1.0f, largeDot_);
}

void Phase5_JoinTheDots::xtDoubleTapGesture(engine::Point) {}

// The end of a shape -------------------------------------------------------------------------

void Phase5_JoinTheDots::ViewComplete(float) {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  audio().playEffect(kPhase5Shapes[shapeNumber_ - 1].nameVoice, false);

  // The name bounces up past its normal size and then settles at the screen factors.
  shapeName_->runAction(engine::Sequence::create(
      {engine::EaseBounceOut::create(engine::ScaleTo::create(0.7f, kPulseScale * sx, kPulseScale * sy)),
       engine::EaseIn::create(engine::ScaleTo::create(0.6f, sx, sy), 1.0f)}));

  // Raised before either timer is set, since the comparison below and the next scene both use the
  // new value.
  ++shapeCounter;
  if (shapeCounter <= kPhase5ShapeCount) {
    scheduleOnce(&Phase5_JoinTheDots::NextShape, kNextDelay);
  } else {
    scheduleOnce(&Phase5_JoinTheDots::PhaseComplete, kNextDelay);
  }

  // dot(1) is null for a shape without dots, so the burst then falls back to a default point.
  if (ParticleSetup* particles = celebration())
    particles->ResetParticle(true, dot(1) ? dot(1)->position() : engine::Point{}, kDoneParticlesDelay);

  for (int i = 0; i < segmentCount_; ++i) segments_[i]->runAction(engine::FadeOut::create(kFadeSeconds));
  for (int i = 0; i < dotCount_; ++i) {
    dots_[i]->runAction(engine::FadeOut::create(kFadeSeconds));
    dotLabels_[i]->runAction(engine::FadeOut::create(kFadeSeconds));
  }
  // The fade and the bounce are separate actions on the same sprite, so the dark outline appears
  // while it grows, as the segments, dots and numbers fade out.
  darkOutline_->runAction(engine::FadeIn::create(kFadeSeconds));
  darkOutline_->runAction(engine::Sequence::create(
      {engine::EaseBounceOut::create(engine::ScaleTo::create(1.0f, kPulseScale * sx, kPulseScale * sy)),
       engine::EaseIn::create(engine::ScaleTo::create(0.5f, sx, sy), 1.0f)}));
}

void Phase5_JoinTheDots::NextShape(float) {
  engine::Director::instance().replaceScene(Phase5_JoinTheDots::scene());
}

// The unlock step runs first, and the chooser replaces this scene after kRedirectDelay.
void Phase5_JoinTheDots::PhaseComplete(float) {
  runUnlockStep();
  scheduleOnce(&Phase5_JoinTheDots::redirect, kRedirectDelay);
}

void Phase5_JoinTheDots::redirect(float) { engine::Director::instance().replaceScene(LevelScreen::scene()); }
