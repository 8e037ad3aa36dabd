/*
 * Runs a level in which the player picks, from three buttons, the piece that fits the gap in a
 * picture. Each layer shows one picture, chosen by the global phase3_find_shape_level. The build
 * step copies that number, init arms the matching builder, and buildPicture lays out the picture,
 * gap and buttons from a table row. A right answer raises the global and starts a chain of timers
 * through level_end to level_change. That replaces the scene with a new layer, which reads the
 * raised number, or goes to the level chooser after the last picture.
 */
#include "phase3_find_the_shape.h"

#include <cstdio>
#include <string>
#include <utility>

#include "GameGlobals.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"
#include "matching/CloudDrift.h"

// Kept outside the class because each picture gets a new layer, and a member would be lost with
// the old one.
bool phs3_sound_played = false;

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// A name longer than 47 characters is cut off by snprintf, not written past the buffer.
std::string numbered(const char* format, int n) {
  char name[48];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

engine::Point design(Phase3Point p) { return designPoint(p.x, p.y); }

engine::RefPtr<engine::MenuItemImage> pictureItem(const std::string& picture,
                                                  engine::MenuItem::Callback callback = {}) {
  return engine::MenuItemImage::create(picture, picture, std::move(callback));
}

}  // namespace

// The position in this table is the picture index, and the function at position i must pass i to
// buildPicture. One function per picture is needed because a timer callback receives only a time,
// so the index has to be fixed in the function itself.
const std::array<phase3_find_the_shape::Builder, kPhase3PictureCount> phase3_find_the_shape::kBuilders = {
    &phase3_find_the_shape::clock_init,  &phase3_find_the_shape::car_init,
    &phase3_find_the_shape::plane_init,  &phase3_find_the_shape::drum_init,
    &phase3_find_the_shape::truck_init,  &phase3_find_the_shape::fish_init,
    &phase3_find_the_shape::train_init,  &phase3_find_the_shape::heart_init,
    &phase3_find_the_shape::bus_init,    &phase3_find_the_shape::flower_init,
    &phase3_find_the_shape::bee_init,    &phase3_find_the_shape::box_init,
};

engine::RefPtr<phase3_find_the_shape> phase3_find_the_shape::create() {
  return engine::createNode<phase3_find_the_shape>();
}

engine::RefPtr<engine::Scene> phase3_find_the_shape::scene() { return makeLevelScene<phase3_find_the_shape>(); }

phase3_find_the_shape::phase3_find_the_shape() : LevelLayer(3) {}

// Building -----------------------------------------------------------------------------------

bool phase3_find_the_shape::init() {
  if (!LevelLayer::init()) return false;
  const float sx = screenFactorX();
  const float sy = screenFactorY();

  for (const char* name : {kBackdropPicture, kPopupBackdropPicture}) {
    engine::RefPtr<engine::Sprite> backdrop = engine::Sprite::create(name);
    backdrop->setPosition(designPoint(512, 384));
    backdrop->setScale(kBackdropScale * sx, kBackdropScale * sy);
    addChild(backdrop, 0);
  }

  engine::RefPtr<engine::MenuItemImage> popup = engine::MenuItemImage::create(kPopupPicture, "", {});
  popup->setEnabled(false);
  popupItem_ = popup.get();
  engine::RefPtr<engine::Menu> popupMenu = engine::Menu::create(popup);
  popupMenu_ = popupMenu.get();
  addScalingInMenu(popupMenu, kPopupZ);

  std::vector<engine::RefPtr<engine::MenuItem>> frameItems;
  // The loop variable is a reference to the pointer, so the assignment fills frames_ itself. Those
  // are bare pointers; frameItems holds the references until the menu is created from it.
  for (engine::MenuItem*& frame : frames_) {
    engine::RefPtr<engine::MenuItemImage> item = engine::MenuItemImage::create(kFramePicture, "", {});
    frame = item.get();
    frameItems.push_back(item);
  }
  engine::RefPtr<engine::Menu> frameMenu = engine::Menu::createWithItems(frameItems);
  frameMenu->alignItemsVerticallyWithPadding(kFrameSpacing * sy);
  frameMenu->setPosition(designPoint(kFramesAt.x, kFramesAt.y));
  frameMenu_ = frameMenu.get();
  addScalingInMenu(frameMenu, kFramesZ);

  engine::RefPtr<engine::Sprite> sun = engine::Sprite::create(kSunPicture);
  sun->setPosition(designPoint(kSunAt.x, kSunAt.y));
  sun->setScale(screenFactorMean());
  sun_ = sun.get();
  addChild(sun, kSunZ);

  addClouds();

  // pictureIndex_ is set in ownBuildStep, so that step must have run by now. An index outside the
  // table arms no builder: the scene then has no picture and no answer buttons, but the rest of
  // the build still finishes.
  if (pictureIndex_ >= 0 && pictureIndex_ < kPhase3PictureCount) {
    scheduleOnce(kBuilders[static_cast<size_t>(pictureIndex_)], kBuildDelay);
  } else {
    engine::log("phase3_find_the_shape: no picture %d; nothing to find", pictureIndex_);
  }

  finishBuild();
  return true;
}

void phase3_find_the_shape::ownBuildStep(int) {
  engine::RefPtr<engine::MenuItemImage> hint =
      pictureItem(kHintPicture, [this](engine::MenuItem* item) { showhint(item); });
  hintItem_ = hint.get();
  engine::RefPtr<engine::Menu> menu = engine::Menu::create(hint);
  menu->setPosition(designPoint(kHintAt.x, kHintAt.y));
  menu->setScale(screenFactorX(), screenFactorY());
  hintMenu_ = menu.get();
  addChild(menu, kHintZ, kHintTag);

  // This copy stays fixed while the layer lives. match_correct raises the global before the scene
  // changes, so celebrate, level_end and level_change must use the copy to keep working on the
  // picture being shown.
  pictureIndex_ = phase3_find_shape_level;

  // The first visit of an app run lets the opening instruction play out before the hint.
  if (!phs3_sound_played) {
    runBusyGuard(*hintItem_, frameRow().hintStartGuardSeconds);
    audio().stopAllEffects();
    phs3_sound_played = true;
  }
}

// Starts the menu at scale 0 and grows it to the mean screen factor, so any scale set by the
// caller would be lost.
void phase3_find_the_shape::addScalingInMenu(engine::RefPtr<engine::Menu> menu, int z) {
  menu->setScale(0);
  menu->runAction(engine::ScaleTo::create(kScaleInSeconds, screenFactorMean()));
  addChild(menu, z);
}

// Each entry of clouds_ takes the row of the same index, so kPhase3Clouds needs at least as many
// rows as clouds_ has entries.
void phase3_find_the_shape::addClouds() {
  for (size_t i = 0; i < clouds_.size(); ++i) {
    const Phase3Cloud& row = kPhase3Clouds[i];
    engine::RefPtr<engine::Sprite> cloud = engine::Sprite::create(kCloudPicture);
    cloud->setPosition(design(row.start));
    cloud->setScale(screenFactorX(), screenFactorY());
    runCloudDrift(*cloud, design(row.to), row.seconds, design(row.back), row.wait);
    clouds_[i] = cloud.get();
    addChild(cloud, kCloudZ);
  }
}

// The pictures -------------------------------------------------------------------------------

void phase3_find_the_shape::clock_init(float) { buildPicture(0); }
void phase3_find_the_shape::car_init(float) { buildPicture(1); }
void phase3_find_the_shape::plane_init(float) { buildPicture(2); }
void phase3_find_the_shape::drum_init(float) { buildPicture(3); }
void phase3_find_the_shape::truck_init(float) { buildPicture(4); }
void phase3_find_the_shape::fish_init(float) { buildPicture(5); }
void phase3_find_the_shape::train_init(float) { buildPicture(6); }
void phase3_find_the_shape::heart_init(float) { buildPicture(7); }
void phase3_find_the_shape::bus_init(float) { buildPicture(8); }
void phase3_find_the_shape::flower_init(float) { buildPicture(9); }
void phase3_find_the_shape::bee_init(float) { buildPicture(10); }
void phase3_find_the_shape::box_init(float) { buildPicture(11); }

// Runs from a timer, so until it fires there is no picture, gap or answer menu; code that touches
// them tests the pointers first. The index must be a valid row of kPhase3Pictures, which init
// checks before it arms the builder.
void phase3_find_the_shape::buildPicture(int index) {
  const Phase3Picture& row = kPhase3Pictures[index];
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  if (index == 0) audio().playEffect(frameRow().hintVoice, false);

  engine::RefPtr<engine::Sprite> picture = engine::Sprite::create(row.picture);
  picture->setPosition(designPoint(512, 384));
  picture->setScale(sx, sy);
  picture_ = picture.get();
  addChild(picture, row.z);

  auto addGap = [&] {
    // Gap files are numbered from 1 while pictures are indexed from 0, so index 0 loads gap
    // picture 1.
    engine::RefPtr<engine::Sprite> gap = engine::Sprite::create(numbered(kGapPictureFormat, index + 1));
    gap->setPosition(design(row.gap));
    gap->setScale(row.gapScale * sx, row.gapScale * sy);
    gap_ = gap.get();
    addChild(gap, kGapZ);
  };
  auto addOverlay = [&] {
    // A row without an overlay also gets no blink timer, since the timer is armed further down in
    // this same block.
    if (!row.overlay) return;
    engine::RefPtr<engine::Sprite> overlay = engine::Sprite::create(row.overlay);
    overlay->setPosition(design(row.overlayAt));
    overlay->setScale(sx, sy);
    // Starts invisible; only eye_blink_action brings it into view.
    overlay->setOpacity(0);
    overlay_ = overlay.get();
    addChild(overlay, kOverlayZ);
    schedule(&phase3_find_the_shape::eye_blink_action, kBlinkInterval, kBlinkRepeats, kBlinkFirstDelay);
  };
  if (row.overlayFirst) {
    addOverlay();
    addGap();
  } else {
    addGap();
    addOverlay();
  }

  std::vector<engine::RefPtr<engine::MenuItem>> items;
  for (int i = 0; i < 3; ++i) {
    engine::MenuItem::Callback answer;
    // row.right is the 0-based position of the right button, so 1 makes the second button the
    // right one. It must be 0, 1 or 2, otherwise all three buttons lead to match_wrong and the
    // picture can't be completed.
    if (i == row.right) {
      answer = [this](engine::MenuItem* item) { match_correct(item); };
    } else {
      answer = [this](engine::MenuItem* item) { match_wrong(item); };
    }
    engine::RefPtr<engine::MenuItemImage> item =
        pictureItem(numbered(kButtonPictureFormat, row.buttons[static_cast<size_t>(i)]), std::move(answer));
    choices_[static_cast<size_t>(i)] = item.get();
    items.push_back(item);
  }
  engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems(items);
  menu->setScale(sx, sy);
  menu->alignItemsVerticallyWithPadding(row.spacing * sy);
  menu->setPosition(designPoint(kChoiceX, row.menuY));
  choiceMenu_ = menu.get();
  addChild(menu, kChoiceZ);
}

void phase3_find_the_shape::eye_blink_action(float) {
  if (!overlay_) return;
  // Ends at opacity 0 again, ready for the next blink. One blink takes twice kBlinkFadeSeconds, so
  // a kBlinkInterval shorter than that would run two sequences on the sprite at once.
  overlay_->runAction(engine::Sequence::create(
      {engine::FadeIn::create(kBlinkFadeSeconds), engine::FadeOut::create(kBlinkFadeSeconds)}));
}

// Answers ------------------------------------------------------------------------------------

void phase3_find_the_shape::showhint(engine::MenuItem*) {
  if (hintItem_) pressHint(*hintItem_);
}

void phase3_find_the_shape::match_correct(engine::MenuItem*) {
  if (answered_) return;
  // Lets only the first right answer count. A second one would raise phase3_find_shape_level again
  // and skip a picture.
  answered_ = true;
  setTouchOff();
  audio().playEffect(kChoiceSound, false);
  if (gap_) gap_->runAction(engine::ScaleTo::create(kGapShrinkSeconds, 0));
  ++phase3_find_shape_level;
  // The plane's answer ends every timer: the blinking, the menus' return and the view
  // scale check.
  if (pictureIndex_ == kPhase3TimerCancellingPicture) unscheduleAllSelectors();
  // This timer and the voice timer below must be armed after unscheduleAllSelectors. Armed
  // earlier, they would be cancelled on the plane picture, and the level would never move on.
  scheduleOnce(&phase3_find_the_shape::level_end, kLevelEndDelay);
  celebrate(pictureIndex_);
  scheduleOnce(&phase3_find_the_shape::appreciate_sound, kVoiceDelay);
}

// Collects the steps of the picture's motion and runs them as one sequence. The scaling motions
// all end at the mean screen factor, although buildPicture set separate horizontal and vertical
// factors.
void phase3_find_the_shape::celebrate(int index) {
  if (!picture_ || index < 0 || index >= kPhase3PictureCount) return;
  const Phase3Celebration& row = kPhase3Celebrations[index];
  const float m = screenFactorMean();
  const float grow = 1.1f;
  const float shrink = 0.9f;
  std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
  switch (row.motion) {
    case Phase3Motion::Moves:
      // Goes through the first row.moves points of row.to and leaves the picture at the last, so
      // row.moves must not exceed the size of row.to.
      for (int i = 0; i < row.moves; ++i)
        steps.push_back(engine::MoveTo::create(kMoveStepSeconds, design(row.to[static_cast<size_t>(i)])));
      break;
    case Phase3Motion::Pulse:
      // With a mean factor of 2 the scale goes to 2.2, then 1.8, then back to 2.
      for (float f : {grow, shrink, 1.0f}) steps.push_back(engine::ScaleTo::create(kMoveStepSeconds, f * m));
      break;
    case Phase3Motion::Beats: {
      const float beatStep = 0.2f;
      // The pause comes only between beats: three beats of two steps plus two pauses make eight
      // steps of 0.2 seconds, 1.6 seconds in all.
      for (int beat = 0; beat < 3; ++beat) {
        if (beat > 0) steps.push_back(engine::DelayTime::create(beatStep));
        steps.push_back(engine::ScaleTo::create(beatStep, grow * m));
        steps.push_back(engine::ScaleTo::create(beatStep, m));
      }
      break;
    }
    case Phase3Motion::Squash:
      // Squeezes the width more than the height for 0.3 seconds, then bounces back over 0.6.
      steps.push_back(engine::EaseBackIn::create(
          engine::ScaleTo::create(0.3f, 0.75f * screenFactorX(), 0.9f * screenFactorY())));
      steps.push_back(engine::EaseBounceOut::create(engine::ScaleTo::create(0.6f, m)));
      break;
  }
  picture_->runAction(engine::Sequence::create(std::move(steps)));
}

void phase3_find_the_shape::match_wrong(engine::MenuItem*) {
  // After a right answer this would switch the menus back on and put a try-again voice over the
  // praise. A wrong answer leaves answered_ alone, so the player can try again.
  if (answered_) return;
  setTouchOn();
  audio().playEffect(kChoiceSound, false);
  scheduleOnce(&phase3_find_the_shape::wrong_appreciation, kVoiceDelay);
}

void phase3_find_the_shape::setMenusEnabled(bool on) {
  // Either menu may not exist yet; the answer menu is created only when the builder's timer fires.
  if (hintMenu_) hintMenu_->setEnabled(on);
  if (choiceMenu_) choiceMenu_->setEnabled(on);
}

void phase3_find_the_shape::setTouchOff() {
  setMenusEnabled(false);
  // The menus come back by themselves after kTouchOffSeconds, unless the timer is cancelled first,
  // as the plane's answer does.
  scheduleOnce(&phase3_find_the_shape::setTouchOn, kTouchOffSeconds);
}

void phase3_find_the_shape::setTouchOn(float) { setMenusEnabled(true); }

void phase3_find_the_shape::appreciate_sound(float) {
  // Cuts off the button sound and any voice still playing, so that the praise is heard alone.
  audio().stopAllEffects();
  audio().playEffect(pickVoice(kPraiseVoices), false);
}

void phase3_find_the_shape::wrong_appreciation(float) {
  audio().stopAllEffects();
  audio().playEffect(pickVoice(kTryAgainVoices), false);
}

// The end of a picture -----------------------------------------------------------------------

void phase3_find_the_shape::level_end(float) {
  // Needed although match_correct already switched the menus off, because the timer from
  // setTouchOff may have switched them on again since.
  setMenusEnabled(false);
  // Without a particle layer the burst is skipped, but level_change is still armed below.
  if (ParticleSetup* layer = celebration()) {
    if (pictureIndex_ == kPhase3LastPicture) {
      layer->ResetParticle(true, design(kPhase3DoneAt), kDoneDelay);
    } else if (pictureIndex_ >= 0 && pictureIndex_ < kPhase3LastPicture) {
      // The last picture takes its point from kPhase3DoneAt, so kPhase3Bursts is read only for the
      // pictures before it.
      layer->ResetParticle(false, design(kPhase3Bursts[pictureIndex_]), kBurstDelay);
    }
  }
  scheduleOnce(&phase3_find_the_shape::level_change, kLevelChangeDelay);
}

void phase3_find_the_shape::level_change(float) {
  setTouchEnabled(false);
  engine::Director& director = engine::Director::instance();
  if (pictureIndex_ == kPhase3LastPicture) {
    runUnlockStep();
    stopAllActions();
    director.replaceScene(LevelScreen::scene());
    // Without this return the chooser would be replaced at once by another picture scene.
    return;
  }
  // The new layer reads the number that match_correct raised: after picture 4, the truck, it finds
  // 5 and builds the fish.
  director.replaceScene(scene());
  // Both are dropped with this scene before they are due.
  scheduleOnce(&phase3_find_the_shape::ViewEnabled, kViewEnabledDelay);
  scheduleOnce(&phase3_find_the_shape::snd_find_shape, kViewEnabledDelay);
}

void phase3_find_the_shape::snd_find_shape(float) {}

void phase3_find_the_shape::ViewEnabled(float) { setTouchEnabled(true); }

// Touches ------------------------------------------------------------------------------------

void phase3_find_the_shape::touchesBegan(const std::vector<engine::Touch*>& touches) {
  keepTouch(touches, false);
}

void phase3_find_the_shape::touchesMoved(const std::vector<engine::Touch*>& touches) {
  keepTouch(touches, true);
}

void phase3_find_the_shape::touchesEnded(const std::vector<engine::Touch*>& touches) {
  keepTouch(touches, true);
}

// Only records where the first touch is, in layer space; answers arrive through the menu callbacks
// instead. An empty list or a null first touch leaves the previous point in place. The start of a
// touch is recorded without a log line, while moves and ends are logged.
void phase3_find_the_shape::keepTouch(const std::vector<engine::Touch*>& touches, bool logIt) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  if (logIt) engine::log("phase3_find_the_shape: touch at (%.0f, %.0f)", touchPoint_.x, touchPoint_.y);
}
