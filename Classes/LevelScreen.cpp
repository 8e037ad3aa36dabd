/*
 * Shows the level chooser: a paging strip of level buttons, dimmed where LevelNo1 has not reached
 * them, with back and language buttons that drop in. A pick goes to Selection(), which records the
 * level in selectionState_ and Running_View, plays the sound and stars, and one second later
 * NavigateToLevel() swaps in the level's scene. selectionState_ goes from building to ready to the
 * chosen number, and picks count only while it is ready. The back key closes an open language
 * popup first and leaves for the title screen only when none is open.
 */
#include "LevelScreen.h"

#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "LanguageSelection.h"
#include "MainScreen.h"
#include "SceneOf.h"
#include "ScreenFactors.h"
#include "ScrollLayer.h"
#include "demoClass.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/node/particle_system.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

// Address of the open language popup, or null. It owns nothing: the popup is a child of the
// screen, so this has to be cleared whenever that child goes.
engine::Layer* Multi_LevelScreen = nullptr;

namespace {

constexpr const char* kBackground = "Level_screen_bg.png";
constexpr const char* kLevelPicture = "Level_%d.png";
constexpr const char* kBackPicture = "Previous_Button.png";
constexpr const char* kLanguagePicture = "ms_multy.png";
constexpr const char* kStarParticles = "star.plist";
constexpr const char* kButtonSound = "Zq_Other button.mp3";
constexpr const char* kParticleSound = "PARTICLE.mp3";

constexpr float kMusicVolume = 0.2f;
constexpr float kEffectsVolume = 1.0f;

// Wait before the layer's own touch is turned on when isScrollLayerFirstTime is 0; otherwise
// init() turns it on at once.
constexpr float kViewEnabledDelay = 3.0f;
constexpr float kTouchOnDelay = 2.0f;
constexpr float kNavigateDelay = 1.0f;
constexpr float kBackNavigationDelay = 0.5f;

// The side buttons start this far below their place and drop in after a pause.
constexpr float kDropDistance = 1000;
// Pause and drop add up to 2 s, the same as kTouchOnDelay, so the side buttons land at about the
// time setTouchOn() runs.
constexpr float kDropDelay = 1.0f;
constexpr float kDropSeconds = 1.0f;
constexpr float kSideButtonScaleX = 0.85f;

constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.2f;

// Finished marks are read for i = 0..13; i = 0 names no level.
constexpr int kFinishedMarkFirst = 0;

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }
engine::Settings& settings() { return engine::Director::instance().settings(); }

// format must hold exactly one %d; kLevelPicture with 3 gives "Level_3.png". Text beyond 63
// characters is cut off, so longer names would no longer match their file or setting.
std::string formatKey(const char* format, int n) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

}  // namespace

engine::RefPtr<LevelScreen> LevelScreen::create() { return engine::createNode<LevelScreen>(); }

engine::RefPtr<engine::Scene> LevelScreen::scene() { return sceneOf<LevelScreen>("LevelScreen"); }

// Runs before the base class is destroyed, so children() still lists the popup here.
LevelScreen::~LevelScreen() {
  // The popup dies with this screen; compared by address so a stale pointer is never read.
  for (const auto& child : children())
    if (child.get() == Multi_LevelScreen) Multi_LevelScreen = nullptr;
}

bool LevelScreen::init() {
  if (!engine::Layer::init()) return false;
  // Until the state turns ready near the end of init(), Selection() ignores every pick.
  selectionState_ = kSelectionBuilding;
  const float sx = screenFactorX();
  const float sy = screenFactorY();

  demoClass::ZentuPromotion_ShowHomeScreenPopup(false);
  setTouchEnabled(false);
  setKeypadEnabled(true);
  demoClass::ShowFullScreenAd();

  // A flag of 1 mutes the music only and leaves the effects volume as it was; other values set
  // both volumes.
  if (sound_flag == 1) {
    audio().setBackgroundMusicVolume(0);
  } else {
    audio().setBackgroundMusicVolume(kMusicVolume);
    audio().setEffectsVolume(kEffectsVolume);
  }

  if (isScrollLayerFirstTime == 0)
    scheduleOnce(&LevelScreen::ViewEnabled, kViewEnabledDelay);
  else
    setTouchEnabled(true);

  demoClass::ZentuPromotion_ShowMoreButton();

  engine::RefPtr<engine::Sprite> background = engine::Sprite::create(kBackground);
  // (512, 384) is the middle of the 1024 x 768 design; designPoint() turns it into screen points.
  background->setPosition(designPoint(512, 384));
  background->setScale(sx, sy);
  background_ = background;
  addChild(background);

  std::vector<engine::RefPtr<engine::MenuItem>> list;
  auto onLevel = [this](engine::MenuItem* item) { Selection(item); };
  for (int n = 1; n <= kLevelCount; ++n) {
    const std::string picture = formatKey(kLevelPicture, n);
    engine::RefPtr<engine::MenuItemImage> item =
        engine::MenuItemImage::create(picture, picture, onLevel);
    item->setScale(sx, sy);
    // The tag carries the level number to Selection(), which has no other way to tell the buttons
    // apart.
    item->setTag(n);
    // With LevelNo1 at 4, buttons 1 to 4 stay lit and 5 onwards are dimmed and disabled.
    if (LevelNo1 < n) {
      item->setOpacity(kLockedOpacity);
      item->setEnabled(false);
    }
    levelItems_[n - 1] = item;
    list.push_back(item);
  }
  // Level 1 is lit and enabled whatever LevelNo1 holds, so the chooser has an open button even
  // before any progress is stored.
  levelItems_[0]->setOpacity(255);
  levelItems_[0]->setEnabled(true);

  engine::RefPtr<ScrollLayer> strip = ScrollLayer::create(list, {0, 0, 1024 * sx, 768 * sy});
  // Leaves before the side buttons exist, so backMenu_, languageMenu_ and their items are not set
  // up on a screen whose build failed.
  if (!strip) {
    engine::log("LevelScreen: the paging strip could not be built");
    return false;
  }
  strip_ = strip;
  addChild(strip);

  engine::RefPtr<engine::MenuItemImage> back = engine::MenuItemImage::create(
      kBackPicture, kBackPicture, [this](engine::MenuItem* item) { Call_Back(item); });
  // Only x is narrowed, to 85 percent; y keeps the full screen factor.
  back->setScale(kSideButtonScaleX * sx, sy);
  backItem_ = back;
  engine::RefPtr<engine::Menu> backMenu = engine::Menu::create(back);
  backMenu_ = backMenu;
  addChild(backMenu, kButtonsZ);

  engine::RefPtr<engine::MenuItemImage> language = engine::MenuItemImage::create(
      kLanguagePicture, "", [this](engine::MenuItem* item) { Call_MultiLanguage(item); });
  language->setScale(kSideButtonScaleX * sx, sy);
  languageItem_ = language;
  engine::RefPtr<engine::Menu> languageMenu = engine::Menu::create(language);
  languageMenu_ = languageMenu;
  addChild(languageMenu, kButtonsZ);

  dropIn(*backMenu_, {850, 700});
  dropIn(*languageMenu_, {950, 700});

  scheduleOnce(&LevelScreen::setTouchOn, kTouchOnDelay);

  // Set only now that the strip and both side menus exist, since Selection() uses the menus.
  selectionState_ = kSelectionReady;
  ScaleMyView_Init();
  schedule(&LevelScreen::ScaleMyView, 0);
  return true;
}

// Takes the final place in design units. With a factor of 1 the back menu starts at (850, -300),
// below the visible area, waits 1 s and bounces up to (850, 700).
void LevelScreen::dropIn(engine::Menu& menu, engine::Point designAt) {
  const engine::Point at = designPoint(designAt.x, designAt.y);
  menu.setPosition(at.x, at.y - kDropDistance * screenFactorY());
  menu.runAction(engine::Sequence::create(
      {engine::DelayTime::create(kDropDelay),
       engine::EaseBounceOut::create(engine::MoveTo::create(kDropSeconds, at))}));
}

engine::MenuItemSprite* LevelScreen::levelItem(int level) const {
  // Levels count from 1 and the array from 0, so 0 or a number past kLevelCount would read outside
  // it; null is returned instead.
  if (level < 1 || level > kLevelCount) return nullptr;
  return levelItems_[level - 1];
}

// Own touch: only the point is kept; the level buttons answer through the strip's menu.

void LevelScreen::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (!touches.empty()) touchPoint_ = touches.front()->location();
}

void LevelScreen::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (!touches.empty()) touchPoint_ = touches.front()->location();
}

void LevelScreen::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty()) return;
  touchPoint_ = touches.front()->location();
  engine::log("POSX*%0.0f,POSY*%0.0f", touchPoint_.x, touchPoint_.y);
}

void LevelScreen::keyBackClicked() {
  if (multi_lang_open) {
    // With the popup open, the key only closes it and the screen stays. The flag is cleared even
    // if no child matches, so the next press leaves the screen.
    multi_lang_open = false;
    for (const auto& child : children()) {
      if (child.get() == Multi_LevelScreen) {
        // The loop must end right after this, because removing a child changes the list it is
        // walking.
        removeChild(Multi_LevelScreen);
        break;
      }
    }
    Multi_LevelScreen = nullptr;
    demoClass::ZentuPromotion_ShowMoreButton();
    return;
  }
  audio().stopAllEffects();
  // A chosen level due in this frame must not take the screen back from the title screen.
  leaveScene(*this, MainScreen::scene());
  demoClass::ZentuPromotion_ShowHomeScreenPopup(true);
}

// Timers ---------------------------------------------------------------------------------

void LevelScreen::ViewEnabled(float) { setTouchEnabled(true); }

void LevelScreen::setTouchOn(float) {
  // Despite the method's name this turns the layer's own touch off. That touch only records
  // touchPoint_; the level buttons are served by the strip.
  setTouchEnabled(false);
  // One slot more than there are levels, so that a level number is its own index; slot 0 is filled
  // but not used below.
  std::array<bool, kLevelCount + 1> finished{};
  for (int i = kFinishedMarkFirst; i <= kLevelCount; ++i) {
    finished[i] = settings().getBool(formatKey(kWhichViewFinishedKey, i));
    engine::log("%d", finished[i] ? 1 : 0);
  }
  // A finished level is lit even when LevelNo1 is below its number.
  for (int i = 1; i <= kLevelCount; ++i) {
    if (!finished[i]) continue;
    levelItems_[i - 1]->setEnabled(true);
    levelItems_[i - 1]->setOpacity(255);
  }
  // Enables the dimmed buttons too, so from here on the lock rests on the LevelNo1 test in
  // Selection(), not on the button state.
  for (engine::MenuItemSprite* item : levelItems_) item->setEnabled(true);
}

void LevelScreen::ScaleMyView_Init() { applyViewScaleAtBuild(*this); }

void LevelScreen::ScaleMyView(float) { applyViewScaleRequest(*this); }

// Choosing a level -----------------------------------------------------------------------

void LevelScreen::disableSideMenus() {
  // Stops the back and language buttons from acting during the second between a pick and the scene
  // change.
  backMenu_->setEnabled(false);
  languageMenu_->setEnabled(false);
}

void LevelScreen::Selection(engine::MenuItem* item) {
  disableSideMenus();
  // During the wait for NavigateToLevel() the state holds the chosen number and not ready, so a
  // second tap ends here and cannot change the level or start a second timer.
  if (selectionState_ != kSelectionReady || !item) return;
  const int t = item->tag();
  selectionState_ = t;
  // NavigateToLevel() looks the level up by this global, and runUnlockStep() later compares it
  // with LevelNo1.
  Running_View = t;
  engine::log("%d", t);
  engine::log("%d", LevelNo1);
  // A locked level, say 6 while LevelNo1 is 4, puts the state back to ready so that another button
  // can be picked.
  if (LevelNo1 < t) {
    selectionState_ = kSelectionReady;
    return;
  }
  setTouchEnabled(false);
  settings().setInt(kWhichExprKey, t);
  settings().flush();
  audio().playEffect(kButtonSound);
  audio().playEffect(kParticleSound);
  engine::RefPtr<engine::ParticleSystem> stars = engine::ParticleSystem::create(kStarParticles);
  stars->setPosition(designPoint(512, 384));
  stars->setScale(screenFactorX(), screenFactorY());
  addChild(stars, kStarsZ);
  demoClass::ZentuPromotion_HideMoreButton();
  // The chooser stays up for this second, which leaves time for the sound and the stars to be
  // noticed.
  scheduleOnce(&LevelScreen::NavigateToLevel, kNavigateDelay);
}

void LevelScreen::NavigateToLevel(float) {
  disableSideMenus();
  // The level comes from Running_View, not from selectionState_, so whatever wrote that global
  // last decides; a number without a row changes nothing.
  const LevelRow* row = findLevelRow(Running_View);
  if (!row) return;
  // The level's counter is reset before row->scene() builds the level, so that the build already
  // finds the start value. Rows without a counter skip this.
  if (row->counter) *row->counter = row->counterStart;
  if (!row->scene) {
    engine::log("Level %d is not built yet (%s); the chooser stays", row->level, row->sceneClass);
    return;
  }
  engine::Director::instance().replaceScene(row->scene());
}

// Buttons --------------------------------------------------------------------------------

void LevelScreen::Call_Back(engine::MenuItem*) {
  audio().playEffect(kButtonSound);
  engine::Director::instance().replaceScene(MainScreen::scene());
}

void LevelScreen::Call_MultiLanguage(engine::MenuItem*) {
  // The flag allows one popup at a time; a second press while it is open does nothing, not even
  // the sound.
  if (multi_lang_open) return;
  audio().playEffect(kButtonSound);
  multi_lang_open = true;
  engine::RefPtr<LanguageSelection> popup = LanguageSelection::create();
  // Takes null when the popup could not be made, and the next line then adds nothing.
  Multi_LevelScreen = popup.get();
  if (popup) addChild(popup, kPopupZ);
}

// Offered --------------------------------------------------------------------------------

void LevelScreen::Back_Navigation() {
  audio().playEffect(kButtonSound);
  // The screen changes half a second later, through backAfterDelay().
  scheduleOnce(&LevelScreen::backAfterDelay, kBackNavigationDelay);
}

// Bridges the two signatures: a timer callback takes a float, Call_Back() a menu item.
void LevelScreen::backAfterDelay(float) { Call_Back(); }

void LevelScreen::Button_Effects() {
  const float mean = screenFactorMean();
  // A non-negative draw gives 1 or 2, so the delay is 0.2 s or 0.4 s. It is drawn once, outside
  // the loop, which makes both buttons pulse together.
  const float delay = (engine::Director::instance().random().next() % 2 + 1) * kPulseSeconds;
  for (engine::MenuItemSprite* item : {languageItem_, backItem_}) {
    item->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay),
                                  engine::ScaleTo::create(kPulseSeconds, kPulseScale * mean),
                                  engine::ScaleTo::create(kPulseSeconds, mean)}));
  }
}

void LevelScreen::Navigation() {
  demoClass::ZentuPromotion_HideMoreButton();
  setTouchEnabled(false);
  // The strip takes touches on its own, so turning off this layer's touch would not stop it.
  strip_->setTouchEnabled(false);
  // With no level chosen, level 1 becomes the running one; after a pick Running_View is kept. No
  // scene change starts here.
  if (selectionState_ == kSelectionReady || selectionState_ == kSelectionBuilding) Running_View = 1;
}

void LevelScreen::BackIntoLevel() {
  const int n = Running_View;
  // Shifts the layer left by half a design width per level: with factors of 1, level 1 gives x = 0
  // and level 3 gives x = -1024, both at y = 50.
  setPosition(-512.0f * static_cast<float>(n - 1) * screenFactorX(), 50 * screenFactorY());
}
