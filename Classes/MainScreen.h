#pragma once
// The title screen: jungle background with swaying leaves, the title picture in the
// device's language, the animated monkey, the flying bird, sparkles, the sign with the
// language button and the sound switch, and the play sign that leads to the level chooser.

#include <array>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"

/// The language popup opened from the title screen: a child of that screen (not owned
/// here), or null. Main thread.
extern engine::Layer* multi;

class MainScreen : public engine::Layer {
 public:
  /// Tag of the language item.
  static constexpr int kLanguageTag = 101;
  /// Tag of the sound item.
  static constexpr int kSoundTag = 103;

  /// A built title layer, or null when building fails. Main thread.
  static engine::RefPtr<MainScreen> create();
  /// A new scene holding a new title layer (an empty scene, logged, when building fails).
  static engine::RefPtr<engine::Scene> scene();

  ~MainScreen() override;

  /// Builds the whole screen, arms its timers and sets the volumes by `sound_flag`;
  /// shows the Java part's promotions and tells it the language. False when the engine
  /// layer fails.
  bool init() override;

  /// First touch: a press on the play sign leads to the level chooser; a press on the
  /// title flips it while the title is not busy.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Keeps the point and logs it.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Keeps the point.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;
  /// Closes the language popup when one is open, else hands over to the Java part
  /// (the activity's getInstance).
  void keyBackClicked() override;

  // Timer callbacks (dt unused).
  /// 1.0 s after building: title voice, sign panel and buttons drop in, endless swaying.
  void actionMenuPanelEntry(float dt);
  /// 3.0 s after building: the bird flaps and flies across and back forever.
  void animationBird(float dt);
  /// Every 7.0 s: queues a random monkey expression and the idle blink 5.0 s later.
  void randomExpressionMonkey(float dt);
  /// Queues the looped idle blink on the monkey.
  void IdelExp(float dt);
  /// Makes the title accept taps again.
  void setTitle(float dt);
  /// Leaves for the level chooser through a 0.5 s fade.
  void lavalScreen(float dt);
  /// Every frame: animates a pending view scale request.
  void ScaleMyView(float dt);
  /// Switches the layer's touch on (offered; no screen calls it).
  void sceduleEnableTouchItem(float dt = 0);

  /// The callback of the language item (tag 101) and the sound item (tag 103).
  void menu_action(engine::MenuItem* item);
  /// Flips `sound_flag` and sets the volumes and the sound item's pictures to match.
  void maintainSound();

  // Read access for tests and traces; the nodes belong to the layer.
  /// The title picture.
  engine::Sprite* title() const { return title_; }
  /// The play sign.
  engine::Sprite* playSign() const { return playSign_; }
  /// The sound switch item.
  engine::MenuItemSprite* soundItem() const { return soundItem_; }
  /// The monkey skeleton.
  engine::SkeletonAnimation* monkey() const { return monkey_; }
  /// 1 while a title tap is not accepted, else 0.
  int titleBusy() const { return titleBusy_; }

 private:
  void setSoundPictures(const char* file);

  engine::Point touchPoint_;
  engine::Sprite* background_ = nullptr;
  engine::Sprite* leaf1_ = nullptr;
  engine::Sprite* leaf2_ = nullptr;
  engine::Sprite* signPanel_ = nullptr;
  engine::MenuItemSprite* languageItem_ = nullptr;
  engine::Menu* languageMenu_ = nullptr;
  engine::MenuItemSprite* soundItem_ = nullptr;
  engine::Menu* soundMenu_ = nullptr;
  engine::Sprite* monkeyShadow_ = nullptr;
  engine::Sprite* playShadow_ = nullptr;
  engine::Sprite* playSign_ = nullptr;
  engine::Sprite* title_ = nullptr;
  engine::Sprite* bird_ = nullptr;
  std::array<engine::Sprite*, 4> sparkles_{};
  std::array<engine::Point, 4> sparklePoints_{};
  engine::SkeletonAnimation* monkey_ = nullptr;
  int titleBusy_ = 0;
};
