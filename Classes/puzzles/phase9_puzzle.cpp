/*
 * Plays one round of the shape puzzle on a layer that is replaced when the round ends. init lays
 * out the backdrop and drop targets and schedules a builder, which creates the buttons, shadows,
 * hidden filled copies and drag copies a second later. A touch on a button selects a shape, moves
 * carry its drag copy, and the release either fills a slot or parks the copy again. The twelfth
 * fill raises phs9_level before the scene changes, because the next scene reads that global to
 * choose its round. Shape and slot numbers start at 1 in calls and at 0 in the arrays.
 */
#include "phase9_puzzle.h"

#include "GameGlobals.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

engine::Point designPointOf(phase9::DesignPoint p) { return designPoint(p.x, p.y); }

}  // namespace

engine::RefPtr<phase9_puzzle> phase9_puzzle::create() { return engine::createNode<phase9_puzzle>(); }

engine::RefPtr<engine::Scene> phase9_puzzle::scene() { return makeLevelScene<phase9_puzzle>(); }

phase9_puzzle::phase9_puzzle() : LevelLayer(9) {}

bool phase9_puzzle::init() {
  if (!LevelLayer::init()) return false;
  scheduleOnce(&phase9_puzzle::touch_began, kTouchOnDelay);
  selected_ = kNoShape;
  totalPlaced_ = 0;
  // Copied because dropShape raises phs9_level on the twelfth fill, while levelend must still
  // compare the round just played.
  round_ = phs9_level;
  placed_.fill(0);

  audio().stopAllEffects();
  audio().playEffect(kStartVoice, false);
  scheduleOnce(&phase9_puzzle::snd_b4_drag, kInstructionDelay);

  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  engine::RefPtr<engine::Sprite> frame = engine::Sprite::create(kFramePicture);
  frame->setPosition(designPoint(512, 384));
  frame->setScale(sx, sy);
  markPlaced(*frame);
  addChild(frame, kBackdropZ, kFrameTag);
  engine::RefPtr<engine::Sprite> background = engine::Sprite::create(kBackgroundPicture);
  background->setPosition(designPoint(512, 384));
  background->setScale(sx, sy);
  addChild(background, kBackdropZ);

  // The board and plates start at scale 0 and reach full size in 0.75 s, before the round builder
  // runs at 1.0 s. Lengthening the growth past that delay would put buttons on plates that are
  // still growing.
  std::vector<engine::RefPtr<engine::Sprite>> growing;
  growing.push_back(engine::Sprite::create(kBoardPicture));
  growing.back()->setPosition(designPoint(512, 384));
  for (const phase9::DesignPoint& at : phase9::kPlatePoints) {
    growing.push_back(engine::Sprite::create(kPlatePicture));
    growing.back()->setPosition(designPointOf(at));
  }
  for (const engine::RefPtr<engine::Sprite>& sprite : growing) {
    sprite->setScale(0);
    addChild(sprite, kBoardZ);
    sprite->runAction(engine::ScaleTo::create(kGrowSeconds, mean));
  }

  switch (round_) {
    case 1: scheduleOnce(&phase9_puzzle::level1_init, kRoundBuildDelay); break;
    case 2: scheduleOnce(&phase9_puzzle::level2_init, kRoundBuildDelay); break;
    case 3: scheduleOnce(&phase9_puzzle::level3_init, kRoundBuildDelay); break;
    // Without a builder the sprite arrays stay null. touchesBegan skips null buttons, so no shape
    // can be selected.
    default: engine::log("phase9_puzzle: no round %d; nothing is built", round_); break;
  }

  for (int s = 0; s < phase9::kShapes; ++s) {
    for (int k = 0; k < phase9::kSlotsPerShape; ++k) {
      const phase9::SlotRect& r = phase9::kSlotRects[s][k];
      // Only the corner follows the screen. With both factors at 0.5, the slot at 247, 552 starts
      // at 123.5, 276 and is still 50 wide.
      slotRects_[s][k] = engine::Rect(r.x * sx, r.y * sy, static_cast<float>(r.side), static_cast<float>(r.side));
    }
  }

  engine::RefPtr<engine::Sprite> hint = engine::Sprite::create(kHintPicture);
  hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hint->setScale(sx, sy);
  addChild(hint, kHintZ, kHintTag);

  finishBuild();
  return true;
}

// Rounds -------------------------------------------------------------------------------------

void phase9_puzzle::level1_init(float) { buildRound(1); }

void phase9_puzzle::level2_init(float) { buildRound(2); }

void phase9_puzzle::level3_init(float) { buildRound(3); }

// Expects a round from 1 to 3, since the rows from roundShape are used without a null check. Round
// 2, shape 3 reads row (2 - 1) * 3 + 3 - 1 = 5, the circle.
void phase9_puzzle::buildRound(int round) {
  // Touches are held off for another second from here, so a drag cannot start the moment the
  // sprites appear.
  setTouchEnabled(false);
  scheduleOnce(&phase9_puzzle::touch_began, kTouchOnDelay);
  const float mean = screenFactorMean();
  // Returns a plain pointer that outlives the local reference because the layer keeps the sprite
  // as a child. Removing the child would leave the stored pointer dangling.
  auto add = [this, mean](const char* picture, engine::Point at, int z) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
    sprite->setPosition(at);
    sprite->setScale(mean);
    addChild(sprite, z);
    return sprite.get();
  };

  for (int s = 0; s < phase9::kShapes; ++s) {
    buttons_[s] = add(phase9::roundShape(round, s + 1)->button, designPointOf(phase9::kPlatePoints[s]), kShapeZ);
    buttons_[s]->setTag(s + 1);
  }
  for (int s = 0; s < phase9::kShapes; ++s) {
    const phase9::RoundShape& row = *phase9::roundShape(round, s + 1);
    for (int k = 0; k < phase9::kSlotsPerShape; ++k)
      shadows_[s][k] = add(row.shadow, designPointOf(row.shadows[k]), kShapeZ);
  }
  // All twelve filled copies exist from the start, so a fill only has to show one. Their points
  // can differ slightly from the shadows: the first star's shadow is at 247, 552 and its copy at
  // 246, 550.
  for (int s = 0; s < phase9::kShapes; ++s) {
    const phase9::RoundShape& row = *phase9::roundShape(round, s + 1);
    for (int k = 0; k < phase9::kSlotsPerShape; ++k) {
      filledCopies_[s][k] = add(row.picture, designPointOf(row.filled[k]), kCopyZ);
      filledCopies_[s][k]->setVisible(false);
    }
  }
  // One drag copy per shape serves all four of its fills, going back to the parking point after
  // each drop.
  for (int s = 0; s < phase9::kShapes; ++s) {
    dragCopies_[s] = add(phase9::roundShape(round, s + 1)->picture, kParkingPoint, kCopyZ);
    parkPiece(*dragCopies_[s]);
  }
}

void phase9_puzzle::touch_began(float) { setTouchEnabled(true); }

void phase9_puzzle::snd_b4_drag(float) {
  audio().stopAllEffects();
  audio().playEffect(kInstructionVoice, false);
}

// Touches ------------------------------------------------------------------------------------

void phase9_puzzle::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  // The hint test takes the world point, while buttons and slots are compared in layer space.
  const engine::Point world = touches.front()->location();
  touchPoint_ = convertToNodeSpace(world);
  tryHintPress(world);

  for (int s = 0; s < phase9::kShapes; ++s) {
    engine::Sprite* b = buttons_[s];
    // A shape with four fills can no longer be picked up, which keeps placed_ from passing 4.
    if (!b || !b->boundingBox().containsPoint(touchPoint_) || placed_[s] >= phase9::kSlotsPerShape) continue;
    selected_ = s + 1;
    dragging_[s] = true;
    audio().playEffect(s + 1 == phase9::kShapes ? kBottomTapSound : kTapSound, false);
    break;
  }
}

void phase9_puzzle::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  // kNoShape is 100, outside 1 to 3, so validShape also rejects moves made with nothing selected.
  if (!validShape(selected_) || placed_[selected_ - 1] >= phase9::kSlotsPerShape) return;
  engine::Sprite* copy = dragCopies_[selected_ - 1];
  if (!copy) return;
  copy->setPosition(touchPoint_);
  copy->setVisible(true);
}

void phase9_puzzle::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  // The shape comes from dragging_, and dropShape then checks it against selected_ before it fills
  // or counts a miss.
  for (int s = 0; s < phase9::kShapes; ++s) {
    if (!dragging_[s]) continue;
    dropShape(s + 1, touchPoint_);
    break;
  }
  dimFullShapes();
}

void phase9_puzzle::dropShape(int shape, engine::Point at) {
  const int s = shape - 1;
  engine::Sprite* copy = dragCopies_[s];
  if (!copy) return;
  for (int k = 0; k < phase9::kSlotsPerShape; ++k) {
    // Slots are tried in order and the first free one touched by the copy's box wins, whatever the
    // size of the overlap. If slots 1 and 2 are both touched and 1 is filled, 2 is taken. Clearing
    // selected_ after a fill makes this test fail for the remaining slots, so one drop fills one
    // slot at most.
    if (filled_[s][k] || selected_ != shape || !copy->boundingBox().intersectsRect(slotRects_[s][k])) continue;
    filledCopies_[s][k]->setVisible(true);
    parkPiece(*copy);
    ++totalPlaced_;
    ++placed_[s];
    // Cancels a pending praise or instruction, and the per-frame view scale check with them.
    unscheduleAllSelectors();
    // Must follow the unscheduling above, which would otherwise cancel this praise too.
    scheduleOnce(&phase9_puzzle::appreciate_sound, kPraiseDelay);
    dragging_[s] = false;
    filled_[s][k] = true;
    selected_ = kNoShape;
    if (ParticleSetup* layer = celebration()) layer->ResetParticle(false, at, kBurstDelay);
    audio().playEffect(kFillSound, false);
  }

  // Checked after the loop so that levelend is scheduled once the fill has cleared the older
  // timers. Praise comes at 0.5 s and the level end at 1.5 s, so the voice starts before the scene
  // goes.
  if (totalPlaced_ == phase9::kFillsPerRound) {
    ++phs9_level;
    if (ParticleSetup* layer = celebration()) layer->ResetParticle(true, engine::Point{0, 0}, 0);
    scheduleOnce(&phase9_puzzle::levelend, kLevelEndDelay);
  } else if (selected_ == shape) {
    // A miss with shape 1 or 2 cancels pending timers such as a praise or the instruction; a miss
    // with shape 3 leaves them running.
    if (shape != phase9::kShapes) unscheduleAllSelectors();
    parkPiece(*copy);
    dragging_[s] = false;
    selected_ = kNoShape;
    scheduleOnce(&phase9_puzzle::wrong_appreciation, kPraiseDelay);
  }
}

// Goes over all buttons on each release; setting the same opacity again changes nothing.
void phase9_puzzle::dimFullShapes() {
  for (int s = 0; s < phase9::kShapes; ++s)
    if (buttons_[s] && placed_[s] == phase9::kSlotsPerShape) buttons_[s]->setOpacity(kDimmedOpacity);
}

// Voices and the end of a round ----------------------------------------------------------------

void phase9_puzzle::appreciate_sound(float) {
  audio().stopAllEffects();
  audio().playEffect(pickVoice(kPraiseVoices), false);
}

void phase9_puzzle::wrong_appreciation(float) {}

void phase9_puzzle::levelend(float) {
  setTouchEnabled(false);
  // phs9_level was already raised by the last fill, so after round 1 the new scene reads 2 and
  // builds round 2.
  if (round_ < phase9::kRounds) {
    engine::Director::instance().replaceScene(scene());
    return;
  }
  runUnlockStep();
  scheduleOnce(&phase9_puzzle::redirect, kRedirectDelay);
}

void phase9_puzzle::redirect(float) { engine::Director::instance().replaceScene(LevelScreen::scene()); }

// State --------------------------------------------------------------------------------------

int phase9_puzzle::placed(int shape) const { return validShape(shape) ? placed_[shape - 1] : 0; }

// The range checks come first and short-circuit, so a bad number gives false and never indexes the
// array.
bool phase9_puzzle::slotFilled(int shape, int slot) const {
  return validShape(shape) && validSlot(slot) && filled_[shape - 1][slot - 1];
}

engine::Rect phase9_puzzle::slotRect(int shape, int slot) const {
  return validShape(shape) && validSlot(slot) ? slotRects_[shape - 1][slot - 1] : engine::Rect{};
}

engine::Sprite* phase9_puzzle::button(int shape) const { return validShape(shape) ? buttons_[shape - 1] : nullptr; }

engine::Sprite* phase9_puzzle::dragCopy(int shape) const {
  return validShape(shape) ? dragCopies_[shape - 1] : nullptr;
}

engine::Sprite* phase9_puzzle::shadow(int shape, int slot) const {
  return validShape(shape) && validSlot(slot) ? shadows_[shape - 1][slot - 1] : nullptr;
}

// The sprite is returned even while hidden, so a non-null result does not mean the slot is filled;
// slotFilled tells that.
engine::Sprite* phase9_puzzle::filledCopy(int shape, int slot) const {
  return validShape(shape) && validSlot(slot) ? filledCopies_[shape - 1][slot - 1] : nullptr;
}
