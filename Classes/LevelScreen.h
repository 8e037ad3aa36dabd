#pragma once
// The level chooser: one picture button per level on the paging strip, the levels above the
// highest unlocked one dimmed and refused, a back button to the title screen, a language
// button, and the start of the chosen level.

#include <array>
#include <vector>

#include "LevelTable.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"

class ScrollLayer;

/// The language popup opened from the level chooser: a child of that screen (not owned
/// here), or null. Main thread.
extern engine::Layer* Multi_LevelScreen;

/// Stored int written on each accepted level choice.
inline constexpr const char* kWhichExprKey = "Which_Expr";
/// Stored bool per level i (0..13), "Which_View_Finished_%d"; read by the chooser only.
inline constexpr const char* kWhichViewFinishedKey = "Which_View_Finished_%d";

class LevelScreen : public engine::Layer {
 public:
  /// Selection state while the layer is being built.
  static constexpr int kSelectionBuilding = 0;
  /// Selection state while a level may be chosen (any other value: the level on its way).
  static constexpr int kSelectionReady = 100;
  /// Opacity of a locked level item (of 255).
  static constexpr int kLockedOpacity = 100;
  /// Z of the star particles of an accepted choice.
  static constexpr int kStarsZ = 100;
  /// Z of the back and language menus.
  static constexpr int kButtonsZ = 500;
  /// Z of the language popup.
  static constexpr int kPopupZ = 1000;

  /// A built chooser layer, or null when building fails. Main thread.
  static engine::RefPtr<LevelScreen> create();
  /// A new scene holding a new chooser (an empty scene, logged, when building fails).
  static engine::RefPtr<engine::Scene> scene();

  ~LevelScreen() override;

  /// Builds the whole screen in its fixed order, arms its timers, asks for an interstitial
  /// ad and sets the volumes by `sound_flag`. False when the engine layer fails.
  bool init() override;

  /// Keeps the first touch's point in design space.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Keeps the first touch's point in design space.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Keeps the first touch's point in design space and logs it.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;
  /// Closes the language popup when one is open, else leaves for the title screen.
  void keyBackClicked() override;

  /// Callback of every level item (tag = level number): starts the level when it is
  /// unlocked and no level is on its way.
  void Selection(engine::MenuItem* item);
  /// Timer callback, 1.0 s after an accepted choice: resets the level's counter and shows
  /// its scene (logs and stays when the level has no scene yet).
  void NavigateToLevel(float dt = 0);
  /// Callback of the back item: click, then the title screen at once.
  void Call_Back(engine::MenuItem* item = nullptr);
  /// Callback of the language item: while no popup is open, click and open one at kPopupZ.
  void Call_MultiLanguage(engine::MenuItem* item = nullptr);
  /// Timer callback, 3.0 s after the first build of the process: layer touch on.
  void ViewEnabled(float dt = 0);
  /// Timer callback, 2.0 s after building: applies the finished marks and enables every
  /// level item.
  void setTouchOn(float dt = 0);
  /// Applies the view scale at once; last step of the build.
  void ScaleMyView_Init();
  /// Every frame: animates a pending view scale request.
  void ScaleMyView(float dt = 0);

  // Offered; no screen calls them.
  /// Click, then Call_Back() after 0.5 s.
  void Back_Navigation();
  /// Pulses the language and back items to 1.1 times the mean factor and back (0.2 s
  /// each) after a random delay of 0.2 or 0.4 s.
  void Button_Effects();
  /// Hides the cross-promotion button, switches the layer's and the strip's touch off and
  /// sets `Running_View` to 1 while no level is on its way.
  void Navigation();
  /// Moves the layer to (-512 (n - 1) sx, 50 sy) for `Running_View` n.
  void BackIntoLevel();

  // Read access for tests and traces; the nodes belong to the layer.
  /// 0 building, 100 ready, else the level on its way.
  int selectionState() const { return selectionState_; }
  /// Level item of level (1..13), or null.
  engine::MenuItemSprite* levelItem(int level) const;
  /// The paging strip.
  ScrollLayer* pagingStrip() const { return strip_; }
  /// The one-item menu of the back button.
  engine::Menu* backMenu() const { return backMenu_; }
  /// The back button ("Previous_Button.png").
  engine::MenuItemSprite* backItem() const { return backItem_; }
  /// The one-item menu of the language button.
  engine::Menu* languageMenu() const { return languageMenu_; }
  /// The language button ("ms_multy.png").
  engine::MenuItemSprite* languageItem() const { return languageItem_; }
  /// The last point of the layer's own touch handlers (design space).
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  void disableSideMenus();
  void backAfterDelay(float dt);
  void dropIn(engine::Menu& menu, engine::Point designAt);

  std::array<engine::MenuItemSprite*, kLevelCount> levelItems_{};
  engine::Sprite* background_ = nullptr;
  engine::MenuItemSprite* backItem_ = nullptr;
  engine::Menu* backMenu_ = nullptr;
  engine::MenuItemSprite* languageItem_ = nullptr;
  engine::Menu* languageMenu_ = nullptr;
  ScrollLayer* strip_ = nullptr;
  int selectionState_ = kSelectionBuilding;
  engine::Point touchPoint_;
};
