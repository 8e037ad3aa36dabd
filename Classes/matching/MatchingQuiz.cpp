/*
 * Runs a pair-matching quiz over rounds of four, six or eight framed slots, where a tapped object
 * and a tapped partner match when their tags are equal. A round is shuffled and laid out so that
 * frames, objects and partners follow one index scheme, which the touch code relies on. A touch
 * stores the tags and schedules a delayed check; the second check judges the pair and resets the
 * selection. The running total of pairs, kept across rounds, decides when the next layout is built
 * and when the level ends.
 */
#include "MatchingQuiz.h"

#include <cstdio>
#include <string>
#include <utility>

#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/services/audio.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

std::string objectPicture(int number) {
  // Room for 31 characters and the terminator; snprintf cuts a longer name.
  char name[32];
  std::snprintf(name, sizeof name, MatchingQuiz::kObjectPictureFormat, number);
  return name;
}

// A frame keeps its size when its picture changes, so its box stays the slot's.
void showPicture(engine::Sprite* frame, const char* picture) {
  if (frame) frame->setTexture(engine::Director::instance().textureCache().addImage(picture));
}

// The box is in the parent's space, so the point must be in this layer's space. A null node is
// never hit.
bool holds(const engine::Node* node, engine::Point at) {
  return node && node->boundingBox().containsPoint(at);
}

}  // namespace

MatchingQuiz::MatchingQuiz(int level, const MatchingQuizRules& rules)
    : LevelLayer(level), rules_(rules) {}

bool MatchingQuiz::init() {
  if (!LevelLayer::init()) return false;
  audio().stopAllEffects();
  audio().playEffect(frameRow().hintVoice, false);

  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float backdrop = rules_.backdropScale;
  // All three share z 0, so the order here is the drawing order. The rules' scale applies to the
  // first two only.
  const std::pair<const char*, float> backdrops[] = {
      {kBackdropPicture, backdrop}, {kBackgroundPicture, backdrop}, {kPopupPicture, 1.0f}};
  for (const auto& [picture, factor] : backdrops) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
    sprite->setPosition(designPoint(512, 384));
    sprite->setScale(factor * sx, factor * sy);
    addChild(sprite, 0);
  }

  // Called directly and not through buildRound, because the hint voice has already been started
  // above and the first round does not spin.
  setUpRound(QuizLayout::Grid2x2, false);

  engine::RefPtr<engine::Sprite> hint = engine::Sprite::create(rules_.hintPicture);
  hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hint->setScale(sx, sy);
  addChild(hint, 0, kHintTag);

  finishBuild();
  return true;
}

// Rounds -------------------------------------------------------------------------------------

int MatchingQuiz::slotCount() const {
  switch (layout_) {
    case QuizLayout::Grid2x2: return 4;
    case QuizLayout::Grid3x2: return 6;
    case QuizLayout::Grid4x2: return 8;
  }
  return 4;
}

// Fisher-Yates shuffle of 0..n-1, then every entry is raised by one because slots and pictures
// count from 1. With n = 4, i = 3 and r = 6, 6 % 4 = 2 swaps entries 3 and 2. The unsigned cast
// keeps the remainder from being negative.
void MatchingQuiz::shuffleSlots() {
  for (int i = 0; i < slotCount(); ++i) slotOrder_[i] = i;
  engine::Random& random = engine::Director::instance().random();
  for (int i = slotCount() - 1; i >= 1; --i) {
    const unsigned r = static_cast<unsigned>(random.next());
    std::swap(slotOrder_[i], slotOrder_[r % static_cast<unsigned>(i + 1)]);
  }
  for (int i = 0; i < slotCount(); ++i) ++slotOrder_[i];
}

// One shuffle serves both places and pictures. Object k stands in slot slotOrder_[k], partner k in
// slotOrder_[p + k], and frame i in slotOrder_[i], so frames 0..p-1 lie with the objects and
// frames p..n-1 with the partners. In a 2x2 round (p = 2), partner 1 is in frame 3.
void MatchingQuiz::layOutRound(bool spin) {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const int n = slotCount();
  const int p = n / 2;
  shuffleSlots();

  frames_.fill(nullptr);
  objects_.fill(nullptr);
  partners_.fill(nullptr);
  for (int i = 0; i < n; ++i) {
    engine::RefPtr<engine::Sprite> frame = engine::Sprite::create(kFramePicture);
    frame->setScale(sx, sy);
    addChild(frame, 0, i + 1);
    frames_[i] = frame.get();
  }
  for (int k = 0; k < p; ++k) {
    // Entries 1..p of the shuffle are distinct, so no two objects of a round share a picture. The
    // partner gets the same number below, which makes the pair.
    engine::RefPtr<engine::Sprite> object = engine::Sprite::create(objectPicture(slotOrder_[k + 1]));
    object->setScale(sx, sy);
    addChild(object, 0, k + 1);
    objects_[k] = object.get();
  }
  for (int k = 0; k < p; ++k) addPartner(k, slotOrder_[k + 1]);

  if (spin) {
    for (int k = 0; k < p; ++k) {
      if (partners_[k]) partners_[k]->runAction(engine::RotateBy::create(kSpinSeconds, 360));
      objects_[k]->runAction(engine::RotateBy::create(kSpinSeconds, 360));
    }
    for (int i = 0; i < n; ++i) frames_[i]->runAction(engine::RotateBy::create(kSpinSeconds, 360));
  }

  // Slots run from 1 to n, so the table is read at those indexes and entry 0 is not used.
  const SlotTable& table = *rules_.grids[static_cast<int>(layout_)];
  auto slotPoint = [&table](int slot) { return designPoint(table[slot].x, table[slot].y); };
  for (int k = 0; k < p; ++k) {
    objects_[k]->setPosition(slotPoint(slotOrder_[k]));
    if (partners_[k]) partners_[k]->setPosition(slotPoint(slotOrder_[p + k]));
  }
  for (int i = 0; i < n; ++i) frames_[i]->setPosition(slotPoint(slotOrder_[i]));
}

void MatchingQuiz::buildRound(QuizLayout layout) {
  audio().playEffect(frameRow().hintVoice, false);
  setUpRound(layout, true);
}

void MatchingQuiz::setUpRound(QuizLayout layout, bool spin) {
  // Must come first: slotCount() reads layout_, and both calls below depend on it.
  layout_ = layout;
  prepareRound(slotCount());
  layOutRound(spin);
}

// Scheduled after every right pair, so it acts only when the total is exactly 2, the end of the
// first round.
void MatchingQuiz::Stage2(float) {
  if (pairsFound_ != 2) return;
  buildRound(QuizLayout::Grid3x2);
}

void MatchingQuiz::stage3(float) { buildRound(QuizLayout::Grid3x2); }

void MatchingQuiz::stage4(float) { buildRound(QuizLayout::Grid4x2); }

void MatchingQuiz::stage5(float) { buildRound(QuizLayout::Grid4x2); }

// Items --------------------------------------------------------------------------------------

engine::Sprite* MatchingQuiz::frame(int tag) const {
  // Tags count from 1. Tag 0 (nothing chosen) and tags beyond the current round give null, so
  // callers must check.
  return tag >= 1 && tag <= slotCount() ? frames_[tag - 1] : nullptr;
}

engine::Sprite* MatchingQuiz::object(int tag) const {
  return tag >= 1 && tag <= pairCount() ? objects_[tag - 1] : nullptr;
}

engine::Node* MatchingQuiz::partner(int tag) const {
  return tag >= 1 && tag <= pairCount() ? partners_[tag - 1] : nullptr;
}

// Touches ------------------------------------------------------------------------------------

void MatchingQuiz::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  const engine::Point at = touchPoint_;

  if (hitsHint(touches.front()->location()) && !isHintLocked()) pressHint(*hintButton());

  // The frame number is kept even when no item is hit, and stays as it was when the touch misses
  // all frames.
  for (int i = 0; i < slotCount(); ++i)
    if (holds(frames_[i], at)) touchedFrame_ = i + 1;

  const int p = pairCount();
  for (int k = 0; k < p; ++k) {
    if (!holds(objects_[k], at)) continue;
    // Under this rule a second object tap in the first round is dropped until a judgement clears
    // objectSelected_; partners can still be tapped.
    if (rules_.roundOneIgnoresSecondObject && layout_ == QuizLayout::Grid2x2 && objectSelected_) continue;
    objectSelected_ = true;
    objectTag_ = k + 1;
    tapItem(*objects_[k], k);
  }
  for (int k = 0; k < p; ++k) {
    if (!holds(partners_[k], at)) continue;
    partnerTag_ = k + 1;
    tapItem(*partners_[k], p + k);
  }
}

// slotIndex is the item's frame: k for an object, p + k for a partner. Judging is left to the
// delayed check, which reads the tags and touchedFrame_ as they stand by then.
void MatchingQuiz::tapItem(engine::Node& item, int slotIndex) {
  bounce(item);
  if (frames_[slotIndex]) bounce(*frames_[slotIndex]);
  scheduleOnce(&MatchingQuiz::check_correct, kCheckDelay);
  scheduleOnce(&MatchingQuiz::check_wrong, kCheckDelay);
  showPicture(frame(touchedFrame_), kFrameRightPicture);
  audio().playEffect(kTapSound, false);
}

// Squashes and returns, ending at the mean screen factor on both axes.
void MatchingQuiz::bounce(engine::Node& node) {
  const float mean = screenFactorMean();
  node.runAction(engine::EaseBounceOut::create(
      engine::Sequence::create({engine::ScaleTo::create(kBounceStepSeconds, kBounceSquash * mean),
                                engine::ScaleTo::create(kBounceStepSeconds, mean)})));
}

// Nothing is dragged in this quiz; moving and lifting the finger only update touchPoint_ and the
// log.
void MatchingQuiz::touchesMoved(const std::vector<engine::Touch*>& touches) {
  logTouch("moved", touches);
}

void MatchingQuiz::touchesEnded(const std::vector<engine::Touch*>& touches) {
  logTouch("ended", touches);
}

void MatchingQuiz::logTouch(const char* what, const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  engine::log("%s: touch %s at (%.1f, %.1f)", frameRow().layerClass, what, touchPoint_.x, touchPoint_.y);
}

// Judging ------------------------------------------------------------------------------------

void MatchingQuiz::check_correct(float) {
  // The first check of a pair only remembers its frame, and the second one judges. Object 2 with
  // partner 2 is right; two objects in a row leave partnerTag_ at 0 and are judged wrong.
  ++tapCount_;
  if (tapCount_ == 1) {
    firstFrame_ = touchedFrame_;
    return;
  }
  if (objectTag_ == partnerTag_) {
    judgeRight();
  } else {
    judgeWrong();
  }
}

void MatchingQuiz::judgeRight() {
  if (rules_.rightPairSound) audio().playEffect(kPairSound, false);
  engine::Sprite* touched = frame(touchedFrame_);
  engine::RefPtr<engine::ParticleSystem> pop = engine::ParticleSystem::create(kPopParticles);
  if (touched) pop->setPosition(touched->position());
  pop->setScale(screenFactorX(), screenFactorY());
  pop->setVisible(true);
  addChild(pop, kPopZ);
  popParticles_ = pop.get();

  // Collected before the tags are reset, since tag 0 finds nothing. frame(objectTag_) is the
  // object's own frame and is usually also the touched or the first one, so parkPiece can run
  // twice on the same node.
  engine::Node* leaving[] = {object(objectTag_), partner(partnerTag_), touched, frame(objectTag_),
                             frame(firstFrame_)};
  for (engine::Node* node : leaving)
    if (node) parkPiece(*node);

  objectSelected_ = false;
  objectTag_ = partnerTag_ = tapCount_ = 0;
  ++pairsFound_;
  scheduleOnce(&MatchingQuiz::right_sound, kVoiceDelay);
  // Both timers start on every right pair; the callbacks look at pairsFound_ to decide whether a
  // round has ended.
  scheduleOnce(&MatchingQuiz::Stage2, kNextRoundDelay);
  scheduleOnce(&MatchingQuiz::game_complete, kCompleteDelay);
}

void MatchingQuiz::judgeWrong() {
  objectTag_ = partnerTag_ = 0;
  // Both frames of the pair turn wrong until normal_button restores the plain picture on all
  // frames of the round.
  for (int tag : {touchedFrame_, firstFrame_}) showPicture(frame(tag), kFrameWrongPicture);
  tapCount_ = 0;
  scheduleOnce(&MatchingQuiz::wrong_sound, kVoiceDelay);
  scheduleOnce(&MatchingQuiz::normal_button, rules_.normalButtonDelay);
  objectSelected_ = false;
}

// Only logs. A single tap leaves the other tag at 0, so it is logged as a mismatch too.
void MatchingQuiz::check_wrong(float) {
  if (objectTag_ != partnerTag_)
    engine::log("%s: object %d and partner %d do not match", frameRow().layerClass, objectTag_, partnerTag_);
}

void MatchingQuiz::normal_button(float) {
  for (int i = 0; i < slotCount(); ++i) showPicture(frames_[i], kFramePicture);
}

void MatchingQuiz::right_sound(float) {
  // Cuts off effects still playing so that the voice is heard alone.
  audio().stopAllEffects();
  audio().playEffect(pickVoice(kRightVoices), false);
}

void MatchingQuiz::wrong_sound(float) {
  audio().stopAllEffects();
  audio().playEffect(pickVoice(kWrongVoices), false);
}

// The end of a round -------------------------------------------------------------------------

void MatchingQuiz::game_complete(float) {
  switch (pairsFound_) {
    // Running totals at the end of each round: 2, then 2 + 3 = 5, 5 + 3 = 8, 8 + 4 = 12, and the
    // full quiz. Other totals are mid-round.
    case 2: case 5: case 8: case 12: case kQuizPairs: break;
    default: return;
  }
  if (ParticleSetup* layer = celebration()) layer->ResetParticle(true, kDoneAt, kDoneParticlesDelay);
  // A total of 2 schedules nothing here, because judgeRight has already scheduled Stage2. Totals 8
  // and 12 both lead to a 4x2 round.
  if (pairsFound_ == 5) {
    scheduleOnce(&MatchingQuiz::stage3, kNextRoundDelay);
  } else if (pairsFound_ == 8 || pairsFound_ == 12) {
    scheduleOnce(&MatchingQuiz::stage4, kNextRoundDelay);
  } else if (pairsFound_ == kQuizPairs) {
    runUnlockStep();
    scheduleEnd();
  }
}

void MatchingQuiz::help_sound(float dt) { releaseHintLock(dt); }

// The lock is released through help_sound after the given seconds.
void MatchingQuiz::armHintRelease(float seconds) { scheduleOnce(&MatchingQuiz::help_sound, seconds); }

void MatchingQuiz::task_particles(float) {}
