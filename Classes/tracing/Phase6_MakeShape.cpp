/*
 * Runs one screen of a tracing game: the child drags a leaf along invisible checkpoints, part by
 * part, until the picture of a shape is complete. init sets the stage and delays both touches and
 * the building of the shape, whose sprites and progress go into one entry of sets_. The touch
 * handlers move the leaf and mark parts done, and a per-frame check notices when none is open,
 * plays the ending and writes the next shape number to the global phs6_shapeNo. level_change then
 * opens a fresh scene that reads that number, or ends the level through the unlock step and the
 * level screen.
 */
#include "tracing/Phase6_MakeShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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

// Shape numbers, counted from 1, that get special handling below. They must agree with the cases
// in changeTheShape and with the row order of the shape tables, where number n is row n - 1.
constexpr int kCircle = 1;
constexpr int kHeart = 2;
constexpr int kOval = 4;
constexpr int kZ = 0;

// The breathing loop: a pause, a squash, and back with a bounce.
constexpr float kBreathPause = 1.0f;
constexpr float kBreathSquashSeconds = 0.3f;
constexpr float kBreathSquashX = 0.75f;
constexpr float kBreathSquashY = 0.9f;
constexpr float kBreathBackSeconds = 0.6f;

// The end of a shape.
constexpr float kLeafWait = 2.0f;
constexpr float kLeafFlySeconds = 1.0f;
constexpr float kLeafShrinkSeconds = 1.0f;
// Counted from the same moment as the leaf's sequence, which takes 2.0 + 1.0 + 1.0 = 4.0 s; the
// name therefore starts to grow 0.2 s after the leaf has shrunk away. Change the leaf times and
// this wait together.
constexpr float kLabelWait = 4.2f;
constexpr float kLabelPopSeconds = 0.2f;
constexpr float kLabelPop = 1.3f;
constexpr float kLabelBackSeconds = 0.5f;
constexpr float kBlinkWait = 1.0f;
constexpr float kBlinkSeconds = 1.0f;
constexpr unsigned kBlinks = 3;

// The collision test answers at once unless this draw comes up.
constexpr int kCollisionDraw = 5;
constexpr int kPixelTestPick = 2;

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// Fills a picture name from a printf format, which must hold exactly one int conversion. A result
// longer than 95 characters is cut off, not written past the buffer.
std::string numbered(const char* format, int n) {
  char name[96];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

engine::Point design(TracePoint p) { return designPoint(p.x, p.y); }

// The scales are final values, so callers multiply in the screen factors themselves. The layer
// holds the sprite as a child, which is why callers can keep plain pointers after the returned
// reference is gone.
engine::RefPtr<engine::Sprite> addSprite(engine::Node& layer, const std::string& picture, engine::Point at,
                                         float scaleX, float scaleY, int z) {
  engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
  sprite->setPosition(at);
  sprite->setScale(scaleX, scaleY);
  layer.addChild(sprite, z);
  return sprite;
}

// A node's box in world points.
engine::Rect worldBox(const engine::Node& node) {
  // boundingBox is in the parent's space, so the parent's transform takes it to world space. A
  // node without a parent is taken to be in world space already.
  const engine::Node* parent = node.parent();
  return parent ? parent->nodeToWorldTransform().apply(node.boundingBox()) : node.boundingBox();
}

}  // namespace

engine::RefPtr<Phase6_MakeShape> Phase6_MakeShape::create() { return engine::createNode<Phase6_MakeShape>(); }

engine::RefPtr<engine::Scene> Phase6_MakeShape::scene() { return makeLevelScene<Phase6_MakeShape>(); }

Phase6_MakeShape::Phase6_MakeShape() : LevelLayer(6) {}

bool Phase6_MakeShape::init() {
  if (!LevelLayer::init()) return false;
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  setScale(screenFactorMean() * kLayerScale);

  // A copy for the life of this layer: checkShape moves the global on to the next shape while this
  // layer still handles touches and the ending of its own shape.
  shapeNumber_ = phs6_shapeNo;
  if (shapeNumber_ < 1 || shapeNumber_ > kPhase6ShapeCount) {
    // Only a fault elsewhere gets here (the chooser starts at 1, level_change stops at 10);
    // the first shape keeps the child playing instead of reading past the tables.
    engine::log("Phase6_MakeShape: phs6_shapeNo %d is not a shape; shape 1 shown", phs6_shapeNo);
    shapeNumber_ = 1;
  }
  checkpointScaleX_ = checkpointScaleY_ = 1.0f;
  audio().stopAllEffects();

  const engine::Point centre = designPoint(kCentre.x, kCentre.y);
  addSprite(*this, kBackgroundPicture, centre, kBackgroundScale * sx, kBackgroundScale * sy, kZ);
  addSprite(*this, kBlockingPicture, centre, kBackgroundScale * sx, kBackgroundScale * sy, kZ);
  engine::RefPtr<engine::Sprite> popup = addSprite(*this, kPopupPicture, centre, 0, 0, kZ);
  popup->runAction(engine::ScaleTo::create(kPopupSeconds, screenFactorMean()));

  const engine::Size screen = engine::Director::instance().winSize();
  // An off-screen canvas of the window's size for pixelsOverlap, which draws sprites into it and
  // reads their alpha back. It stays hidden so that its contents do not show over the game.
  engine::RefPtr<engine::RenderTexture> target =
      engine::RenderTexture::create(static_cast<int>(screen.width), static_cast<int>(screen.height));
  target->setPosition(screen.width / 2, screen.height / 2);
  target->setVisible(false);
  addChild(target, kZ);
  renderTexture_ = target.get();

  // Made here for whichever shape is shown, but buildShape adopts it as the set's tip only for the
  // circle; the other shapes get a tip of their own at the leaf.
  engine::RefPtr<engine::Sprite> tip = addSprite(*this, kPhase6TipPicture, designPoint(kCircleTipAt.x, kCircleTipAt.y),
                                                 kCircleTipFactor * sx, kCircleTipFactor * sy, kZ);
  tip->setColor(kTipColour);
  tip->setOpacity(kTipOpacity);
  circleTip_ = tip.get();

  // Touches and the shape arrive on separate timers. If a touch comes before the shape is built,
  // the set's leaf is still null and touchesBegan and touchesEnded stop there.
  setTouchEnabled(false);
  scheduleOnce(&Phase6_MakeShape::ViewEnabled, kTouchDelay);
  scheduleOnce(&Phase6_MakeShape::changeTheShape, kShapeDelay);

  engine::RefPtr<engine::Sprite> hint = engine::Sprite::create(kHintPicture);
  hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hint->setScale(sx, sy);
  addChild(hint, kHintZ, kHintTag);
  hint_ = hint.get();
  runHintStartGuard();
  return true;
}

void Phase6_MakeShape::ViewEnabled(float) { setTouchEnabled(true); }

// Silences running effects before the instruction, then builds the one shape of this layer. init
// has already forced shapeNumber_ into the range of the tables.
void Phase6_MakeShape::changeTheShape(float) {
  audio().stopAllEffects();
  audio().playEffect(kInstructionVoice, false);
  switch (shapeNumber_) {
    case 1: createCircleShape(); break;
    case 2: createHeartShape(); break;
    case 3: createHexagonShape(); break;
    case 4: createOvalShape(); break;
    case 5: createPentagonShape(); break;
    case 6: createRectangleShape(); break;
    case 7: createSquareShape(); break;
    case 8: createStarShape(); break;
    case 9: createTriangleShape(); break;
    default: break;
  }
}

// Building a shape ---------------------------------------------------------------------------

void Phase6_MakeShape::createCircleShape() { buildShape(1); }
void Phase6_MakeShape::createHeartShape() { buildShape(2); }
void Phase6_MakeShape::createHexagonShape() { buildShape(3); }
void Phase6_MakeShape::createOvalShape() { buildShape(4); }
void Phase6_MakeShape::createPentagonShape() { buildShape(5); }
void Phase6_MakeShape::createRectangleShape() { buildShape(6); }
void Phase6_MakeShape::createSquareShape() { buildShape(7); }
void Phase6_MakeShape::createStarShape() { buildShape(8); }
void Phase6_MakeShape::createTriangleShape() { buildShape(9); }

// Builds the sprites of shape `number`, counted from 1, and records them in its set; the oval,
// number 4, reads row 3 of each table. The part and checkpoint counts are capped at the lengths of
// the set's fixed arrays, so a longer table row cannot write past them.
void Phase6_MakeShape::buildShape(int number) {
  const int row = number - 1;
  const Phase6Shape& shape = kPhase6Shapes[row];
  const Phase6Pictures& pictures = kPhase6Pictures[row];
  const std::span<const TracePoint> checkpoints = kPhase6Checkpoints[row];
  const int parts = std::min(shape.parts, kPhase6MaxParts);
  const int count = std::min(static_cast<int>(checkpoints.size()), kPhase6MaxCheckpoints);
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  ShapeSet& set = sets_[static_cast<size_t>(row)];
  // Starts from a blank set, so no part counts as done and no stroke is running. `filled` then
  // tells touchesMoved and checkShape that this set has a shape behind it.
  set = ShapeSet{};
  set.filled = true;

  for (int i = 0; i < count; ++i) set.checkpointPoints[i] = design(checkpoints[i]);
  for (int k = 0; k < parts; ++k) set.partPoints[k] = design(kPhase6PartPoints[row][k]);

  // Highlights are hidden by visibility, with their opacity set in advance, so showing one takes a
  // single setVisible call. Picture names count from 1, hence k + 1.
  auto addHighlight = [&](int k) {
    engine::RefPtr<engine::Sprite> highlight =
        addSprite(*this, numbered(pictures.highlightFormat, k + 1), set.partPoints[k], sx, sy, kZ);
    highlight->setVisible(false);
    highlight->setOpacity(kHighlightOpacity);
    set.highlights[k] = highlight.get();
  };
  // Parts are hidden by opacity instead: tracing a part lights it by raising the opacity, and the
  // Blink at the end is free to toggle visibility.
  auto addPart = [&](int k) {
    engine::RefPtr<engine::Sprite> part =
        addSprite(*this, numbered(pictures.partFormat, k + 1), set.partPoints[k], sx, sy, kZ);
    part->setOpacity(0);
    set.parts[k] = part.get();
  };
  const engine::Point centre = designPoint(kCentre.x, kCentre.y);
  // Highlights and parts share one z, so their stacking is left to the order in which they are
  // added: either all highlights below all parts, or in pairs. The extra picture is looked at only
  // in the first case.
  if (pictures.highlightsFirst) {
    for (int k = 0; k < parts; ++k) addHighlight(k);
    if (pictures.extra) addSprite(*this, pictures.extra, centre, sx, sy, kZ)->setVisible(false);
    for (int k = 0; k < parts; ++k) addPart(k);
  } else {
    for (int k = 0; k < parts; ++k) {
      addHighlight(k);
      addPart(k);
    }
  }

  engine::RefPtr<engine::Sprite> full = addSprite(*this, pictures.full, centre, sx, sy, kZ);
  full->setOpacity(0);
  set.full = full.get();

  engine::RefPtr<engine::Sprite> leaf = addSprite(*this, kPhase6LeafPicture, design(shape.leafStart), sx, sy, shape.leafZ);
  set.leaf = leaf.get();
  if (shape.breathes) startBreathing(*leaf);

  if (number == kCircle) {
    set.tip = circleTip_;
  } else {
    // The tip starts exactly on the leaf. traceWithTip compares its box, not the finger, with the
    // checkpoints, so tipFactor also sets how near the tip must come to count as a hit.
    engine::RefPtr<engine::Sprite> tip =
        addSprite(*this, kPhase6TipPicture, leaf->position(), shape.tipFactor * sx, shape.tipFactor * sy, kZ);
    tip->setColor(kTipColour);
    tip->setOpacity(kTipOpacity);
    set.tip = tip.get();
  }

  // Only the oval's checkpoints were ever meant to take the factors; they are 1.0 for all.
  const float cx = number == kOval ? checkpointScaleX_ : 1.0f;
  const float cy = number == kOval ? checkpointScaleY_ : 1.0f;
  // Checkpoints stay at opacity 0 and serve only through their bounding boxes, whose size comes
  // from the tip picture and the scale given here. Index i is the position along the path, and the
  // part ranges count in it.
  for (int i = 0; i < count; ++i) {
    engine::RefPtr<engine::Sprite> checkpoint =
        addSprite(*this, kPhase6TipPicture, set.checkpointPoints[i], sx * cx, sy * cy, kZ);
    checkpoint->setColor({255, 255, 255});
    checkpoint->setTag(i);
    checkpoint->setOpacity(0);
    set.checkpoints[i] = checkpoint.get();
  }

  // Scale 0 keeps the name out of sight until checkShape pops it up.
  engine::RefPtr<engine::Label> name = engine::Label::create(ZentuMultiLanguageString(shape.word), kLabelFont, kFontSize);
  name->setPosition(design(shape.labelAt));
  name->setScale(0);
  addChild(name, kZ);
  set.name = name.get();
}

void Phase6_MakeShape::startBreathing(engine::Sprite& leaf) {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  // A new loop replaces a running one, so loops never pile up on the leaf.
  leaf.stopActionByTag(kBreathingTag);
  // With all screen factors at 1, one round rests 1.0 s, squashes to 0.75 by 0.9 in 0.3 s and
  // bounces back to 1 in 0.6 s, 1.9 s in total. The scales are absolute, so the loop does not
  // drift however often it repeats.
  engine::RefPtr<engine::RepeatForever> breathing = engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(kBreathPause),
       engine::EaseBackIn::create(engine::ScaleTo::create(kBreathSquashSeconds, kBreathSquashX * sx, kBreathSquashY * sy)),
       engine::EaseBounceOut::create(engine::ScaleTo::create(kBreathBackSeconds, screenFactorMean()))}));
  // The tag lets a restart stop only the old loop. touchesEnded relies on this: it starts the
  // leaf's move back first, and that move must survive the call to startBreathing.
  breathing->setTag(kBreathingTag);
  leaf.runAction(breathing);
}

// Gives the lowest part not yet traced, or the part count when all are done: with three parts and
// only the first done it returns 1, with all done 3. Callers must compare the result with the
// count before using it as an index.
int Phase6_MakeShape::firstOpenPart(const ShapeSet& set) const {
  // The row comes from the set's place in the array, so `set` must be a reference into sets_; a
  // copy would give a meaningless index.
  const int row = static_cast<int>(&set - sets_.data());
  const int parts = std::min(kPhase6Shapes[row].parts, kPhase6MaxParts);
  for (int k = 0; k < parts; ++k)
    if (!set.partDone[k]) return k;
  return parts;
}

// Touches ------------------------------------------------------------------------------------

void Phase6_MakeShape::keepTouch(const std::vector<engine::Touch*>& touches) {
  // Only the first touch counts, and callers must have checked that it exists. The point is turned
  // into layer space because the leaf, tip and checkpoints are children of the layer and their
  // boxes are in that space.
  touchPoint_ = convertToNodeSpace(touches.front()->location());
}

void Phase6_MakeShape::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  // The hint test gets the unconverted location, and it runs before the leaf test so that the
  // button also answers when no leaf is there or hit.
  tryHintPress(touches.front()->location());

  ShapeSet& set = sets_[static_cast<size_t>(shapeNumber_ - 1)];
  if (!set.leaf || !set.leaf->boundingBox().containsPoint(touchPoint_)) return;
  const int part = firstOpenPart(set);
  // A finished shape's leaf waits to fly off; touching it must not play the end again.
  if (part >= kPhase6Shapes[shapeNumber_ - 1].parts) return;
  set.dragging = true;
  // Ends both the breathing and a move back to the restart point, which would otherwise pull the
  // leaf from under the finger. The loop may have been caught mid-squash, so the scale is set
  // afresh.
  set.leaf->stopAllActions();
  set.leaf->setScale(screenFactorMean());
  if (set.highlights[part]) set.highlights[part]->setVisible(true);

  // The voice plays for the first successful grab of the leaf only; later grabs on this layer
  // leave the running sounds alone.
  if (!firstTouch_) {
    audio().stopAllEffects();
    audio().playEffect(kFirstTouchVoice, false);
    firstTouch_ = true;
  }
}

void Phase6_MakeShape::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  int number = 0;
  // Looks for a running stroke in all sets, not just the shown one, because sceduleCircleSelected
  // can mark the circle while another shape is on screen. In that case the `filled` test below
  // drops the move.
  for (int n = 1; n <= kPhase6ShapeCount && number == 0; ++n)
    if (sets_[static_cast<size_t>(n - 1)].dragging) number = n;
  if (number == 0) return;
  ShapeSet& set = sets_[static_cast<size_t>(number - 1)];
  if (!set.filled) return;

  const int part = firstOpenPart(set);
  // Tracing needs an open part: once all are done the index would lie past the shape's ranges. The
  // stroke can still be running then, as most shapes keep dragging set until checkShape clears it.
  if (part < kPhase6Shapes[number - 1].parts) {
    if (number == kCircle) {
      traceCircle(set, part);
    } else {
      traceWithTip(set, part, number == kHeart);
    }
  }
  // Interval 0 runs the check every frame. It returns at once while a part is open, and takes
  // itself off the schedule when it has played the ending.
  schedule(checkOf(number), 0);
}

// Tests the finger itself against the open part's checkpoints and snaps the leaf to the centre of
// the one hit, so the leaf keeps to the curve. If the finger lies in several boxes, the leaf ends
// on the one with the highest index.
void Phase6_MakeShape::traceCircle(ShapeSet& set, int part) {
  const Phase6PartRange range = kPhase6PartRanges[0][static_cast<size_t>(part)];
  for (int i = range.first; i <= range.last; ++i) {
    engine::Sprite* checkpoint = set.checkpoints[static_cast<size_t>(i)];
    if (!checkpoint || !checkpoint->boundingBox().containsPoint(touchPoint_)) continue;
    set.leaf->stopAllActions();
    set.leaf->setPosition(checkpoint->position());
    // The threshold lets a part finish a little before its last checkpoint: with a range of 0 to 9
    // and a threshold of 8, hitting 8 or 9 completes it. The stroke ends here, so the next part
    // needs a new touch on the leaf.
    if (i >= range.threshold) {
      set.partDone[part] = true;
      set.parts[part]->setOpacity(kLitOpacity);
      set.dragging = false;
    }
  }
}

// Moves leaf and tip to the finger, but only while the tip touches a checkpoint of the open part;
// if the tip touches none, both stay where they are. With endsStroke, finishing a part demands a
// new touch; without it the same drag runs on into the next part.
void Phase6_MakeShape::traceWithTip(ShapeSet& set, int part, bool endsStroke) {
  const int row = static_cast<int>(&set - sets_.data());
  const Phase6PartRange range = kPhase6PartRanges[row][static_cast<size_t>(part)];
  for (int i = range.first; i <= range.last; ++i) {
    engine::Sprite* checkpoint = set.checkpoints[static_cast<size_t>(i)];
    if (!checkpoint || !checkpoint->boundingBox().intersectsRect(set.tip->boundingBox())) continue;
    set.leaf->stopAllActions();
    set.leaf->setPosition(touchPoint_);
    // The tip moves inside the loop, so the remaining checkpoints are tested against its new
    // place. One move event can thus reach a checkpoint further along and even finish the part.
    set.tip->setPosition(touchPoint_);
    if (i >= range.threshold) {
      set.partDone[part] = true;
      set.parts[part]->setOpacity(kLitOpacity);
      if (endsStroke) set.dragging = false;
    }
  }
}

void Phase6_MakeShape::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  // Clears all sets, which also drops a circle stroke marked by sceduleCircleSelected while
  // another shape is shown.
  for (ShapeSet& set : sets_) set.dragging = false;

  ShapeSet& set = sets_[static_cast<size_t>(shapeNumber_ - 1)];
  if (!set.leaf) return;
  const int row = shapeNumber_ - 1;
  const int part = firstOpenPart(set);
  // An unfinished shape sends leaf and tip together to the start of the first open part. Parts
  // already done stay done, so the child repeats only the current one. The tip has to go along,
  // since traceWithTip measures from it.
  if (part < kPhase6Shapes[row].parts) {
    const engine::Point restart = design(kPhase6RestartPoints[row][static_cast<size_t>(part)]);
    set.tip->runAction(engine::MoveTo::create(kRestartSeconds, restart));
    set.leaf->runAction(engine::MoveTo::create(kRestartSeconds, restart));
    startBreathing(*set.leaf);
  }
  // A finished shape's leaf is flying off; breathing would keep it from shrinking away.
  for (engine::Sprite* highlight : set.highlights)
    if (highlight) highlight->setVisible(false);
}

// The end of a shape -------------------------------------------------------------------------

Phase6_MakeShape::Check Phase6_MakeShape::checkOf(int number) {
  // Row n - 1 must hold the callback that passes n to checkShape. Each callback also hands over
  // its own pointer, so that unschedule removes the very one touchesMoved scheduled.
  static constexpr Check kChecks[kPhase6ShapeCount] = {
      &Phase6_MakeShape::sceduleShapeCheckCircle,   &Phase6_MakeShape::sceduleShapeCheckHeart,
      &Phase6_MakeShape::sceduleShapeCheckHexagone, &Phase6_MakeShape::sceduleShapeCheckOval,
      &Phase6_MakeShape::sceduleShapeCheckPentagon, &Phase6_MakeShape::sceduleShapeCheckRect,
      &Phase6_MakeShape::sceduleShapeCheckSquare,   &Phase6_MakeShape::sceduleShapeCheckStar,
      &Phase6_MakeShape::sceduleShapeCheckTriangle};
  return kChecks[number - 1];
}

void Phase6_MakeShape::sceduleShapeCheckCircle(float) { checkShape(1, &Phase6_MakeShape::sceduleShapeCheckCircle); }
void Phase6_MakeShape::sceduleShapeCheckHeart(float) { checkShape(2, &Phase6_MakeShape::sceduleShapeCheckHeart); }
void Phase6_MakeShape::sceduleShapeCheckHexagone(float) { checkShape(3, &Phase6_MakeShape::sceduleShapeCheckHexagone); }
void Phase6_MakeShape::sceduleShapeCheckOval(float) { checkShape(4, &Phase6_MakeShape::sceduleShapeCheckOval); }
void Phase6_MakeShape::sceduleShapeCheckPentagon(float) { checkShape(5, &Phase6_MakeShape::sceduleShapeCheckPentagon); }
void Phase6_MakeShape::sceduleShapeCheckRect(float) { checkShape(6, &Phase6_MakeShape::sceduleShapeCheckRect); }
void Phase6_MakeShape::sceduleShapeCheckSquare(float) { checkShape(7, &Phase6_MakeShape::sceduleShapeCheckSquare); }
void Phase6_MakeShape::sceduleShapeCheckStar(float) { checkShape(8, &Phase6_MakeShape::sceduleShapeCheckStar); }
void Phase6_MakeShape::sceduleShapeCheckTriangle(float) { checkShape(9, &Phase6_MakeShape::sceduleShapeCheckTriangle); }

// Plays the ending of shape `number` once no part is open. `self` is the timer callback that
// called it and must be the scheduled one, or the ending would start again on the next frame.
void Phase6_MakeShape::checkShape(int number, Check self) {
  ShapeSet& set = sets_[static_cast<size_t>(number - 1)];
  const Phase6Shape& shape = kPhase6Shapes[number - 1];
  if (!set.filled || firstOpenPart(set) < shape.parts) return;
  const float mean = screenFactorMean();

  if (number == kCircle) audio().playEffect(kCircleVoice, false);
  // Stops the breathing first, as its scaling would work against the shrink below. Clearing
  // dragging keeps further finger moves from scheduling the check again.
  set.leaf->stopAllActions();
  set.dragging = false;
  set.leaf->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kLeafWait),
       engine::MoveTo::create(kLeafFlySeconds, designPoint(kLeafFliesTo.x, kLeafFliesTo.y)),
       engine::ScaleTo::create(kLeafShrinkSeconds, 0), engine::MoveTo::create(0, kLeafAway)}));
  set.name->runAction(engine::Sequence::create({engine::DelayTime::create(kLabelWait),
                                                engine::ScaleTo::create(kLabelPopSeconds, kLabelPop * mean),
                                                engine::ScaleTo::create(kLabelBackSeconds, mean)}));
  set.parts[static_cast<size_t>(shape.parts - 1)]->setOpacity(kLitOpacity);
  set.full->setOpacity(kLitOpacity);
  for (int k = 0; k < shape.parts; ++k)
    set.parts[static_cast<size_t>(k)]->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kBlinkWait), engine::Blink::create(kBlinkSeconds, kBlinks)}));
  // The finished picture blinks in step with its parts: after 1.0 s, three times within 1.0 s.
  // That ends at 2.0 s, just when the leaf sets off.
  set.full->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kBlinkWait), engine::Blink::create(kBlinkSeconds, kBlinks)}));
  unschedule(self);

  // Has to be set before level_change runs, which uses it to choose between another shape and the
  // end of the level; the next scene's init reads it too.
  phs6_shapeNo = shape.next;
  if (ParticleSetup* particles = celebration()) particles->ResetParticle(false, designPoint(kCentre.x, kCentre.y), 0);
  scheduleOnce(&Phase6_MakeShape::level_change, shape.levelChangeAfter);
  if (number != kCircle) audio().playEffect(shape.nameVoice, false);
}

void Phase6_MakeShape::level_change(float) {
  // A new scene of this same class shows the next shape, so no sprites or progress need resetting
  // here. At kLevelDone the level screen waits for kToLevelScreenDelay, which leaves time for the
  // particles.
  if (phs6_shapeNo != kLevelDone) {
    engine::Director::instance().replaceScene(Phase6_MakeShape::scene());
    return;
  }
  runUnlockStep();
  if (ParticleSetup* particles = celebration()) particles->ResetParticle(true, kDoneAt, 0);
  scheduleOnce(&Phase6_MakeShape::toLevelScreen, kToLevelScreenDelay);
}

void Phase6_MakeShape::toLevelScreen(float) { engine::Director::instance().replaceScene(LevelScreen::scene()); }

// Offered ------------------------------------------------------------------------------------

void Phase6_MakeShape::menu_action(engine::MenuItem* item) {
  engine::log("Log==%d", item ? item->tag() : engine::Node::kInvalidTag);
}

// Starts a circle stroke without a touch on the leaf. Moves then trace the circle if it is the
// shape that was built, and are ignored otherwise.
void Phase6_MakeShape::sceduleCircleSelected() { sets_[0].dragging = true; }

// The boxes are compared in world space, so the two sprites may have different parents. A null
// sprite never collides, and without pixelPerfect overlapping boxes are enough.
bool Phase6_MakeShape::isCollisionBetweenSpriteA(engine::Sprite* a, engine::Sprite* b, bool pixelPerfect) {
  if (!a || !b) return false;
  const engine::Rect boxA = worldBox(*a);
  const engine::Rect boxB = worldBox(*b);
  if (!boxA.intersectsRect(boxB)) return false;
  if (!pixelPerfect) return true;
  const int pick = engine::Director::instance().random().next() % kCollisionDraw;
  if (pick != kPixelTestPick) return pick / kCollisionDraw != 0;
  // The shared part of both boxes: spans 10 to 50 and 30 to 90 in x give a left edge of 30 and a
  // width of 50 - 30 = 20. Only this area is searched for common pixels.
  const engine::Rect overlap{std::max(boxA.minX(), boxB.minX()), std::max(boxA.minY(), boxB.minY()),
                             std::min(boxA.maxX(), boxB.maxX()) - std::max(boxA.minX(), boxB.minX()),
                             std::min(boxA.maxY(), boxB.maxY()) - std::max(boxA.minY(), boxB.minY())};
  return pixelsOverlap(*a, *b, overlap);
}

// True when some pixel inside the overlap is covered by both sprites. A missing render texture or
// an empty image counts as no collision.
bool Phase6_MakeShape::pixelsOverlap(engine::Sprite& a, engine::Sprite& b, const engine::Rect& worldOverlap) {
  if (!renderTexture_) return false;
  // Each sprite is drawn alone, shown and opaque, so its coverage is the alpha read back.
  auto coverage = [this](engine::Sprite& sprite) {
    const bool visible = sprite.isVisible();
    const std::uint8_t opacity = sprite.opacity();
    sprite.setVisible(true);
    sprite.setOpacity(255);
    renderTexture_->clear();
    renderTexture_->begin();
    renderTexture_->visitInto(sprite);
    renderTexture_->end();
    // Puts back what the drawing changed; otherwise a hidden highlight or an unlit part would
    // appear on screen after a test.
    sprite.setOpacity(opacity);
    sprite.setVisible(visible);
    return renderTexture_->image();
  };
  const engine::Image imageA = coverage(a);
  const engine::Image imageB = coverage(b);
  renderTexture_->clear();
  if (imageA.empty() || imageB.empty()) return false;

  const engine::Size win = engine::Director::instance().winSize();
  // The image may have more pixels than the window has points. At 2 pixels per point an overlap
  // from 100.3 to 150.2 becomes columns 200 up to, but not including, 301: rounding outwards keeps
  // partly covered pixels, and the clamps keep the search inside the image.
  const float toPixelX = static_cast<float>(imageA.width) / win.width;
  const float toPixelY = static_cast<float>(imageA.height) / win.height;
  const int left = std::max(0, static_cast<int>(std::floor(worldOverlap.minX() * toPixelX)));
  const int right = std::min(imageA.width, static_cast<int>(std::ceil(worldOverlap.maxX() * toPixelX)));
  const int bottom = std::max(0, static_cast<int>(std::floor(worldOverlap.minY() * toPixelY)));
  const int top = std::min(imageA.height, static_cast<int>(std::ceil(worldOverlap.maxY() * toPixelY)));
  for (int y = bottom; y < top; ++y) {
    // World y grows upwards, so in an image 768 pixels high y = 0 is row 767.
    const int row = imageA.height - 1 - y;  // images count rows from the top
    for (int x = left; x < right; ++x)
      if (imageA.pixel(x, row).a > 0 && imageB.pixel(x, row).a > 0) return true;
  }
  return false;
}

// Cuts off other effects first, so the praise is not spoken over a voice still playing.
void Phase6_MakeShape::appreciate_sound() {
  audio().stopAllEffects();
  audio().playEffect(pickVoice(kPraiseVoices), false);
}

void Phase6_MakeShape::wrong_appreciation() {
  audio().stopAllEffects();
  audio().playEffect(kTryAgainVoice, false);
}
