#pragma once
// The gear column at the right edge of every level: the gear unfolds and folds a menu button
// (back to the level chooser), a sound switch (mutes or restores the music) and a share
// button (saves a screenshot of the level and hands it to the Java part's share sheet). The
// share button is built far to the right of the screen, so in play it cannot be pressed.
//
// Each item sits alone in a menu of its own; the panel holds the four menus. Unfolding and
// folding run one staggered sequence per item; the flag `Menu_Open_Close` switches at once.
// Main thread only.

#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/scene.h"

class SettingPanel;

/// `Menu_Open_Close` while the column is folded.
inline constexpr int kPanelFolded = 1;
/// `Menu_Open_Close` while the column is unfolded.
inline constexpr int kPanelUnfolded = 2;

/// 1 while the column is folded, 2 while it is unfolded; every panel build sets 1.
extern int Menu_Open_Close;

// The gear panel of each level's newest build; not owned (the level layer owns the panel).
// A panel that dies clears the global still pointing at it, so none is ever left dangling.
/// Level 1.
extern SettingPanel* ph1_settingBtns;
/// Level 2.
extern SettingPanel* settingBtns1;
/// Level 3.
extern SettingPanel* ph3_settingBtns;
/// Level 4.
extern SettingPanel* ph4_settingBtns;
/// Level 5.
extern SettingPanel* ph5_settingBtns;
/// Level 6.
extern SettingPanel* settingBtns6;
/// Level 7.
extern SettingPanel* ph7_settingBtns;
/// Level 8.
extern SettingPanel* ph8_settingBtns;
/// Level 9.
extern SettingPanel* ph9_settingBtns;
/// Level 10.
extern SettingPanel* ph10_settingBtns;
/// Level 11.
extern SettingPanel* ph11_settingBtns;
/// Level 12.
extern SettingPanel* ph12_settingBtns;
/// Level 13.
extern SettingPanel* ph13_settingBtns;

/// Puts `Menu_Open_Close` (1) and the thirteen panel globals (null) back to their start
/// values (tests that start a fresh game within one process).
void resetSettingPanelGlobals();

class SettingPanel : public engine::Layer {
 public:
  /// The click of every panel button.
  static constexpr const char* kClickSound = "Zq_Other button.mp3";
  /// The screenshot's file name in the writable folder.
  static constexpr const char* kScreenshotFile = "Image_Save.png";
  /// Z of the gear, menu, sound and share menus in the panel.
  static constexpr int kGearZ = 499;
  static constexpr int kMenuZ = 502;
  static constexpr int kSoundZ = 503;
  static constexpr int kShareZ = 504;

  /// A built panel, or null when building fails.
  static engine::RefPtr<SettingPanel> create();
  /// A new scene holding a new panel.
  static engine::RefPtr<engine::Scene> scene();

  /// Clears the panel global that still points at this panel.
  ~SettingPanel() override;

  /// The engine layer's build, `Menu_Open_Close` := 1, then the gear, menu, sound and share
  /// items, each in its own menu; only the gear shows and takes touches. The panel's own
  /// touch stays off.
  bool init() override;

  /// Gear callback (a level may call it directly): unfolds a folded column, folds an
  /// unfolded one; any other flag value only stops the running actions.
  void Setting(engine::MenuItem* item = nullptr);
  /// Menu button: shows the cross-promotion button, stops all effects, clicks, folds the
  /// flag and replaces the running scene with the level chooser at once.
  void Menu(engine::MenuItem* item = nullptr);
  /// Sound switch: clicks, toggles `sound_flag` (values other than 0 and 1 stay), sets the
  /// volumes (muted: music 0, effects untouched; on: music 0.2, effects 1.0) and the
  /// item's pictures.
  void Sound(engine::MenuItem* item = nullptr);
  /// Share button: clicks, draws the parent (the level) into a window-sized render texture
  /// with the panel's items and the parent's tag-1001 child hidden, saves it as
  /// "Image_Save.png" in the writable folder, logs "Image Captured Successfully" and opens
  /// the share sheet. A failed save is logged and opens nothing.
  void Share(engine::MenuItem* item = nullptr);

  /// Touch on for the menus of the sound, share and menu items, in that order.
  void fun_settingTouchOn(float dt = 0);
  /// Touch off for the same menus, in the same order. The gear's menu is never switched.
  void fun_settingTouchOff(float dt = 0);

  // Offered; no screen calls them.
  /// Makes the share, sound, menu and gear items invisible.
  void SettingHide();
  /// Makes the share, sound, menu and gear items visible.
  void SettingShow();
  /// Moves the gear, menu, share and sound menus to design x = 10000.
  void hideSettingPanal();
  /// Moves the gear, menu, share and sound menus to design x = 865.
  void showSettingPanal();
  /// Clears the panel flag when it is set.
  void changeSettingFlag();
  /// Moves the gear, menu, sound and share menus to (60, 710), (160, 710), (260, 710) and
  /// (360, 710).
  void left_side_panel();

  /// Each keeps one touch's location in design points (y up) as the last touch point.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Read access for tests and traces; the nodes belong to the panel.
  /// The gear item.
  engine::MenuItemSprite* gearItem() const { return gearItem_; }
  /// The menu holding the gear item.
  engine::Menu* gearMenu() const { return gearMenu_; }
  /// The menu button's item.
  engine::MenuItemSprite* menuItem() const { return menuItem_; }
  /// The menu holding the menu button's item.
  engine::Menu* menuItemMenu() const { return menuMenu_; }
  /// The sound switch's item.
  engine::MenuItemSprite* soundItem() const { return soundItem_; }
  /// The menu holding the sound switch's item.
  engine::Menu* soundMenu() const { return soundMenu_; }
  /// The share button's item.
  engine::MenuItemSprite* shareItem() const { return shareItem_; }
  /// The menu holding the share button's item.
  engine::Menu* shareMenu() const { return shareMenu_; }
  /// The last touch point (design points); read by nothing in play.
  engine::Point touchPoint() const { return touchPoint_; }
  /// The panel flag; nothing sets it, changeSettingFlag() clears it.
  unsigned char panelFlag() const { return panelFlag_; }

 private:
  engine::MenuItemSprite* addItem(const char* picture, engine::Point designAt, int z,
                                  void (SettingPanel::*callback)(engine::MenuItem*),
                                  engine::Menu*& menu);
  void keepTouch(const std::vector<engine::Touch*>& touches);
  void setSoundPictures(const char* picture, bool normalFirst);
  void moveMenusToX(float designX);
  void setItemsVisible(bool visible);

  engine::Point touchPoint_;
  unsigned char panelFlag_ = 0;
  engine::MenuItemSprite* gearItem_ = nullptr;
  engine::Menu* gearMenu_ = nullptr;
  engine::MenuItemSprite* menuItem_ = nullptr;
  engine::Menu* menuMenu_ = nullptr;
  engine::MenuItemSprite* soundItem_ = nullptr;
  engine::Menu* soundMenu_ = nullptr;
  engine::MenuItemSprite* shareItem_ = nullptr;
  engine::Menu* shareMenu_ = nullptr;
};
