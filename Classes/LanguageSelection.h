#pragma once
// The language popup laid over the title screen or the level chooser: a dimmed backdrop
// that takes every touch, a box with the eleven language buttons and a close button.
// A pick stores the language for good and always leads to a new title screen; a close
// moves the popup far off the screen, where it stays a child of its screen.

#include <array>
#include <vector>

#include "Localisation.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/scene.h"

class LanguageSelection : public engine::Layer {
 public:
  /// Tag of the backdrop item (a press does nothing).
  static constexpr int kBackdropTag = 1000;
  /// Tag of the close item. The language items' tags are their columns 0..10.
  static constexpr int kCloseTag = 1001;
  /// Where a closed or picked popup is moved: far outside the screen, in design points.
  static constexpr engine::Point kFarPoint{564654592, 56456456};

  /// A built popup (it sets `multi_lang_open`), or null when building fails. The caller
  /// adds it to its screen. Main thread.
  static engine::RefPtr<LanguageSelection> create();
  /// A new scene holding a new popup (offered; no screen calls it). An empty scene, logged,
  /// when building fails.
  static engine::RefPtr<engine::Scene> scene();

  /// Tells the Java part the home screen is not showing, raises `multi_lang_open`, hides
  /// the cross-promotion button, switches touch on and builds the backdrop with its box,
  /// the close item and the language items. False when the engine layer fails.
  bool init() override;

  /// The one callback of every item, told apart by tag: a column 0..10 picks that
  /// language, kCloseTag closes, kBackdropTag does nothing. Null or another tag is logged
  /// and ignored.
  void Button_TouchMethod(engine::MenuItem* item);

  /// Leaving the running scene while still open (its screen was replaced, or the owner's
  /// back key removed it) lowers `multi_lang_open`: no popup is open any more.
  void onExit() override;

  /// Keeps the first touch's point in design space.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Keeps the first touch's point in design space.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Keeps the first touch's point in design space and logs it.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Read access for tests and traces; the nodes belong to the layer.
  /// The full-screen backdrop item ("PopUp_Bg.png"), which holds the box.
  engine::MenuItemSprite* backdropItem() const { return backdropItem_; }
  /// The one-item menu of the backdrop.
  engine::Menu* backdropMenu() const { return backdropMenu_; }
  /// The close item ("PopUp_Close.png").
  engine::MenuItemSprite* closeItem() const { return closeItem_; }
  /// The one-item menu of the close item.
  engine::Menu* closeMenu() const { return closeMenu_; }
  /// The item of language column (0..10), or null for any other value.
  engine::MenuItemSprite* languageItem(int column) const;
  /// The one-item menu of language column (0..10), or null for any other value.
  engine::Menu* languageMenu(int column) const;
  /// The last point of the layer's own touch handlers (design space).
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  void close();
  void pick(int column);

  engine::MenuItemSprite* backdropItem_ = nullptr;
  engine::Menu* backdropMenu_ = nullptr;
  engine::MenuItemSprite* closeItem_ = nullptr;
  engine::Menu* closeMenu_ = nullptr;
  std::array<engine::MenuItemSprite*, kLanguageColumnCount> languageItems_{};
  std::array<engine::Menu*, kLanguageColumnCount> languageMenus_{};
  engine::Point touchPoint_;
  bool open_ = false;  // from the build until a close, a pick or leaving the scene
};
