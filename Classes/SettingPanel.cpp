/*
 * Runs a level's settings buttons: a gear that folds and unfolds three others for leaving to the
 * level chooser, toggling sound and sharing a screenshot. Each button is an item inside its own
 * menu; animations run on the items, while touch switching and placement act on the menus. The
 * fold state and the sound flag are globals that outlive a panel, so init resets the first and
 * draws the sound button from the second. Unfolding enables touch at once, whereas folding
 * disables it through a scheduled callback.
 */
#include "SettingPanel.h"

#include <array>

#include "GameGlobals.h"
#include "LevelFrame.h"
#include "LevelScreen.h"
#include "SceneOf.h"
#include "ScreenFactors.h"
#include "demoClass.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/node/render_texture.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

// One fold state shared by all panels, so only one panel at a time can rely on it.
int Menu_Open_Close = kPanelFolded;

// These pointers do not own their panels; the panel's destructor clears those that still point to
// it.
SettingPanel* ph1_settingBtns = nullptr;
SettingPanel* settingBtns1 = nullptr;
SettingPanel* ph3_settingBtns = nullptr;
SettingPanel* ph4_settingBtns = nullptr;
SettingPanel* ph5_settingBtns = nullptr;
SettingPanel* settingBtns6 = nullptr;
SettingPanel* ph7_settingBtns = nullptr;
SettingPanel* ph8_settingBtns = nullptr;
SettingPanel* ph9_settingBtns = nullptr;
SettingPanel* ph10_settingBtns = nullptr;
SettingPanel* ph11_settingBtns = nullptr;
SettingPanel* ph12_settingBtns = nullptr;
SettingPanel* ph13_settingBtns = nullptr;

namespace {

// Lets the reset and the destructor handle the pointers in one loop. A new panel global must be
// added here too, or it would keep pointing to a destroyed panel.
constexpr std::array<SettingPanel**, 13> kPanelGlobals = {
    &ph1_settingBtns, &settingBtns1,     &ph3_settingBtns,  &ph4_settingBtns,  &ph5_settingBtns,
    &settingBtns6,    &ph7_settingBtns,  &ph8_settingBtns,  &ph9_settingBtns,  &ph10_settingBtns,
    &ph11_settingBtns, &ph12_settingBtns, &ph13_settingBtns};

constexpr const char* kGearPicture = "Zq_setting.png";
constexpr const char* kMenuPicture = "Zq_menu.png";
constexpr const char* kSoundOnPicture = "Zq_sound-on.png";
constexpr const char* kSoundOffPicture = "Zq_sound-off.png";
constexpr const char* kSharePicture = "Zq_share.png";

constexpr engine::Point kGearAt{950, 700};
constexpr engine::Point kMenuAt{950, 575};
constexpr engine::Point kSoundAt{950, 450};
// This x lies far beyond the right edge of the window, so the share button stays out of view until
// left_side_panel or moveMenusToX gives its menu another x.
constexpr engine::Point kShareAt{100000, 325};

constexpr float kMusicVolume = 0.2f;
constexpr float kEffectsVolume = 1.0f;

// The fold animation: the same steps for every item, started together, staggered by a lead.
constexpr float kMenuLead = 0.1f;
constexpr float kSoundLead = 0.2f;
constexpr float kShareLead = 0.3f;
constexpr float kTurnDegrees = 180;
constexpr float kFlattenSeconds = 0.3f;
constexpr float kFlatScaleY = 0.05f;
constexpr float kSettleSeconds = 0.2f;
constexpr float kJumpHeight = 10;
constexpr int kJumps = 3;

constexpr float kHiddenX = 10000;
constexpr float kShownX = 865;
constexpr float kLeftSideY = 710;

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// Flattens the item while it makes a half turn, then springs it to endScale with small jumps
// during a second half turn. Closing turns the other way, and an endScale of 0 makes the item
// vanish. The lead comes on top of 0.5 s of motion, so the share item, with a lead of 0.3,
// finishes after 0.8 s.
engine::RefPtr<engine::Sequence> foldSequence(float lead, bool opening, float endScale) {
  const float turn = opening ? kTurnDegrees : -kTurnDegrees;
  std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
  if (lead > 0) steps.push_back(engine::DelayTime::create(lead));
  steps.push_back(engine::Spawn::create(
      {engine::RotateBy::create(kFlattenSeconds, turn),
       engine::ScaleTo::create(kFlattenSeconds, screenFactorX(), kFlatScaleY * screenFactorY())}));
  steps.push_back(engine::Spawn::create(
      {engine::EaseBackInOut::create(engine::ScaleTo::create(kSettleSeconds, endScale)),
       engine::JumpBy::create(kSettleSeconds, engine::Point{0, 0}, kJumpHeight, kJumps),
       engine::RotateBy::create(kSettleSeconds, turn)}));
  // Sets the rotation back to 0 at the end, so the full turn of each run does not add up over
  // repeated presses.
  steps.push_back(engine::RotateTo::create(0, 0));
  return engine::Sequence::create(std::move(steps));
}

}  // namespace

void resetSettingPanelGlobals() {
  Menu_Open_Close = kPanelFolded;
  for (SettingPanel** global : kPanelGlobals) *global = nullptr;
}

engine::RefPtr<SettingPanel> SettingPanel::create() { return engine::createNode<SettingPanel>(); }

engine::RefPtr<engine::Scene> SettingPanel::scene() { return sceneOf<SettingPanel>("SettingPanel"); }

SettingPanel::~SettingPanel() {
  // Compares before clearing, so a global that already points to a newer panel is left alone.
  for (SettingPanel** global : kPanelGlobals)
    if (*global == this) *global = nullptr;
}

// Gives each item a menu of its own, so its touch and position can be changed separately. The menu
// comes back through the reference and the item as the return value; both are plain pointers that
// stay valid because the panel owns the menu and the menu its item.
engine::MenuItemSprite* SettingPanel::addItem(const char* picture, engine::Point designAt, int z,
                                              void (SettingPanel::*callback)(engine::MenuItem*),
                                              engine::Menu*& menu) {
  // The items die with their menus, which die with the panel, so `this` outlives the call.
  engine::RefPtr<engine::MenuItemImage> item = engine::MenuItemImage::create(
      picture, "", [this, callback](engine::MenuItem* pressed) { (this->*callback)(pressed); });
  engine::RefPtr<engine::Menu> holder = engine::Menu::create(item);
  holder->setPosition(designPoint(designAt.x, designAt.y));
  menu = holder;
  addChild(holder, z);
  return item;
}

bool SettingPanel::init() {
  if (!engine::Layer::init()) return false;
  // The global may still say unfolded from an earlier panel, while the items below start folded;
  // without this the first gear press would play the closing animation.
  Menu_Open_Close = kPanelFolded;
  const float mean = screenFactorMean();

  gearItem_ = addItem(kGearPicture, kGearAt, kGearZ, &SettingPanel::Setting, gearMenu_);
  gearItem_->setScale(mean);

  menuItem_ = addItem(kMenuPicture, kMenuAt, kMenuZ, &SettingPanel::Menu, menuMenu_);
  // Folded means scale 0 with the menu's touch off; the sound and share items below start the same
  // way.
  menuItem_->setScale(0);
  menuMenu_->setTouchEnabled(false);

  soundItem_ = addItem(kSoundOnPicture, kSoundAt, kSoundZ, &SettingPanel::Sound, soundMenu_);
  // A non-zero sound_flag means muted, so a panel built while muted shows the off picture from the
  // start.
  setSoundPictures(sound_flag != 0 ? kSoundOffPicture : kSoundOnPicture, false);
  soundItem_->setScale(0);
  soundMenu_->setTouchEnabled(false);

  shareItem_ = addItem(kSharePicture, kShareAt, kShareZ, &SettingPanel::Share, shareMenu_);
  shareItem_->setScale(0);
  shareMenu_->setTouchEnabled(false);
  return true;
}

// Gives both states the same picture, each through its own sprite, so pressing does not change the
// look. normalFirst only decides which of the two is set first.
void SettingPanel::setSoundPictures(const char* picture, bool normalFirst) {
  if (normalFirst) {
    soundItem_->setNormalImage(engine::Sprite::create(picture));
    soundItem_->setSelectedImage(engine::Sprite::create(picture));
  } else {
    soundItem_->setSelectedImage(engine::Sprite::create(picture));
    soundItem_->setNormalImage(engine::Sprite::create(picture));
  }
}

void SettingPanel::Setting(engine::MenuItem* item) {
  (void)item;
  // Only the menu item's own actions are stopped: the others' animations run on their items,
  // so a second press starts on top of the first.
  gearMenu_->stopAllActions();
  soundMenu_->stopAllActions();
  shareMenu_->stopAllActions();
  menuMenu_->stopAllActions();
  menuItem_->stopAllActions();

  const float mean = screenFactorMean();
  if (Menu_Open_Close == kPanelFolded) {
    Menu_Open_Close = kPanelUnfolded;
    audio().playEffect(kClickSound, false);
    gearItem_->runAction(foldSequence(0, true, mean));
    menuItem_->runAction(foldSequence(kMenuLead, true, mean));
    soundItem_->runAction(foldSequence(kSoundLead, true, mean));
    shareItem_->runAction(foldSequence(kShareLead, true, mean));
    // Touch comes on at once and not after the animation, so the buttons can already be pressed
    // while they grow.
    fun_settingTouchOn();
  } else if (Menu_Open_Close == kPanelUnfolded) {
    audio().playEffect(kClickSound, false);
    Menu_Open_Close = kPanelFolded;
    gearItem_->runAction(foldSequence(0, false, mean));
    menuItem_->runAction(foldSequence(kMenuLead, false, 0));
    soundItem_->runAction(foldSequence(kSoundLead, false, 0));
    shareItem_->runAction(foldSequence(kShareLead, false, 0));
    // Drops touch callbacks still pending from earlier presses, so that only the one armed below
    // decides the touch state after folding.
    unschedule(&SettingPanel::fun_settingTouchOn);
    unschedule(&SettingPanel::fun_settingTouchOff);
    scheduleOnce(&SettingPanel::fun_settingTouchOff, 0);
  }
}

void SettingPanel::Menu(engine::MenuItem* item) {
  (void)item;
  demoClass::ZentuPromotion_ShowMoreButton();
  // Effects are stopped before the click is played; the other way round the click itself would be
  // cut off.
  audio().stopAllEffects();
  audio().playEffect(kClickSound, false);
  // The fold state outlives this panel, so it is put back before the screen changes.
  Menu_Open_Close = kPanelFolded;
  leaveForLevelChooser(*this);
}

void SettingPanel::Sound(engine::MenuItem* item) {
  (void)item;
  audio().playEffect(kClickSound, false);
  // Flips between 0 and 1 only; another value stays as it is and counts as muted below. Starting
  // from 0, the flag becomes 1, the music volume goes to 0 and the off picture is shown.
  if (sound_flag == 1) {
    sound_flag = 0;
  } else if (sound_flag == 0) {
    sound_flag = 1;
  }
  const char* picture = kSoundOnPicture;
  if (sound_flag != 0) {
    audio().setBackgroundMusicVolume(0);
    picture = kSoundOffPicture;
  } else {
    audio().setBackgroundMusicVolume(kMusicVolume);
    audio().setEffectsVolume(kEffectsVolume);
  }
  setSoundPictures(picture, true);
}

// Captures the level without the panel's buttons and the hint, then opens the share sheet. The
// sheet opens only after the file was saved; without a level, or when saving fails, the method
// logs and returns.
void SettingPanel::Share(engine::MenuItem* item) {
  (void)item;
  engine::Director& director = engine::Director::instance();
  audio().playEffect(kClickSound, false);
  const engine::Size window = director.winSize();
  director.textureCache().removeAll();

  engine::RefPtr<engine::RenderTexture> target =
      engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
  target->setPosition(window.width / 2, window.height / 2);

  shareItem_->setVisible(false);
  soundItem_->setVisible(false);
  menuItem_->setVisible(false);
  gearItem_->setVisible(false);
  // Draws the parent and not the panel, because the picture should show the level that the panel
  // lies on.
  engine::Node* level = parent();
  engine::Node* hint = level ? level->childByTag(kHintTag) : nullptr;
  if (hint) hint->setVisible(false);

  if (level) {
    target->begin();
    target->visitInto(*level);
    target->end();
  }

  // Visibility is restored before the early returns below, so a failed capture cannot leave the
  // buttons hidden.
  if (hint) hint->setVisible(true);
  shareItem_->setVisible(true);
  soundItem_->setVisible(true);
  menuItem_->setVisible(true);
  gearItem_->setVisible(true);

  if (!level) {
    engine::log("SettingPanel: no level to capture; nothing shared");
    return;
  }
  if (!target->saveToFile(kScreenshotFile)) {
    engine::log("SettingPanel: the screenshot could not be saved; nothing shared");
    return;
  }
  engine::log("Image Captured Successfully");
  demoClass::Open_Share_Sheet();
}

// Setting calls this directly when unfolding. The gear's menu is left out here and in
// fun_settingTouchOff, since the gear must stay pressable to fold and unfold.
void SettingPanel::fun_settingTouchOn(float dt) {
  (void)dt;
  soundMenu_->setTouchEnabled(true);
  shareMenu_->setTouchEnabled(true);
  menuMenu_->setTouchEnabled(true);
}

void SettingPanel::fun_settingTouchOff(float dt) {
  (void)dt;
  soundMenu_->setTouchEnabled(false);
  shareMenu_->setTouchEnabled(false);
  menuMenu_->setTouchEnabled(false);
}

void SettingPanel::setItemsVisible(bool visible) {
  shareItem_->setVisible(visible);
  soundItem_->setVisible(visible);
  menuItem_->setVisible(visible);
  gearItem_->setVisible(visible);
}

void SettingPanel::SettingHide() { setItemsVisible(false); }

void SettingPanel::SettingShow() { setItemsVisible(true); }

// Changes x only, so each menu keeps its height. The design x is scaled by the horizontal factor:
// 865 becomes 1730 on a 2048 x 1536 screen. Hiding this way leaves the items' visibility and the
// fold state untouched.
void SettingPanel::moveMenusToX(float designX) {
  const float x = designX * screenFactorX();
  for (engine::Menu* menu : {gearMenu_, menuMenu_, shareMenu_, soundMenu_})
    menu->setPosition(x, menu->positionY());
}

void SettingPanel::hideSettingPanal() { moveMenusToX(kHiddenX); }

void SettingPanel::showSettingPanal() { moveMenusToX(kShownX); }

void SettingPanel::changeSettingFlag() {
  if (panelFlag_) panelFlag_ = 0;
}

// Lays the buttons out as a row along the top left, 100 design points apart and starting with the
// gear, instead of the column that init builds.
void SettingPanel::left_side_panel() {
  gearMenu_->setPosition(designPoint(60, kLeftSideY));
  menuMenu_->setPosition(designPoint(160, kLeftSideY));
  soundMenu_->setPosition(designPoint(260, kLeftSideY));
  shareMenu_->setPosition(designPoint(360, kLeftSideY));
}

// Stores the location just as the touch reports it, with no conversion to the panel's space. An
// empty list or a null first touch keeps the previous point.
void SettingPanel::keepTouch(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = touches.front()->location();
}

void SettingPanel::touchesBegan(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }

void SettingPanel::touchesMoved(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }

void SettingPanel::touchesEnded(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }
