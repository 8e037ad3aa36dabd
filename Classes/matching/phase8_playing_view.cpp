/*
 * Runs a drag-and-drop level in which toys are dropped one by one into a juggling loop. init
 * builds the whole scene from tables. A touch then picks a toy, drags it and, on release, judges
 * it against the drop area of the current slot only, so slots fill strictly in order. A toy that
 * is taken disappears from play, reveals the slot's juggled item and lowers its kind's count. When
 * the last slot is filled, two timers in turn play the ending and open the level chooser. The
 * current slot, the dragged tag and the counts are the state shared by these steps.
 */
#include "phase8_playing_view.h"

#include <cstdio>
#include <utility>

#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/node/particle_system.h"
#include "engine/services/audio.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"
#include "matching/CloudDrift.h"

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

engine::Point design(Phase8Point p) { return designPoint(p.x, p.y); }

// The enum value is used directly as the row index, so the rows of kPhase8Kinds must stand in the
// order of the enum.
const Phase8KindRow& kindRow(Phase8Kind kind) { return kPhase8Kinds[static_cast<size_t>(kind)]; }

// Scales to low, then back to high, a second each, forever.
void runPulse(engine::Node& node, float low, float high) {
  // ScaleTo goes to an absolute scale, not a multiple of the current one, so callers must pass
  // values already multiplied by the screen factor. The loop ends only when the node's actions are
  // stopped.
  node.runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::ScaleTo::create(phase8_playing_view::kPulseStepSeconds, low),
                                engine::ScaleTo::create(phase8_playing_view::kPulseStepSeconds, high)})));
}

}  // namespace

engine::RefPtr<phase8_playing_view> phase8_playing_view::create() {
  return engine::createNode<phase8_playing_view>();
}

engine::RefPtr<engine::Scene> phase8_playing_view::scene() { return makeLevelScene<phase8_playing_view>(); }

phase8_playing_view::phase8_playing_view() : LevelLayer(8) {}

// Building -----------------------------------------------------------------------------------

bool phase8_playing_view::init() {
  if (!LevelLayer::init()) return false;
  // The counts must be filled before play starts: touchesBegan ignores a toy whose kind has a
  // count of 0, and judgeDrop refuses it.
  for (const Phase8KindRow& row : kPhase8Kinds) countOf(row.kind) = row.wanted;
  draggedTag_ = kNoToy;
  playVoice(kStartVoice);

  engine::RefPtr<engine::Sprite> background = engine::Sprite::create(kBackgroundPicture);
  background->setPosition(designPoint(512, 384));
  background->setScale(screenFactorX(), screenFactorY());
  // The member is a plain pointer. The local reference ends with init, and from then on the child
  // list keeps the sprite alive; the other node members built here work the same way.
  background_ = background.get();
  addChild(background, kBackgroundZ);

  addScenery();

  engine::RefPtr<engine::MenuItemImage> hint = engine::MenuItemImage::create(
      kHintPicture, kHintPicture, [this](engine::MenuItem* item) { showhint(item); });
  hintItem_ = hint.get();
  engine::RefPtr<engine::Menu> hintMenu = engine::Menu::create(hint);
  hintMenu->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hintMenu->setScale(screenFactorX(), screenFactorY());
  hintMenu_ = hintMenu.get();
  addChild(hintMenu, kHintZ, kHintTag);

  addInstructionPanel();

  engine::RefPtr<engine::Sprite> stand = engine::Sprite::create(kTreeStandPicture);
  stand->setScale(screenFactorX(), screenFactorY());
  stand->setPosition(design(kPhase8TreeStandAt));
  treeStand_ = stand.get();
  addChild(stand, kTreeStandZ);

  addToys();
  addMonkey();
  addSlots();
  finishBuild();
  return true;
}

void phase8_playing_view::addScenery() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  for (const Phase8Scenery& row : kPhase8Scenery) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(row.picture);
    sprite->setPosition(design(row.at));
    sprite->setScale(row.scale * sx, row.scale * sy);
    scenery_.push_back(sprite.get());
    addChild(sprite, row.z);
  }

  engine::RefPtr<engine::Sprite> sun = engine::Sprite::create(kSunPicture);
  // One mean factor for both axes keeps the sun's proportions on a screen of another shape, while
  // the scenery stretches with each axis.
  sun->setScale(screenFactorMean());
  sun->setPosition(designPoint(kSunAt.x, kSunAt.y));
  sun_ = sun.get();
  addChild(sun, kSunZ);

  for (size_t i = 0; i < clouds_.size(); ++i) {
    // Clouds and table rows are paired by index, so kPhase8Clouds needs at least as many rows as
    // clouds_ has entries.
    const Phase8Cloud& row = kPhase8Clouds[i];
    engine::RefPtr<engine::Sprite> cloud = engine::Sprite::create(kCloudPicture);
    cloud->setPosition(design(row.start));
    cloud->setScale(row.scale * sx, row.scale * sy);
    runCloudDrift(*cloud, design(row.to), row.seconds, design(row.back), row.wait);
    clouds_[i] = cloud.get();
    addChild(cloud, kCloudZ);
  }
}

void phase8_playing_view::addInstructionPanel() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  std::vector<engine::RefPtr<engine::MenuItem>> frames;
  std::vector<engine::RefPtr<engine::MenuItem>> buttons;
  for (size_t k = 0; k < std::size(kPhase8Kinds); ++k) {
    const Phase8KindRow& row = kPhase8Kinds[k];
    // The callback is empty, so the frames and the buttons below are display only; toys are
    // handled by the layer's touch methods.
    engine::RefPtr<engine::MenuItemImage> frame = engine::MenuItemImage::create(kFramePicture, "", {});
    frames_[k] = frame.get();
    frames.push_back(frame);

    engine::RefPtr<engine::MenuItemImage> button = engine::MenuItemImage::create(row.button, "", {});
    char text[16];
    std::snprintf(text, sizeof text, "%d", row.wanted);
    engine::RefPtr<engine::Label> label = engine::Label::create(text, kLabelFont, kLabelFontSize);
    // The label is a child of the button, so its position is in the button's own space. It takes
    // no screen factor here because the menu's scale already applies to it.
    label->setPosition(row.labelAt.x, row.labelAt.y);
    labels_[k] = label.get();
    button->addChild(label);
    buttons_[k] = button.get();
    buttons.push_back(button);
  }
  engine::RefPtr<engine::Menu> frameMenu = engine::Menu::createWithItems(frames);
  frameMenu->alignItemsVerticallyWithPadding(kPhase8FrameSpacing);
  frameMenu->setPosition(design(kPhase8FramesAt));
  frameMenu->setScale(sx, sy);
  frameMenu_ = frameMenu.get();
  addChild(frameMenu, kFramesZ);

  engine::RefPtr<engine::Menu> buttonMenu = engine::Menu::createWithItems(buttons);
  buttonMenu->setScale(sx, sy);
  buttonMenu->alignItemsVerticallyWithPadding(kPhase8ButtonSpacing);
  buttonMenu->setPosition(design(kPhase8ButtonsAt));
  buttonMenu_ = buttonMenu.get();
  addChild(buttonMenu, kButtonsZ);
}

void phase8_playing_view::addToys() {
  const float m = screenFactorMean();
  for (const Phase8Toy& row : kPhase8Toys) {
    const Phase8KindRow& kind = kindRow(row.kind);
    engine::RefPtr<engine::Sprite> toy = engine::Sprite::create(kind.picture);
    toy->setScale(kind.baseScale * m);
    toy->setPosition(design(row.home));
    toy->setTag(row.tag);
    // The pulse takes over from the base scale set above: the toy starts at baseScale * m, then
    // swings between the low and high pulse scales, which are the same for every kind.
    runPulse(*toy, kToyPulseLow * m, kToyPulseHigh * m);
    // Tags start at 1 and the array at 0, so the toy with tag 1 sits at index 0. The tags in the
    // table must be unique and within 1..kPhase8ToyCount.
    toys_[static_cast<size_t>(row.tag - 1)] = toy.get();
    // The tag is also given to the child, because touchesMoved and touchesEnded find the dragged
    // toy with childByTag.
    addChild(toy, kToyZ, row.tag);
  }
}

void phase8_playing_view::addMonkey() {
  engine::RefPtr<engine::SkeletonAnimation> monkey =
      engine::SkeletonAnimation::create(kMonkeySkeleton, kMonkeyAtlas, 1.0f);
  monkey->setAnimation(0, kMonkeyIdle, true);
  monkey->setPosition(design(kPhase8MonkeyAt));
  monkey->setScale(kMonkeyScale * screenFactorMean());
  monkey->setTimeScale(kMonkeyTimeScale);
  monkey_ = monkey.get();
  addChild(monkey, kMonkeyZ);
}

void phase8_playing_view::addSlots() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float m = screenFactorMean();
  for (int s = 0; s < kPhase8SlotCount; ++s) {
    const Phase8Point origin = kPhase8Slots[static_cast<size_t>(s)].dropOrigin;
    // Origin and size are both scaled to layer space, so the rectangle can be compared directly
    // with a toy's bounding box.
    dropRects_[static_cast<size_t>(s)] =
        engine::Rect{{origin.x * sx, origin.y * sy}, {kPhase8DropSize * sx, kPhase8DropSize * sy}};
  }
  for (int s = 0; s < kPhase8SlotCount; ++s) {
    engine::RefPtr<engine::Sprite> marker = engine::Sprite::create(kMarkerPicture);
    marker->setScale(kMarkerScale * m);
    // Markers stay hidden until a toy is picked up; then only the one of the current slot shows,
    // and judgeDrop hides it again.
    marker->setVisible(false);
    marker->setPosition(design(kPhase8Slots[static_cast<size_t>(s)].pathPoint));
    runPulse(*marker, kMarkerPulseLow * m, kMarkerScale * m);
    markers_[static_cast<size_t>(s)] = marker.get();
    addChild(marker, kMarkerZ);
  }
  for (int s = 0; s < kPhase8SlotCount; ++s) {
    engine::RefPtr<engine::Sprite> item = engine::Sprite::create(kItemPicture);
    item->setScale(kItemScale * m);
    item->setVisible(false);
    item->setPosition(design(kPhase8Slots[static_cast<size_t>(s)].pathPoint));
    items_[static_cast<size_t>(s)] = item.get();
    addChild(item, kItemZ);
  }
  // Each item flies the path from its own point on, so the five stay a point apart.
  for (int s = 0; s < kPhase8SlotCount; ++s) {
    std::vector<engine::Point> path;
    for (int k = 0; k < kPhase8SlotCount; ++k)
      path.push_back(design(kPhase8Slots[static_cast<size_t>((s + k) % kPhase8SlotCount)].pathPoint));
    // With five slots, item 3 visits points 3, 4, 0, 1, 2. All items start flying now, while still
    // invisible, so one revealed later is already in step with the others.
    items_[static_cast<size_t>(s)]->runAction(engine::RepeatForever::create(
        engine::CardinalSplineTo::create(kJuggleSeconds, std::move(path), kJuggleTension)));
  }
}

// Touches ------------------------------------------------------------------------------------

void phase8_playing_view::keepTouch(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  // Toy boxes and drop rectangles are in layer space, so the touch is converted once here and used
  // as it is everywhere else.
  touchPoint_ = convertToNodeSpace(touches.front()->location());
}

void phase8_playing_view::logTouch() const {
  engine::log(" POSX --> %3.0f , POSY-->%3.0f  ", touchPoint_.x, touchPoint_.y);
}

void phase8_playing_view::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  // Every hit counts: the last toy hit in the scan is the one dragged.
  for (const Phase8Toy& row : kPhase8Toys) {
    engine::Sprite* sprite = toy(row.tag);
    if (!sprite || !sprite->boundingBox().containsPoint(touchPoint_) || countOf(row.kind) == 0) continue;
    audio().playEffect(kTapSound, false);
    dragging_ = true;
    draggedTag_ = row.tag;
    // Once every slot is filled, marker() returns null for the index and nothing is shown.
    if (engine::Sprite* m = marker(currentSlot_)) m->setVisible(true);
  }
}

void phase8_playing_view::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  logTouch();
  if (!dragging_) return;
  // The toy's position becomes the touch point itself; no offset from the place where it was
  // grabbed is kept.
  if (engine::Node* dragged = childByTag(draggedTag_)) dragged->setPosition(touchPoint_);
}

void phase8_playing_view::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouch(touches);
  logTouch();
  engine::Node* dragged = childByTag(draggedTag_);
  // A filled loop has no slot left to judge against, so the index is checked before the drop is
  // judged.
  if (dragged && currentSlot_ < kPhase8SlotCount) judgeDrop(*dragged);
  // Must come after judgeDrop, since it reads the count and the slot number that a successful drop
  // has just changed.
  tidyKinds();
}

// Judging a drop -----------------------------------------------------------------------------

void phase8_playing_view::judgeDrop(engine::Node& dragged) {
  // Kept in a local because takeToy advances currentSlot_ in the middle of the loop below; the
  // marker, the rectangle and the item must all belong to the same slot.
  const int slot = currentSlot_;
  dragging_ = false;
  if (engine::Sprite* m = marker(slot)) m->setVisible(false);
  const engine::Rect rect = dropRect(slot);
  for (const Phase8Toy& row : kPhase8Toys) {
    engine::Sprite* sprite = toy(row.tag);
    if (!sprite) continue;
    // A drop counts when the toy's box merely overlaps the slot's rectangle; the finger need not
    // be inside. The kind must still be wanted and the toy not parked.
    const bool takes = draggedTag_ == row.tag && dragged.boundingBox().intersectsRect(rect) &&
                       countOf(row.kind) != 0 && !isParked(dragged);
    if (takes) {
      takeToy(row, slot);
    } else if (!isParked(*sprite)) {
      // Toys still in play go back to their table position, so a missed drop returns home. Parked
      // ones are left where they are.
      sprite->setPosition(design(row.home));
    }
  }
  scheduleOnce(&phase8_playing_view::appreciate_sound, kPraiseDelay);
}

void phase8_playing_view::takeToy(const Phase8Toy& toy, int slot) {
  const Phase8KindRow& kind = kindRow(toy.kind);
  parkPiece(*toys_[static_cast<size_t>(toy.tag - 1)]);

  engine::Sprite* juggled = items_[static_cast<size_t>(slot)];
  // The item has been flying unseen since the build, so it appears wherever its path has brought
  // it, not at the slot's own point.
  juggled->setVisible(true);
  // The item keeps the ball's size: the new picture is drawn stretched to it.
  juggled->setTexture(engine::Director::instance().textureCache().addImage(kind.picture));
  // Some kinds, and one particular ball in one particular slot, get their own width and height
  // scales. Other items keep the uniform scale from addSlots.
  if (kind.squashedInLoop || (toy.tag == kPhase8SquashedBallTag && slot == kPhase8SquashedBallSlot))
    juggled->setScale(kSquashedItemX * screenFactorX(), kSquashedItemY * screenFactorY());
  // From here on the next drop is judged against the next slot. Filling the last one makes this
  // equal to kPhase8SlotCount, which tidyKinds takes as the end of play.
  ++currentSlot_;

  // A reference, so the decrement changes the stored count. It cannot go below 0, because
  // judgeDrop calls this only while the count is not 0.
  int& left = countOf(toy.kind);
  --left;
  char text[16];
  std::snprintf(text, sizeof text, "%d", left);
  if (engine::Label* label = countLabel(toy.kind)) label->setString(text);

  if (monkey_) monkey_->setAnimation(0, kMonkeyPlay, true);
  audio().playEffect(kDropSound, false);
  engine::RefPtr<engine::ParticleSystem> pop = engine::ParticleSystem::create(kPopParticles);
  // Read at this moment, so the burst appears where the item is on its path and stays there while
  // the item flies on.
  pop->setPosition(juggled->position());
  pop->setScale(screenFactorX(), screenFactorY());
  addChild(pop, kPopZ);
}

void phase8_playing_view::tidyKinds() {
  for (const Phase8KindRow& row : kPhase8Kinds) {
    // Once a kind is used up, its number is hidden and all its toys stop pulsing, including any
    // left over. This runs at each touch end, and repeating it changes nothing.
    if (countOf(row.kind) != 0) continue;
    if (engine::Label* label = countLabel(row.kind)) label->setVisible(false);
    for (const Phase8Toy& t : kPhase8Toys)
      if (t.kind == row.kind) toys_[static_cast<size_t>(t.tag - 1)]->stopAllActions();
  }
  if (currentSlot_ == kPhase8SlotCount) {
    scheduleOnce(&phase8_playing_view::levelComplete, kCompleteDelay);
    // With touches off, no later touch end can get here and arm levelComplete again.
    setTouchEnabled(false);
  }
}

// Voices -------------------------------------------------------------------------------------

void phase8_playing_view::playVoice(const char* voice) {
  // Stops every effect, not just voices, so a tap or drop sound still playing is cut short as
  // well.
  audio().stopAllEffects();
  audio().playEffect(voice, false);
}

void phase8_playing_view::appreciate_sound(float) {
  // Praise gives way to a hint or voice that holds the lock; it is dropped, not postponed.
  if (isHintLocked()) return;
  lockHint(frameRow().hintBusySeconds);
  // The cast to unsigned keeps the remainder from being negative, so pick is always a valid index
  // into the voices.
  const unsigned r = static_cast<unsigned>(engine::Director::instance().random().next());
  const size_t pick = r % std::size(kPraiseVoices);
  // Each praise is heard once per scene; a repeated pick is silence, under the lock all the same.
  if (praisePlayed_[pick]) return;
  praisePlayed_[pick] = true;
  playVoice(kPraiseVoices[pick]);
}

void phase8_playing_view::showhint(engine::MenuItem*) {
  engine::log("sound ");
  if (hintItem_) pressHint(*hintItem_);
}

void phase8_playing_view::armHintRelease(float seconds) {
  // The hint lock lasts the given seconds, then SetVocal hands over to the shared release step.
  scheduleOnce(&phase8_playing_view::SetVocal, seconds);
}

void phase8_playing_view::SetVocal(float dt) { releaseHintLock(dt); }

void phase8_playing_view::snd_fnd_more(float) {
  // The flag is set only after both checks pass, so a call that meets a held lock does not use up
  // the single play.
  if (moreVoicePlayed_ || isHintLocked()) return;
  moreVoicePlayed_ = 1;
  lockHint(kMoreVoiceLockSeconds);
  playVoice(kMoreVoice);
}

void phase8_playing_view::snd_b4_juggle(float) {
  // Plays once per scene like the voice above, but neither checks nor takes the hint lock, so it
  // cuts off whatever is playing.
  if (juggleVoicePlayed_) return;
  juggleVoicePlayed_ = 1;
  playVoice(kJuggleVoice);
}

// The end ------------------------------------------------------------------------------------

void phase8_playing_view::levelComplete(float) {
  if (monkey_) {
    // Not looped, unlike the idle animation started in addMonkey: it runs through once at the
    // ending speed.
    monkey_->setAnimation(0, kMonkeyIdle, false);
    monkey_->setTimeScale(kMonkeyEndTimeScale);
  }
  if (ParticleSetup* layer = celebration()) layer->ResetParticle(true, engine::Point{0, 0}, 0.0f);
  // The juggled items stop in mid-air, wherever they are on their paths.
  for (engine::Sprite* juggled : items_) juggled->stopAllActions();
  scheduleOnce(&phase8_playing_view::level_change, kLevelChangeDelay);
}

void phase8_playing_view::level_change(float) {
  // Runs before the chooser scene is created, so its changes are already made by then.
  runUnlockStep();
  engine::Director::instance().replaceScene(LevelScreen::scene());
}

// Lookups ------------------------------------------------------------------------------------

engine::Sprite* phase8_playing_view::toy(int tag) const {
  // Converts the 1-based tag to an index; a tag outside the range gives null, which callers check
  // for.
  return tag >= 1 && tag <= kPhase8ToyCount ? toys_[static_cast<size_t>(tag - 1)] : nullptr;
}

engine::Sprite* phase8_playing_view::marker(int slot) const {
  return slot >= 0 && slot < kPhase8SlotCount ? markers_[static_cast<size_t>(slot)] : nullptr;
}

engine::Sprite* phase8_playing_view::item(int slot) const {
  return slot >= 0 && slot < kPhase8SlotCount ? items_[static_cast<size_t>(slot)] : nullptr;
}

engine::Rect phase8_playing_view::dropRect(int slot) const {
  // An index past the last slot gives an empty rectangle instead of reading outside the array.
  return slot >= 0 && slot < kPhase8SlotCount ? dropRects_[static_cast<size_t>(slot)] : engine::Rect{};
}
