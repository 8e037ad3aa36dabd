/*
 * Runs a level in which shapes are dragged onto matching targets and two cups are then dragged to
 * a dog and a cat. A touch sets selection_, moves carry the selected node, and a release goes
 * through dropShape and then dropCups. Completing every shape kind unlocks the cups, and serving
 * both pets schedules the celebration, the unlock step and the return to the level screen.
 * Per-kind arrays are indexed by kind - 1, and cup arrays hold the dog's cup at 0 and the cat's at
 * 1.
 */
#include "Zq_Phase_2_File.h"

#include <cstdio>
#include <string>
#include <utility>

#include "HintAnimation.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "action/phase2_tables.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

using namespace phase2;

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

void play(const char* file) { audio().playEffect(file, false); }

engine::Point at(Spot spot) { return designPoint(spot.x, spot.y); }

// Kinds count from 1, so the rows of kShapeKinds must stand in kind order: kind 1 reads row 0.
// There is no range check; a selection_ that may be empty or a cup tag has to pass isShapeKind
// first.
const ShapeKindRow& kindRow(int kind) { return kShapeKinds[static_cast<size_t>(kind - 1)]; }

bool isShapeKind(int selection) { return selection >= kSquareKind && selection <= kOvalKind; }

// A sprite of picture at design point p scaled (sx, sy) times factor, added to parent at z.
engine::Sprite* addSprite(engine::Node& parent, const char* picture, engine::Point p, int z, float factor = 1) {
  // The local reference ends on return, so the parent's child list is what keeps the sprite alive.
  // The raw pointers kept in the members rely on that.
  engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
  sprite->setPosition(p);
  sprite->setScale(factor * screenFactorX(), factor * screenFactorY());
  parent.addChild(sprite, z);
  return sprite.get();
}

// A sprite of picture in parent's own space, unscaled.
engine::Sprite* addOnParent(engine::Node& parent, const char* picture, Spot spot, int z) {
  // No screen factors here: the parent already carries them and its children inherit its scale, so
  // applying them again would scale the picture twice.
  engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
  sprite->setPosition(spot.x, spot.y);
  parent.addChild(sprite, z);
  return sprite.get();
}

}  // namespace

engine::RefPtr<Zq_Phase_2_File> Zq_Phase_2_File::create() { return engine::createNode<Zq_Phase_2_File>(); }

engine::RefPtr<engine::Scene> Zq_Phase_2_File::scene() { return makeLevelScene<Zq_Phase_2_File>(); }

Zq_Phase_2_File::Zq_Phase_2_File() : LevelLayer(2) {}

// The hint layer is optional. When it cannot be created, hintLayer_ stays null and the level is
// still built.
void Zq_Phase_2_File::ownBuildStep(int) {
  engine::RefPtr<HintAnimation> hints = HintAnimation::create();
  hintLayer_ = hints.get();
  if (hints) {
    addChild(hints, kHintLayerZ);
  } else {
    engine::log("Zq_Phase_2_File: the hint layer could not be built");
  }
}

// The build order matters: buildTable hangs plates and outlines on the table_ made by
// buildScenery, and buildPets hangs the empty-cup pictures on the cups_ made by buildTable.
bool Zq_Phase_2_File::init() {
  if (!LevelLayer::init()) return false;
  free_.fill(true);
  cupsPending_ = true;

  buildScenery();
  buildShapes();
  buildTable();
  buildPets();

  // The star effects are made ahead and held in stars_, outside the scene, until burstStar adds
  // them. starPointers_ remembers the same objects for star(), because burstStar empties the
  // owning slot.
  for (int i = 0; i < kStarCount; ++i) {
    stars_[static_cast<size_t>(i)] = engine::ParticleSystem::create(kStarParticles);
    stars_[static_cast<size_t>(i)]->setScale(screenFactorX(), screenFactorY());
    starPointers_[static_cast<size_t>(i)] = stars_[static_cast<size_t>(i)].get();
  }

  engine::RefPtr<engine::Sprite> hint = engine::Sprite::create(kHintPicture);
  hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hint->setScale(screenFactorMean());
  addChild(hint, kHintZ, kHintTag);

  scheduleOnce(&Zq_Phase_2_File::show_part, kShowPartDelay);
  finishBuild();
  return true;
}

// Building -----------------------------------------------------------------------------------

void Zq_Phase_2_File::buildScenery() {
  engine::Sprite* background = addSprite(*this, kBackgroundPicture, at(kBackgroundAt), 0);
  background->setTag(kBackgroundTag);
  markPlaced(*background);  // so a finger holding nothing never drags it

  tree_ = addSprite(*this, kTreePicture, at(kTreeAt), kTreeZ);

  for (const CloudRow& row : kClouds) {
    engine::Sprite* cloud = addSprite(*this, kCloudPicture, designPoint(row.x, row.y), kCloudZ, row.scale);
    // One cycle drifts across, fades out, slides back to x = 0 while invisible and fades in again,
    // so the jump back is not seen. The first cycle starts at the row's own x and later ones at 0
    // with the same duration, so the speed can differ between them.
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> drift = {
        engine::MoveTo::create(row.seconds, designPoint(kCloudDriftToX, row.driftY)),
        engine::FadeOut::create(kCloudFadeSeconds),
        engine::MoveTo::create(kCloudFadeSeconds, designPoint(0, row.driftY)),
        engine::FadeIn::create(kCloudFadeSeconds)};
    if (row.rest > 0) drift.push_back(engine::DelayTime::create(row.rest));
    cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(std::move(drift))));
  }

  addSprite(*this, kFrontGrassPicture, at(kFrontGrassAt), kFrontGrassZ);
  table_ = addSprite(*this, kTablePicture, at(kTableAt), kTableZ);
  for (const Spot& chair : kChairs) addSprite(*this, kChairPicture, at(chair), kChairZ);
  for (const Spot& back : kIconBacks) addOnParent(*tree_, kIconBackPicture, back, kOnParentZ);
}

// Each kind gets two sprites of the same picture at the same point: an icon that stays put and a
// hidden copy that the finger carries. The copy's tag is its kind, which lets touchesMoved find it
// through selection_.
void Zq_Phase_2_File::buildShapes() {
  for (const ShapeKindRow& row : kShapeKinds) {
    const size_t k = static_cast<size_t>(row.kind - 1);
    const engine::Point home = designPoint(row.x, row.y);
    icons_[k] = addSprite(*this, row.picture, home, row.iconZ);
    // One factor for both axes keeps the picture's proportions on screens where the x and y
    // factors differ.
    if (row.iconMeanScale) icons_[k]->setScale(screenFactorMean());
    copies_[k] = addSprite(*this, row.picture, home, kCopyZ);
    copies_[k]->setTag(row.kind);
    copies_[k]->setVisible(false);
  }
}

void Zq_Phase_2_File::buildTable() {
  for (const Spot& plate : kPlates) addOnParent(*table_, kPlatePicture, plate, kOnParentZ);
  // The cups get no tag yet. dropCups tags them once all shapes are placed, and until then
  // childByTag in touchesMoved cannot find them.
  for (size_t c = 0; c < kCups.size(); ++c)
    cups_[c] = addSprite(*this, kCupPicture, designPoint(kCups[c].x, kCups[c].y), kCupZ);
  addOnParent(*table_, kJugPicture, kJugOnTable, kJugZ);
  for (size_t t = 0; t < kShapeTargets.size(); ++t) {
    const ShapeTargetRow& row = kShapeTargets[t];
    const Spot spot{row.outlineX, row.outlineY};
    // The outline coordinates have two meanings: the table's own space when outlineOnTable is set,
    // design points on the layer otherwise.
    outlines_[t] = row.outlineOnTable ? addOnParent(*table_, row.outline, spot, row.outlineZ)
                                      : addSprite(*this, row.outline, at(spot), row.outlineZ);
    outlines_[t]->setVisible(false);
  }
  for (const ShapeKindRow& row : kShapeKinds) {
    engine::RefPtr<engine::Label> label = engine::Label::create(std::to_string(row.count), kCountFont, kCountFontSize);
    label->setPosition(designPoint(row.labelX, row.labelY));
    label->setScale(screenFactorX(), screenFactorY());
    addChild(label, row.labelZ);
    labels_[static_cast<size_t>(row.kind - 1)] = label.get();
  }
}

void Zq_Phase_2_File::buildPets() {
  // Each pair joins a pet's data row to the address of the member that receives its skeleton, so
  // one loop body builds both pets.
  for (auto [pet, slot] : {std::pair{&kCat, &cat_}, std::pair{&kDog, &dog_}}) {
    engine::RefPtr<engine::SkeletonAnimation> skeleton = engine::SkeletonAnimation::create(pet->skeleton, pet->atlas, 1);
    skeleton->setPosition(designPoint(pet->x, pet->y));
    skeleton->setScale(pet->scaleX * screenFactorX(), pet->scaleY * screenFactorY());
    skeleton->setAnimation(0, pet->idle, true);
    skeleton->setTimeScale(kPetTimeScale);
    addChild(skeleton, kPetZ);
    *slot = skeleton.get();
  }
  for (size_t c = 0; c < cups_.size(); ++c) {
    // As a child of the cup, the empty picture travels with it when the cup goes back to its
    // place.
    emptyCups_[c] = addOnParent(*cups_[c], kEmptyCupPicture, kEmptyCupInCup, 0);
    emptyCups_[c]->setVisible(false);
  }
}

// Timers -------------------------------------------------------------------------------------

void Zq_Phase_2_File::show_part(float) {
  play(kInstructionVoice);
  // A shape dropped in the first second has already taken its target; its outline stays off.
  for (size_t t = 0; t < outlines_.size(); ++t)
    if (free_[t]) outlines_[t]->setVisible(true);
}

void Zq_Phase_2_File::sound_eat(float) { play(kThirstyVoice); }

// Ends the dog's drink: serve started a drinking animation that does not loop, and this returns
// the dog to its looping idle. cat_eat does the same for the cat.
void Zq_Phase_2_File::dog_eat(float) {
  emptyCups_[0]->setVisible(true);
  dog_->setAnimation(0, kDog.idle, true);
}

void Zq_Phase_2_File::cat_eat(float) {
  emptyCups_[1]->setVisible(true);
  cat_->setAnimation(0, kCat.idle, true);
}

// Brings the dog's cup home after the drink. The empty picture is switched on here as well as in
// dog_eat, so the cup is empty on its return whichever of the two timers fires first.
void Zq_Phase_2_File::cup_postion1(float) {
  emptyCups_[0]->setVisible(true);
  cups_[0]->setPosition(designPoint(kCups[0].x, kCups[0].y));
}

void Zq_Phase_2_File::cup_postion2(float) {
  emptyCups_[1]->setVisible(true);
  cups_[1]->setPosition(designPoint(kCups[1].x, kCups[1].y));
}

void Zq_Phase_2_File::ViewEnabled(float) { setTouchEnabled(true); }

void Zq_Phase_2_File::levelcomplit(float) {
  if (ParticleSetup* layer = celebration()) layer->ResetParticle(true, engine::Point{0, 0}, 0);
  play(kDoneVoice);
  scheduleOnce(&Zq_Phase_2_File::ViewDone, kEndDelay);
}

// Last step of the level: the unlock step runs while this scene is still current, and only then is
// the scene replaced.
void Zq_Phase_2_File::ViewDone(float) {
  runUnlockStep();
  engine::Director::instance().replaceScene(LevelScreen::scene());
}

// Touches ------------------------------------------------------------------------------------

void Zq_Phase_2_File::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  tryHintPress(touches.front()->location());
  touchPoint_ = convertToNodeSpace(touches.front()->location());

  for (const ShapeKindRow& row : kShapeKinds) {
    const size_t k = static_cast<size_t>(row.kind - 1);
    // The hit test uses the copy, which waits at the icon's place even while hidden. The opacity
    // test is what bars a finished kind, because dropShape can move a finished copy back home
    // after finishKinds has parked it.
    if (!copies_[k]->boundingBox().containsPoint(touchPoint_) || icons_[k]->opacity() != 255) continue;
    copies_[k]->setVisible(true);
    selection_ = row.kind;
    play(kTapSound);
  }
  // The order must match cups_: dog first, cat second. A cup that has been served cannot be picked
  // up again.
  const bool drank[2] = {dogDrank_, catDrank_};
  for (size_t c = 0; c < cups_.size(); ++c) {
    if (!cups_[c]->boundingBox().containsPoint(touchPoint_) || !cupDraggable_[c] || drank[c]) continue;
    selection_ = kCups[c].tag;
    play(kTapSound);
    // Lifts the cup to the held layer while it is carried; serve puts it back to kCupZ.
    reorderChild(cups_[c], kHeldCupZ);
  }
}

void Zq_Phase_2_File::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  // Finds a shape copy or, once tagged, a cup. The placed mark stops a served cup from following
  // the finger.
  engine::Node* held = childByTag(selection_);
  if (held && !isPlaced(*held)) held->setPosition(touchPoint_);
  // Needed for the second carry of a square or oval: its copy has been marked placed since the
  // first drop, so the line above no longer moves it.
  if (isShapeKind(selection_)) copies_[static_cast<size_t>(selection_ - 1)]->setPosition(touchPoint_);
}

void Zq_Phase_2_File::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  engine::log(" POSX --> %3.0f , POSY-->%3.0f  ", static_cast<double>(touchPoint_.x),
              static_cast<double>(touchPoint_.y));
  // Shapes go first: the drop that completes the last kind unlocks the cups, and dropCups then
  // tags them in the same release. In the other order the cups would stay untagged until the next
  // release, and the next drag could not move them.
  dropShape();
  dropCups();
}

// Shape drops --------------------------------------------------------------------------------

bool Zq_Phase_2_File::meets(const engine::Node& held, int target) const {
  const ShapeTargetRow& row = kShapeTargets[static_cast<size_t>(target)];
  const engine::Point origin = designPoint(row.x, row.y);
  const engine::Rect square{origin.x, origin.y, row.side * screenFactorX(), row.side * screenFactorY()};
  return held.boundingBox().intersectsRect(square);
}

// Stage 0 effects come first, then stage 1. With five targets, target 3 at stage 1 is slot 1 * 5 +
// 3 = 8.
int Zq_Phase_2_File::starIndex(int target, int stage) {
  return stage * static_cast<int>(kShapeTargets.size()) + target;
}

void Zq_Phase_2_File::burstStar(int target, int stage) {
  const size_t i = static_cast<size_t>(starIndex(target, stage));
  engine::RefPtr<engine::ParticleSystem> star = std::move(stars_[i]);
  stars_[i] = nullptr;
  if (!star) return;  // each target is taken once, so this never happens twice
  const ShapeTargetRow& row = kShapeTargets[static_cast<size_t>(target)];
  star->setPosition(designPoint(row.x, row.y));
  addChild(star, kStarZ);
}

// Handles a kind's first successful drop. The placed mark makes the first loop of dropShape skip
// this kind from now on; squares and ovals then continue through placeSecond, while the rectangle
// is finished.
void Zq_Phase_2_File::placeFirst(int target) {
  const ShapeTargetRow& row = kShapeTargets[static_cast<size_t>(target)];
  const size_t k = static_cast<size_t>(row.takes - 1);
  engine::Sprite* copy = copies_[k];
  markPlaced(*copy);
  ++placed_[k];
  // The label now reads "1", which is also the number of drops left for a kind that needs two. The
  // rectangle's label is left alone because finishKinds hides it in the same release.
  if (row.takes != kRectangleKind) {
    char count[16];
    std::snprintf(count, sizeof count, "%d", placed_[k]);
    labels_[k]->setString(count);
  }
  outlines_[static_cast<size_t>(target)]->setVisible(false);
  if (row.takes == kRectangleKind) {
    copy->setVisible(false);
  } else {
    // Sending the copy home at once also matters for this release: the second loop of dropShape
    // tests the same copy next, and left where it was dropped it could fill a neighbouring target
    // too.
    copy->setPosition(designPoint(kindRow(row.takes).x, kindRow(row.takes).y));
  }
  play(kPlacedSound);
  burstStar(target, 0);
  play(kindRow(row.takes).voice);
  free_[static_cast<size_t>(target)] = false;
}

void Zq_Phase_2_File::placeSecond(int target) {
  const size_t k = static_cast<size_t>(kShapeTargets[static_cast<size_t>(target)].takes - 1);
  outlines_[static_cast<size_t>(target)]->setVisible(false);
  // Hidden here and not left to dropShape, whose clean-up branch is skipped on the drop that
  // completes all the kinds.
  copies_[k]->setVisible(false);
  ++second_[k];
  play(kPlacedSound);
  burstStar(target, 1);
  play(kShapeKinds[k].voice);
  free_[static_cast<size_t>(target)] = false;
}

// Works in two passes: first drops for kinds not yet placed, then second drops for squares and
// ovals. After that it retires finished kinds and either unlocks the cups or puts the selected
// copy away.
void Zq_Phase_2_File::dropShape() {
  for (size_t t = 0; t < kShapeTargets.size(); ++t) {
    const int kind = kShapeTargets[t].takes;
    const engine::Sprite& copy = *copies_[static_cast<size_t>(kind - 1)];
    if (isPlaced(copy)) continue;
    if (selection_ == kind && meets(copy, static_cast<int>(t)) && free_[t]) placeFirst(static_cast<int>(t));
  }

  for (int kind : {kSquareKind, kOvalKind}) {
    const size_t k = static_cast<size_t>(kind - 1);
    // The sum counts the kind's drops so far: 0 means the first is still to come, 2 means
    // finished. Only at 1 is a second drop possible.
    if (placed_[k] + second_[k] != 1) continue;
    // Collects the kind's two targets in table order. The table must hold two for each of these
    // kinds, as an index left at -1 would go straight into meets.
    int first = -1, other = -1;
    for (size_t t = 0; t < kShapeTargets.size(); ++t) {
      if (kShapeTargets[t].takes != kind) continue;
      (first < 0 ? first : other) = static_cast<int>(t);
    }
    // selection_ is not checked, so this relies on a copy's home point lying clear of its targets.
    // The target used by the first drop is no longer free, so only the remaining one can be taken.
    if (meets(*copies_[k], first) && free_[static_cast<size_t>(first)]) {
      placeSecond(first);
    } else if (meets(*copies_[k], other) && free_[static_cast<size_t>(other)]) {
      placeSecond(other);
    }
  }

  finishKinds();

  const bool allComplete = isKindComplete(kSquareKind) && isKindComplete(kRectangleKind) && isKindComplete(kOvalKind);
  // cupsPending_ lets the unlocking and the thirsty voice happen once, although allComplete stays
  // true on every later release.
  if (allComplete && cupsPending_) {
    scheduleOnce(&Zq_Phase_2_File::sound_eat, kThirstyDelay);
    cupsPending_ = false;
    cupDraggable_.fill(true);
  } else if (isShapeKind(selection_)) {
    engine::Sprite* copy = copies_[static_cast<size_t>(selection_ - 1)];
    copy->setPosition(designPoint(kindRow(selection_).x, kindRow(selection_).y));
    copy->setVisible(false);
    selection_ = kNothingSelected;
  }
}

// Runs on every release and repeats its work for kinds already finished, which also parks again a
// copy that dropShape had sent home.
void Zq_Phase_2_File::finishKinds() {
  for (const ShapeKindRow& row : kShapeKinds) {
    if (!isKindComplete(row.kind)) continue;
    const size_t k = static_cast<size_t>(row.kind - 1);
    labels_[k]->setVisible(false);
    icons_[k]->setOpacity(kFinishedIconOpacity);
    copies_[k]->setPosition(kFinishedCopyPoint);
  }
}

// Cup drops ----------------------------------------------------------------------------------

void Zq_Phase_2_File::serve(int c) {
  const CupRow& row = kCups[static_cast<size_t>(c)];
  engine::Sprite* cupSprite = cups_[static_cast<size_t>(c)];
  const bool dog = c == 0;
  engine::SkeletonAnimation* pet = dog ? dog_ : cat_;
  const PetRow& petRow = dog ? kDog : kCat;
  // Clearing the track and returning to the setup pose removes what the idle animation left on the
  // bones before the drinking one starts.
  auto drink = [&] {
    pet->clearTrack(0);
    pet->setToSetupPose();
    pet->setAnimation(0, petRow.drinking, false);
  };
  if (dog) {
    dogDrank_ = true;
    cupSprite->setPosition(designPoint(row.drinkX, row.drinkY));
    ++dogCount_;
    markPlaced(*cupSprite);
    drink();
    scheduleOnce(&Zq_Phase_2_File::dog_eat, kPetIdleDelay);
    play(kDrinkSound);
    reorderChild(cupSprite, kCupZ);
    scheduleOnce(&Zq_Phase_2_File::cup_postion1, kCupHomeDelay);
    // Touches stay off for kTouchPauseSeconds, so nothing can be picked up right after serving;
    // ViewEnabled turns them on again.
    setTouchEnabled(false);
    scheduleOnce(&Zq_Phase_2_File::ViewEnabled, kTouchPauseSeconds);
  } else {
    catDrank_ = true;
    ++catCount_;
    markPlaced(*cupSprite);
    cupSprite->setPosition(designPoint(row.drinkX, row.drinkY));
    reorderChild(cupSprite, kCupZ);
    drink();
    scheduleOnce(&Zq_Phase_2_File::cat_eat, kPetIdleDelay);
    play(kDrinkSound);
    setTouchEnabled(false);
    scheduleOnce(&Zq_Phase_2_File::ViewEnabled, kTouchPauseSeconds);
    scheduleOnce(&Zq_Phase_2_File::cup_postion2, kCupHomeDelay);
  }
}

void Zq_Phase_2_File::missCup(int c) {
  const CupRow& row = kCups[static_cast<size_t>(c)];
  cups_[static_cast<size_t>(c)]->setPosition(designPoint(row.x, row.y));
  selection_ = kNothingSelected;
}

void Zq_Phase_2_File::dropCups() {
  for (size_t c = 0; c < kCups.size(); ++c) {
    const CupRow& row = kCups[c];
    if (selection_ != row.tag) continue;
    const engine::Point origin = designPoint(row.petX, row.petY);
    const engine::Rect square{origin.x, origin.y, row.petSide * screenFactorX(), row.petSide * screenFactorY()};
    // A served cup keeps its tag in selection_. If the next release still finds it there, the
    // placed mark sends it to missCup, which puts the cup home and clears the selection instead of
    // serving twice.
    if (cups_[c]->boundingBox().intersectsRect(square) && !isPlaced(*cups_[c])) {
      serve(static_cast<int>(c));
    } else {
      missCup(static_cast<int>(c));
    }
  }
  if (isKindComplete(kSquareKind) && isKindComplete(kRectangleKind) && isKindComplete(kOvalKind)) {
    for (size_t c = 0; c < kCups.size(); ++c) cups_[c]->setTag(kCups[c].tag);
  }
  // Each count rises once, since serve refuses a placed cup, so both equal 1 only after both pets
  // have been served.
  if (dogCount_ == 1 && catCount_ == 1) scheduleOnce(&Zq_Phase_2_File::levelcomplit, kCompleteDelay);
}

// State --------------------------------------------------------------------------------------

int Zq_Phase_2_File::placedCount(int kind) const {
  return isShapeKind(kind) ? placed_[static_cast<size_t>(kind - 1)] : 0;
}

int Zq_Phase_2_File::secondCount(int kind) const {
  return isShapeKind(kind) ? second_[static_cast<size_t>(kind - 1)] : 0;
}

// The rectangle is complete after one drop, squares and ovals after two: with placed 1 and second
// 0 a rectangle is done and a square is not.
bool Zq_Phase_2_File::isKindComplete(int kind) const {
  if (!isShapeKind(kind)) return false;
  const size_t k = static_cast<size_t>(kind - 1);
  return kind == kRectangleKind ? placed_[k] == 1 : second_[k] == 1;
}

bool Zq_Phase_2_File::isTargetFree(int target) const {
  return target >= 0 && target < 5 && free_[static_cast<size_t>(target)];
}

// Cups are numbered 1 and 2 in these queries, as in cup() and emptyCup(), while serve and missCup
// take 0 and 1. Other numbers give false or null.
bool Zq_Phase_2_File::isCupDraggable(int c) const { return c >= 1 && c <= 2 && cupDraggable_[static_cast<size_t>(c - 1)]; }

engine::Sprite* Zq_Phase_2_File::icon(int kind) const {
  return isShapeKind(kind) ? icons_[static_cast<size_t>(kind - 1)] : nullptr;
}

engine::Sprite* Zq_Phase_2_File::copy(int kind) const {
  return isShapeKind(kind) ? copies_[static_cast<size_t>(kind - 1)] : nullptr;
}

engine::Label* Zq_Phase_2_File::countLabel(int kind) const {
  return isShapeKind(kind) ? labels_[static_cast<size_t>(kind - 1)] : nullptr;
}

engine::Sprite* Zq_Phase_2_File::outline(int target) const {
  return target >= 0 && target < 5 ? outlines_[static_cast<size_t>(target)] : nullptr;
}

engine::Sprite* Zq_Phase_2_File::cup(int c) const { return c >= 1 && c <= 2 ? cups_[static_cast<size_t>(c - 1)] : nullptr; }

engine::Sprite* Zq_Phase_2_File::emptyCup(int c) const {
  return c >= 1 && c <= 2 ? emptyCups_[static_cast<size_t>(c - 1)] : nullptr;
}

engine::ParticleSystem* Zq_Phase_2_File::star(int target, int stage) const {
  if (target < 0 || target >= 5 || stage < 0 || stage > 1) return nullptr;
  return starPointers_[static_cast<size_t>(starIndex(target, stage))];
}
