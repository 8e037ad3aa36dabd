#include "LanguageSelection.h"

#include <cstdio>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "MainScreen.h"
#include "SceneOf.h"
#include "ScreenFactors.h"
#include "demoClass.h"
#include "engine/base/log.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

namespace {

constexpr const char* kBackdropPicture = "PopUp_Bg.png";
constexpr const char* kBoxPicture = "PopUp_Box.png";
constexpr const char* kClosePicture = "PopUp_Close.png";
constexpr const char* kLanguagePicture = "Language_%d.png";
constexpr const char* kButtonSound = "Zq_Other button.mp3";

struct DesignSpot {
  float x, y;
};

constexpr DesignSpot kBackdropSpot{512, 384};
constexpr DesignSpot kCloseSpot{815, 715};
constexpr float kCloseScaleX = 0.85f;
constexpr float kLanguageScaleX = 0.45f;
constexpr float kLanguageScaleY = 0.5f;

// Language buttons in column order, three to a row.
constexpr DesignSpot kLanguageSpots[kLanguageColumnCount] = {
    {310, 640},  // 0 Chinese
    {510, 640},  // 1 French
    {710, 640},  // 2 German
    {310, 490},  // 3 Spanish
    {510, 490},  // 4 Russian
    {710, 490},  // 5 Korean
    {310, 320},  // 6 Japanese
    {510, 320},  // 7 Dutch
    {710, 320},  // 8 Arabic
    {310, 170},  // 9 Hindi
    {510, 170},  // 10 English
};

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// Each item sits in a one-item menu of its own, added to the popup at z 0.
engine::RefPtr<engine::Menu> menuAt(engine::RefPtr<engine::MenuItemImage> item, DesignSpot at) {
  engine::RefPtr<engine::Menu> menu = engine::Menu::create(std::move(item));
  menu->setPosition(designPoint(at.x, at.y));
  return menu;
}

}  // namespace

engine::RefPtr<LanguageSelection> LanguageSelection::create() {
  return engine::createNode<LanguageSelection>();
}

engine::RefPtr<engine::Scene> LanguageSelection::scene() { return sceneOf<LanguageSelection>("LanguageSelection"); }

bool LanguageSelection::init() {
  if (!engine::Layer::init()) return false;
  const float sx = screenFactorX();
  const float sy = screenFactorY();

  demoClass::ZentuPromotion_ShowHomeScreenPopup(false);
  multi_lang_open = true;
  open_ = true;
  demoClass::ZentuPromotion_HideMoreButton();
  setTouchEnabled(true);

  auto onItem = [this](engine::MenuItem* item) { Button_TouchMethod(item); };

  engine::RefPtr<engine::MenuItemImage> backdrop =
      engine::MenuItemImage::create(kBackdropPicture, kBackdropPicture, onItem);
  backdrop->setScale(sx, sy);
  backdrop->setTag(kBackdropTag);
  engine::RefPtr<engine::Sprite> box = engine::Sprite::create(kBoxPicture);
  const engine::Size backdropSize = backdrop->contentSize();
  box->setPosition(backdropSize.width / 2, backdropSize.height / 2);
  backdrop->addChild(box);
  backdropItem_ = backdrop;
  engine::RefPtr<engine::Menu> backdropMenu = menuAt(backdrop, kBackdropSpot);
  backdropMenu_ = backdropMenu;
  addChild(backdropMenu);

  engine::RefPtr<engine::MenuItemImage> closeItem =
      engine::MenuItemImage::create(kClosePicture, "", onItem);
  closeItem->setScale(kCloseScaleX * sx, sy);
  closeItem->setTag(kCloseTag);
  closeItem_ = closeItem;
  engine::RefPtr<engine::Menu> closeMenu = menuAt(closeItem, kCloseSpot);
  closeMenu_ = closeMenu;
  addChild(closeMenu);

  for (int column = 0; column < kLanguageColumnCount; ++column) {
    char name[32];
    std::snprintf(name, sizeof name, kLanguagePicture, column);
    engine::RefPtr<engine::MenuItemImage> item = engine::MenuItemImage::create(name, "", onItem);
    item->setScale(kLanguageScaleX * sx, kLanguageScaleY * sy);
    item->setTag(column);
    languageItems_[column] = item;
    engine::RefPtr<engine::Menu> menu = menuAt(item, kLanguageSpots[column]);
    languageMenus_[column] = menu;
    addChild(menu);
  }
  return true;
}

engine::MenuItemSprite* LanguageSelection::languageItem(int column) const {
  if (column < 0 || column >= kLanguageColumnCount) return nullptr;
  return languageItems_[column];
}

engine::Menu* LanguageSelection::languageMenu(int column) const {
  if (column < 0 || column >= kLanguageColumnCount) return nullptr;
  return languageMenus_[column];
}

void LanguageSelection::Button_TouchMethod(engine::MenuItem* item) {
  if (!item) {
    engine::log("LanguageSelection: a press without an item is ignored");
    return;
  }
  const int tag = item->tag();
  if (tag >= 0 && tag < kLanguageColumnCount) {
    pick(tag);
  } else if (tag == kCloseTag) {
    close();
  } else if (tag != kBackdropTag) {
    engine::log("LanguageSelection: no button has tag %d; the press is ignored", tag);
  }
}

void LanguageSelection::close() {
  audio().playEffect(kButtonSound);
  // Only the title screen is a home screen; the chooser told the Java part it is not.
  if (isFromHome) demoClass::ZentuPromotion_ShowHomeScreenPopup(true);
  demoClass::ZentuPromotion_ShowMoreButton();
  multi_lang_open = false;
  open_ = false;
  // Not removed: its owner keeps a pointer to it until the owner's scene is replaced.
  setPosition(kFarPoint);
}

void LanguageSelection::pick(int column) {
  audio().playEffect(kButtonSound);
  multi_lang_open = false;
  open_ = false;

  engine::Settings& settings = engine::Director::instance().settings();
  settings.setBool(kIsLocalAppLanguageKey, true);
  settings.flush();
  settings.setInt(kMyLanguageCodeKey, column);
  settings.flush();

  setPosition(kFarPoint);

  setCurrentLanguageId(languageIdForColumn(column));
  demoClass::My_LanguageCodeIs(LanguageID);
  demoClass::My_LanguageCodeIs(LanguageID);
  demoClass::ZentuPromotion_ShowMoreButton();

  // Also when opened from the chooser: a pick always leads to a new title screen, which a
  // scene change of the owner due in this frame (the play sign's) must not undo.
  leaveScene(*this, MainScreen::scene());
}

void LanguageSelection::onExit() {
  // A popup opened while its screen was already on its way out (the play sign leads away
  // 0.5 s after its tap) goes with that screen; the flag must not outlive it.
  if (open_) {
    open_ = false;
    multi_lang_open = false;
  }
  engine::Layer::onExit();
}

void LanguageSelection::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (!touches.empty()) touchPoint_ = touches.front()->location();
}

void LanguageSelection::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (!touches.empty()) touchPoint_ = touches.front()->location();
}

void LanguageSelection::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty()) return;
  touchPoint_ = touches.front()->location();
  engine::log("X==%f ,%f", touchPoint_.x, touchPoint_.y);
}
