/*
 * Runs three drag-and-drop sceneries on one shared set of sprites: what a view no longer needs is
 * moved to a parking point, and a later view may move it back or give it a new picture. A touch
 * arms copies through their icons, moves carry the armed ones, and a release first lets fill()
 * count the copies that overlap zones, then lets sendBack() return them. fill() also starts the
 * timers that change views. A change takes two steps, next_phase then phase2, or next_phase3 then
 * phase3: the first sets the flags and clears the old view, the second builds the new one.
 */
#include "phase12_train.h"

#include <string>

#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/base/log.h"
#include "engine/services/audio.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

engine::Point at(TrainPoint p) { return designPoint(static_cast<float>(p.x), static_cast<float>(p.y)); }

// Rows are numbered from 1, as in backings_, whose slot 0 stays null.
engine::Point rowPoint(int row) { return at(kTrainRows[row]); }

// The orders in which the icons' tests, the drag and the return visit the copies.
constexpr TrainCopy kView1Icons[] = {TrainCopy::Circle, TrainCopy::Rectangle, TrainCopy::Heart, TrainCopy::Oval};
constexpr TrainCopy kView1Copies[] = {TrainCopy::Oval, TrainCopy::Circle, TrainCopy::Rectangle, TrainCopy::Heart};
constexpr TrainCopy kDragOrder[] = {TrainCopy::Heart,     TrainCopy::Rectangle, TrainCopy::Circle,
                                    TrainCopy::Oval,      TrainCopy::View3Oval, TrainCopy::Square,
                                    TrainCopy::View2Oval};
constexpr TrainCopy kAlwaysReturned[] = {TrainCopy::Circle, TrainCopy::Rectangle, TrainCopy::Heart,
                                         TrainCopy::Oval};
// What next_phase parks. The hearts are in the view 2 list as well, because placeOutlines can show
// and move an outline that was parked before.
constexpr TrainOutline kView1OutlinesLeaving[] = {TrainOutline::Square1, TrainOutline::Square2,
                                                  TrainOutline::Circle1, TrainOutline::Circle2,
                                                  TrainOutline::Heart1,  TrainOutline::Heart2,
                                                  TrainOutline::Heart3,  TrainOutline::Heart4};
constexpr TrainOutline kView2OutlinesLeaving[] = {TrainOutline::View2Circle, TrainOutline::View2Square1,
                                                  TrainOutline::View2Square2, TrainOutline::Heart1,
                                                  TrainOutline::Heart2,      TrainOutline::Heart3,
                                                  TrainOutline::Heart4};

std::string countText(int n) { return std::to_string(n); }

}  // namespace

engine::RefPtr<phase12_train> phase12_train::create() { return engine::createNode<phase12_train>(); }

engine::RefPtr<engine::Scene> phase12_train::scene() { return makeLevelScene<phase12_train>(); }

phase12_train::phase12_train() : LevelLayer(12) {}

// Building -------------------------------------------------------------------------------------

bool phase12_train::init() {
  for (TrainCopy c : {TrainCopy::Circle, TrainCopy::Rectangle, TrainCopy::Heart}) armed_[index(c)] = false;
  if (!LevelLayer::init()) return false;
  // Must come before the labels are made further down, since makeLabel takes its text from
  // counts_.
  setViewCounts(1);
  audio().stopAllEffects();
  playInstruction();

  background_ = addPicture(kTrainView1Background, kTrainBackgroundAt);
  tree1_ = addPicture(kTrainTree1);
  tree2_ = addPicture(kTrainTree2);

  const float sx = screenFactorX();
  const float sy = screenFactorY();
  // Zones are target boxes apart from the outlines the child sees. They are made once for the
  // whole level, and placeZones moves them to the places of each view. Numbering starts at 1, so
  // zones_[0] stays null.
  for (int n = 1; n <= kTrainZones; ++n) {
    engine::RefPtr<engine::Sprite> zone = engine::Sprite::create(kTrainZonePicture);
    zone->setScale(kTrainZoneScale * sx, kTrainZoneScale * sy);
    zone->setPosition(engine::Point{0, 0});
    addChild(zone, kTrainZoneZ);
    zones_[n] = zone.get();
  }
  placeZones(kTrainView1Zones);

  house_ = addPicture(kTrainHouse);
  for (int n = 0; n < 4; ++n) leaves_[n] = addPicture(kTrainLeaves[n]);
  sun_ = addPicture(kTrainSun);

  for (int row = 1; row <= 4; ++row) backings_[row] = addPicture(kBackingPicture, kTrainRows[row], kColumnZ);
  for (TrainCopy c : kView1Icons) makeIcon(c);
  for (TrainCopy c : kView1Copies) makeCopy(c);

  nest_ = addPicture(kTrainNest);
  placeOutlines(kTrainView1Outlines);
  for (TrainCount c : {TrainCount::Row1, TrainCount::Row2, TrainCount::Row3, TrainCount::Row4}) makeLabel(c);

  engine::Sprite* hint = addPicture(kHintPicture, kHintAt, kHintZ);
  hint->setTag(kHintTag);

  finishBuild();
  return true;
}

// The layer keeps the sprite alive as its child once the local reference is gone, so the raw
// pointer returned stays good as long as the sprite is not removed. Nothing here removes one;
// parking only moves it.
engine::Sprite* phase12_train::addPicture(const char* picture, TrainPoint point, int z) {
  engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
  sprite->setPosition(at(point));
  sprite->setScale(screenFactorX(), screenFactorY());
  addChild(sprite, z);
  return sprite.get();
}

void phase12_train::makeIcon(TrainCopy c) {
  const TrainCopyRow& row = rowOf(c);
  engine::Sprite* icon = addPicture(row.picture, kTrainRows[row.row], kColumnZ);
  if (row.turned) icon->setRotation(kTurnedDegrees);
  icons_[index(c)] = icon;
}

void phase12_train::makeCopy(TrainCopy c) {
  const TrainCopyRow& row = rowOf(c);
  engine::Sprite* copy = addPicture(row.picture, kTrainRows[row.row], row.createdZ);
  if (row.turned) copy->setRotation(kTurnedDegrees);
  copy->setTag(0);
  copies_[index(c)] = copy;
}

void phase12_train::makeLabel(TrainCount c) {
  engine::RefPtr<engine::Label> label = engine::Label::create(countText(counts_[index(c)]), kCountFont, kCountFontSize);
  label->setScale(screenFactorX(), screenFactorY());
  label->setPosition(rowPoint(kTrainCountRow[index(c)]));
  addChild(label, kCountZ);
  labels_[index(c)] = label.get();
}

// Makes an outline the first time it is named and reuses it afterwards. The reference into
// outlines_ stores the new sprite in its slot. A reused outline has to be shown again as well as
// moved, because fill() hid it when its shape was placed.
void phase12_train::placeOutlines(std::span<const TrainOutlinePlace> places) {
  for (const TrainOutlinePlace& place : places) {
    engine::Sprite*& outline = outlines_[index(place.outline)];
    if (!outline) {
      outline = addPicture(kTrainOutlinePictures[index(place.outline)], place.at);
      // Gives 1 to 4 for the hearts and a number outside that range for the other outlines: Heart3
      // gives 3 and so the tag kTrainHeartTagBase + 3. This needs Heart1 to Heart4 to stay
      // consecutive in the enum, as does the heart loop in touchesBegan.
      const int heart = static_cast<int>(place.outline) - static_cast<int>(TrainOutline::Heart1) + 1;
      if (heart >= 1 && heart <= 4) outline->setTag(kTrainHeartTagBase + heart);
    } else {
      outline->setVisible(true);
      outline->setPosition(at(place.at));
    }
  }
}

void phase12_train::placeZones(std::span<const TrainZonePlace> places) {
  for (const TrainZonePlace& place : places) zones_[place.zone]->setPosition(at(place.at));
}

// A table entry of 0 means "leave this count alone", not "set it to 0": a count at 2 stays at 2 if
// the new view lists 0 for it. The labels are not touched, so callers follow with showCount.
void phase12_train::setViewCounts(int view) {
  for (std::size_t c = 0; c < kTrainCounts; ++c)
    if (kTrainViewCounts[view][c] > 0) counts_[c] = kTrainViewCounts[view][c];
}

void phase12_train::showCount(TrainCount c) {
  if (engine::Label* label = labels_[index(c)]) label->setString(countText(counts_[index(c)]));
}

void phase12_train::moveLeaves(const TrainPoint (&points)[4]) {
  for (int n = 0; n < 4; ++n) leaves_[n]->setPosition(at(points[n]));
}

// What leaves a view only moves out of sight; its visibility stays as it is.
void phase12_train::park(engine::Node* node) {
  if (node) node->setPosition(kParkingPoint);
}

// Undoes the scale of 0 that fill() gives a copy when its count runs out; without this the shape
// would stay invisible in a later view. The new scale is the same on both axes, unlike the
// separate x and y factors of addPicture.
void phase12_train::parkResized(TrainCopy c) {
  engine::Sprite* copy = copies_[index(c)];
  park(copy);
  if (copy) copy->setScale(screenFactorMean());
}

// Calling this again while touch_enabled is pending does not lengthen the pause, because the first
// due time is kept.
void phase12_train::switchTouchOff() {
  setTouchEnabled(false);
  scheduleOnce(&phase12_train::touch_enabled, kTouchOffSeconds);
}

void phase12_train::playInstruction() { audio().playEffect(frameRow().hintVoice, false); }

void phase12_train::retexture(engine::Sprite* sprite, const char* picture) {
  sprite->setTexture(engine::Director::instance().textureCache().addImage(picture));
}

// Touches --------------------------------------------------------------------------------------

void phase12_train::takeTouch(const std::vector<engine::Touch*>& touches) {
  touchPoint_ = convertToNodeSpace(touches.front()->location());
}

void phase12_train::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  takeTouch(touches);
  // The hint test gets the raw touch location, while the tests below use touchPoint_, which is in
  // layer space.
  tryHintPress(touches.front()->location());

  for (int n = 1; n <= 4; ++n) {
    const engine::Sprite* heart = outlines_[index(TrainOutline::Heart1) + n - 1];
    if (heart && heart->boundingBox().containsPoint(touchPoint_))
      engine::log("phase12_train: touch on the heart outline with tag %d", heart->tag());
  }

  // The icons of views 2 and 3 join the test only while their view is on. The loop does not stop
  // at the first hit, so overlapping icons can arm more than one copy.
  std::vector<TrainCopy> tested(std::begin(kView1Icons), std::end(kView1Icons));
  if (view3On_) tested.push_back(TrainCopy::View3Oval);
  if (view2On_) tested.insert(tested.end(), {TrainCopy::Square, TrainCopy::View2Oval});
  for (TrainCopy c : tested) {
    const engine::Sprite* icon = icons_[index(c)];
    if (icon && icon->boundingBox().containsPoint(touchPoint_) && counts_[index(rowOf(c).count)] > 0) arm(c);
  }
}

// Sets both marks that touchesMoved asks for, the flag and the tag. The copy does not move yet; it
// jumps to the finger on the first move.
void phase12_train::arm(TrainCopy c) {
  engine::Sprite* copy = copies_[index(c)];
  if (!copy) return;
  armed_[index(c)] = true;
  copy->setTag(rowOf(c).armedTag);
  audio().playEffect(kTapSound, false);
}

void phase12_train::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  takeTouch(touches);
  for (TrainCopy c : kDragOrder) {
    engine::Sprite* copy = copies_[index(c)];
    // Both marks are needed: fill() resets only the tag, which is enough to stop a placed copy
    // from following, while sendBack() clears the two together. Copies of views not built yet are
    // null and skipped.
    if (!copy || !armed_[index(c)] || copy->tag() != rowOf(c).armedTag) continue;
    copy->setPosition(touchPoint_);
    reorderChild(copy, kDraggedZ);
  }
}

// The order matters: zones are judged while the copies are still where the finger left them. If
// sendBack() ran first, a copy would already be at its icon and the drop would be missed.
void phase12_train::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  takeTouch(touches);

  const int view = viewInPlay();
  for (const TrainZoneBlock& block : trainViewBlocks(view)) {
    const engine::Sprite* copy = copies_[index(block.copy)];
    const engine::Sprite* zone = zones_[block.zone];
    // Overlap of the two bounding boxes decides alone; neither armed_ nor the tag is looked at,
    // and the finger need not be inside the zone.
    if (copy && zone && copy->boundingBox().intersectsRect(zone->boundingBox())) fill(block, view);
  }

  if (view2On_) {
    sendBack(TrainCopy::Square);
    sendBack(TrainCopy::View2Oval);
  }
  if (view3On_) sendBack(TrainCopy::View3Oval);
  for (TrainCopy c : kAlwaysReturned) sendBack(c);
}

// view1Done_ is tested first because both other flags are still false during view 1.
int phase12_train::viewInPlay() const {
  if (!view1Done_) return 1;
  if (view2On_) return 2;
  if (view3On_) return 3;
  return 0;
}

void phase12_train::fill(const TrainZoneBlock& block, int view) {
  engine::Sprite* copy = copies_[index(block.copy)];
  // A reference, so the countdown below changes counts_ itself. Blocks naming the same count share
  // it.
  int& left = counts_[index(block.count)];
  outlines_[index(block.outline)]->setVisible(false);
  // totalPlaced_ rises only together with a count going down. The view changes and the ending
  // compare it for equality, so an extra increment would make them miss their number.
  if (left > 0) {
    --left;
    ++totalPlaced_;
    scheduleOnce(&phase12_train::sound, kPraiseDelay);
    audio().playEffect(kTapSound, false);
  }
  engine::Label* label = labels_[index(block.count)];
  if (left == 0) {
    if (label) label->setVisible(false);
    // Takes the used-up copy out of sight; parkResized gives it a size again when a later view
    // needs it.
    copy->setScale(0);
  }
  if (ParticleSetup* layer = celebration()) layer->ResetParticle(false, at(block.particle), kBurstDelay);
  showCount(block.count);
  // Takes the target away from the outline just filled, until placeZones puts the zone somewhere
  // for the next view.
  zones_[block.zone]->setPosition(kParkingPoint);
  // Started by every drop, not just the last one of the view, and next_phase ignores runs that
  // come too early. A pending run keeps its due time: if the seventh drop at 10 s starts it and
  // the eighth lands at 12 s, the change comes at 15 s, 3 s after the last drop.
  if (view == 1) scheduleOnce(&phase12_train::next_phase, kViewSwitchDelay);
  if (view == 2) scheduleOnce(&phase12_train::next_phase3, kViewSwitchDelay);
  scheduleOnce(&phase12_train::stage_complete, kStageDelay);
  copy->setTag(kRestTag);
}

// Only a copy under the finger goes home and is disarmed, so copies resting elsewhere are left
// alone. This also covers a tap without a move, where the copy is still at its icon.
void phase12_train::sendBack(TrainCopy c) {
  engine::Sprite* copy = copies_[index(c)];
  if (!copy || !copy->boundingBox().containsPoint(touchPoint_)) return;
  armed_[index(c)] = false;
  copy->setTag(kRestTag);
  copy->setPosition(rowPoint(rowOf(c).row));
  reorderChild(copy, kReturnedZ);
}

// Timers ---------------------------------------------------------------------------------------

void phase12_train::sound(float) {
  // Cuts off the click of the drop, and the instruction if it is still being spoken, so that the
  // praise is heard alone.
  audio().stopAllEffects();
  audio().playEffect(pickVoice(kPraiseVoices), false);
}

void phase12_train::stage_complete(float) {
  ParticleSetup* layer = celebration();
  if (totalPlaced_ == kTrainAfterView1 || totalPlaced_ == kTrainAfterView2) {
    if (layer) layer->ResetParticle(true, at(kDoneAt), kDoneParticlesDelay);
  } else if (totalPlaced_ == kTrainPlacements) {
    // Done before the timer to the level chooser is started, so the unlock step has run by the
    // time the chooser opens.
    runUnlockStep();
    if (layer) layer->ResetParticle(true, at(kDoneAt), kLastDoneParticlesDelay);
    scheduleOnce(&phase12_train::redirect, kEndDelay);
  }
}

void phase12_train::touch_enabled(float) { setTouchEnabled(true); }

void phase12_train::redirect(float) { engine::Director::instance().replaceScene(LevelScreen::scene()); }

void phase12_train::next_phase(float) {
  // With 7 placed this run does nothing, and the next drop starts another. View 2 therefore begins
  // only on a total of exactly 8.
  if (totalPlaced_ != kTrainAfterView1) return;
  view1Done_ = true;
  view2On_ = true;
  switchTouchOff();
  // Some of these return: phase2 places the leaves again, and phase3 the sun, the circle's icon
  // and the backing of row 4.
  for (engine::Node* node : std::initializer_list<engine::Node*>{
           tree2_, nest_, leaves_[0], leaves_[1], leaves_[2], leaves_[3], icon(TrainCopy::Circle),
           copy(TrainCopy::Circle), backings_[4], icon(TrainCopy::Oval), copy(TrainCopy::Oval),
           copy(TrainCopy::Heart), house_, sun_})
    park(node);
  for (TrainOutline o : kView1OutlinesLeaving) park(outline(o));
  scheduleOnce(&phase12_train::phase2, kViewBuildDelay);
}

void phase12_train::phase2(float) {
  unschedule(&phase12_train::next_phase);
  // next_phase already started the pause 0.1 s ago and its due time stands, so touches return
  // about 0.9 s from here.
  switchTouchOff();
  playInstruction();
  // fill() hid these labels when their counts reached 0. Row 4 is left out; its backing was parked
  // by next_phase.
  for (TrainCount c : {TrainCount::Row3, TrainCount::Row1, TrainCount::Row2}) labels_[index(c)]->setVisible(true);

  makeIcon(TrainCopy::View2Oval);
  makeCopy(TrainCopy::View2Oval);
  // The circle and the rectangle are hidden rather than removed, because phase3 shows the same
  // sprites again.
  icon(TrainCopy::Circle)->setVisible(false);
  copy(TrainCopy::Circle)->setVisible(false);

  icon(TrainCopy::Rectangle)->setVisible(false);
  copy(TrainCopy::Rectangle)->setVisible(false);
  makeIcon(TrainCopy::Square);
  makeCopy(TrainCopy::Square);

  parkResized(TrainCopy::Rectangle);
  parkResized(TrainCopy::Heart);

  // The new counts have to be in place before showCount writes them to the labels kept from view
  // 1.
  setViewCounts(2);
  for (TrainCount c : {TrainCount::Row3, TrainCount::Row1, TrainCount::Row2}) showCount(c);

  retexture(background_, kTrainView2Background);
  retexture(tree1_, kTrainView2Tree1Picture);

  // Kept in view2Pictures_ so that next_phase3 can park them. The pictures of view 3 are not kept,
  // as no view follows it.
  for (const TrainPicture& picture : kTrainView2Pictures) view2Pictures_.push_back(addPicture(picture));
  placeOutlines(kTrainView2Outlines);
  moveLeaves(kTrainView2Leaves);
  placeZones(kTrainView2Zones);
}

void phase12_train::next_phase3(float) {
  if (totalPlaced_ != kTrainAfterView2) return;
  switchTouchOff();
  // From here viewInPlay() gives 3, although the scenery is built only by phase3; touches are off
  // in between.
  view3On_ = true;
  view2On_ = false;

  park(tree1_);
  for (engine::Sprite* picture : view2Pictures_) park(picture);
  for (TrainOutline o : kView2OutlinesLeaving) park(outline(o));
  park(icon(TrainCopy::Square));
  park(copy(TrainCopy::Square));
  for (engine::Sprite* leaf : leaves_) park(leaf);
  scheduleOnce(&phase12_train::phase3, kViewBuildDelay);
}

void phase12_train::phase3(float) {
  playInstruction();
  // Set ahead of setViewCounts(3) because makeLabel below reads this count for the text of the new
  // label.
  counts_[index(TrainCount::View3Row4)] = kTrainViewCounts[3][index(TrainCount::View3Row4)];

  park(icon(TrainCopy::View2Oval));
  park(copy(TrainCopy::View2Oval));

  copy(TrainCopy::Circle)->setVisible(true);
  icon(TrainCopy::Circle)->setVisible(true);
  // Needed because next_phase parked this icon; making it visible alone would leave it at the
  // parking point.
  icon(TrainCopy::Circle)->setPosition(rowPoint(rowOf(TrainCopy::Circle).row));
  unschedule(&phase12_train::next_phase3);

  for (TrainCount c : {TrainCount::Row3, TrainCount::Row1, TrainCount::Row2}) labels_[index(c)]->setVisible(true);
  for (engine::Sprite* rectangle : {icon(TrainCopy::Rectangle), copy(TrainCopy::Rectangle)}) {
    retexture(rectangle, rowOf(TrainCopy::Rectangle).picture);
    rectangle->setVisible(true);
  }

  makeLabel(TrainCount::View3Row4);

  // These copies wait at the parking point, not at their icons. Dragging still works, since arming
  // tests the icon and the first move brings the copy to the finger.
  for (TrainCopy c : {TrainCopy::Circle, TrainCopy::Rectangle, TrainCopy::Heart}) parkResized(c);

  setViewCounts(3);
  backings_[4]->setPosition(rowPoint(4));
  makeIcon(TrainCopy::View3Oval);
  makeCopy(TrainCopy::View3Oval);
  for (TrainCount c : {TrainCount::Row3, TrainCount::Row1, TrainCount::Row2}) showCount(c);

  retexture(background_, kTrainView3Background);

  for (const TrainPicture& picture : kTrainView3Pictures) addPicture(picture);
  sun_->setPosition(at(kTrainView3Sun));
  addPicture(kTrainView3SecondTree);
  placeOutlines(kTrainView3Outlines);
  moveLeaves(kTrainView3Leaves);
  placeZones(kTrainView3Zones);
}
