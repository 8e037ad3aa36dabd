#pragma once
// Level 3: twelve pictures one after the other, each missing one shape; the child taps the
// one of three shape buttons that fills the gap. Each picture is a fresh scene, driven by
// `phase3_find_shape_level`, which the level chooser sets to 0 before the first.
//
// All play goes through menus (the hint menu and the choice menu); the layer's own touch
// handlers only keep the touch point. Timer callbacks keep the names the game gives them;
// each has at most one pending run. Main thread only.

#include <array>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "matching/phase3_tables.h"

/// False until level 3 is built for the first time in an app run; the first build's hint
/// waits out the opening instruction.
extern bool phs3_sound_played;

class phase3_find_the_shape : public LevelLayer {
 public:
  // Pictures and sounds.
  static constexpr const char* kHintPicture = "phase3_hint.png";
  static constexpr const char* kBackdropPicture = "phase3_ipad.png";
  static constexpr const char* kPopupBackdropPicture = "phase3_popup_bg.png";
  static constexpr const char* kPopupPicture = "phase3_popup.png";
  static constexpr const char* kFramePicture = "phase3_button.png";
  static constexpr const char* kSunPicture = "phase8_sun.png";
  static constexpr const char* kCloudPicture = "phase8_cloud.png";
  /// printf formats of gap number 1..12 and of shape button number 1..11.
  static constexpr const char* kGapPictureFormat = "phase3_shape%d.png";
  static constexpr const char* kButtonPictureFormat = "phase3_button_shape%d.png";
  static constexpr const char* kChoiceSound = "Other button.mp3";
  static constexpr const char* kPraiseVoices[4] = {"phase3_good .mp3", "phase3_nice .mp3",
                                                   "phase3_you're clever .mp3",
                                                   "phase3_you're intelligent .mp3"};
  static constexpr const char* kTryAgainVoices[10] = {
      "phase3_a aa not that 1 .mp3", "phase3_a aw.mp3",           "phase3_incorrect .mp3",
      "phase3_no no no.mp3",         "phase3_no not this 1 .mp3", "phase3_once more .mp3",
      "phase3_that's wrong .mp3",    "phase3_try again .mp3",     "phase3_wrong .mp3",
      "phase3_try again_1.mp3"};

  // Layout, design points, and z orders.
  static constexpr engine::Point kHintAt{80, 700};
  static constexpr int kHintZ = 500;
  static constexpr float kBackdropScale = 1.25f;
  static constexpr int kPopupZ = 4;
  static constexpr engine::Point kFramesAt{975, 475};
  static constexpr float kFrameSpacing = 15;
  static constexpr int kFramesZ = 4;
  static constexpr engine::Point kSunAt{600, 700};
  static constexpr int kSunZ = 3;
  static constexpr int kCloudZ = 2;
  static constexpr float kChoiceX = 975;
  static constexpr int kChoiceZ = 10;
  static constexpr int kGapZ = 10;
  static constexpr int kOverlayZ = 6;

  // Timings, seconds.
  static constexpr float kScaleInSeconds = 0.75f;
  static constexpr float kBuildDelay = 1.0f;
  static constexpr float kTouchOffSeconds = 1.5f;
  static constexpr float kGapShrinkSeconds = 1.5f;
  static constexpr float kVoiceDelay = 0.5f;
  static constexpr float kLevelEndDelay = 2.0f;
  static constexpr float kBurstDelay = 0.5f;
  static constexpr float kDoneDelay = 0.2f;
  static constexpr float kLevelChangeDelay = 2.0f;
  static constexpr float kBlinkFirstDelay = 1.0f;
  static constexpr float kBlinkInterval = 3.0f;
  static constexpr unsigned kBlinkRepeats = 100;
  static constexpr float kBlinkFadeSeconds = 0.3f;
  static constexpr float kMoveStepSeconds = 0.5f;
  static constexpr float kViewEnabledDelay = 1.0f;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<phase3_find_the_shape> create();
  /// A new scene holding a new layer: the picture `phase3_find_shape_level` names.
  static engine::RefPtr<engine::Scene> scene();

  phase3_find_the_shape();

  /// The frame's duties, the hint, the backdrops, the popup, the frames, the sun and the
  /// clouds; arms the picture's builder 1.0 s later. False when the engine layer fails.
  bool init() override;

  /// Keep the touch point (moved and ended also log it).
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Menu callbacks.
  /// The hint item: the instruction again, under the busy guard, with the jelly press.
  void showhint(engine::MenuItem* item = nullptr);
  /// The right choice: the gap shrinks, the picture celebrates, the end of the picture is
  /// armed. Ignored once the picture is answered.
  void match_correct(engine::MenuItem* item = nullptr);
  /// A wrong choice: a try-again voice. Ignored once the picture is answered.
  void match_wrong(engine::MenuItem* item = nullptr);

  // The twelve picture builders (timer callbacks), in picture order.
  void clock_init(float dt = 0);
  void car_init(float dt = 0);
  void plane_init(float dt = 0);
  void drum_init(float dt = 0);
  void truck_init(float dt = 0);
  void fish_init(float dt = 0);
  void train_init(float dt = 0);
  void heart_init(float dt = 0);
  void bus_init(float dt = 0);
  void flower_init(float dt = 0);
  void bee_init(float dt = 0);
  void box_init(float dt = 0);

  // Timer callbacks.
  /// The blink overlay fades in, then out.
  void eye_blink_action(float dt = 0);
  /// Disables the hint and choice menus and arms setTouchOn 1.5 s later.
  void setTouchOff();
  /// Enables the hint and choice menus.
  void setTouchOn(float dt = 0);
  /// Stops all effects and plays a praise voice.
  void appreciate_sound(float dt = 0);
  /// Stops all effects and plays a try-again voice.
  void wrong_appreciation(float dt = 0);
  /// Menus off; a star burst (the last picture: the done particles); level_change 2.0 s later.
  void level_end(float dt = 0);
  /// The next picture as a new scene, or after the last the unlock step and the chooser.
  void level_change(float dt = 0);
  /// Does nothing.
  void snd_find_shape(float dt = 0);
  /// Turns the layer's touches on.
  void ViewEnabled(float dt = 0);

  // State, for tests.
  /// The picture this scene shows (0..11).
  int pictureIndex() const { return pictureIndex_; }
  /// True once the right choice was tapped.
  bool answered() const { return answered_; }
  /// The sprites of the picture built so far, or null before its builder ran.
  engine::Sprite* picture() const { return picture_; }
  engine::Sprite* gap() const { return gap_; }
  engine::Sprite* overlay() const { return overlay_; }
  /// Choice item i (0 top .. 2 bottom), or null before the builder ran.
  engine::MenuItem* choice(int i) const { return i >= 0 && i < 3 ? choices_[i] : nullptr; }
  engine::Menu* choiceMenu() const { return choiceMenu_; }
  engine::Menu* hintMenu() const { return hintMenu_; }
  engine::MenuItem* hintItem() const { return hintItem_; }
  /// The last touch point, layer space.
  engine::Point touchPoint() const { return touchPoint_; }

 protected:
  void ownBuildStep(int index) override;

 private:
  using Builder = void (phase3_find_the_shape::*)(float);
  static const std::array<Builder, kPhase3PictureCount> kBuilders;

  void buildPicture(int index);
  void celebrate(int index);
  void addScalingInMenu(engine::RefPtr<engine::Menu> menu, int z);
  void addClouds();
  void setMenusEnabled(bool on);
  void keepTouch(const std::vector<engine::Touch*>& touches, bool logIt);

  engine::Point touchPoint_;
  int pictureIndex_ = 0;
  bool answered_ = false;
  engine::Sprite* picture_ = nullptr;
  engine::Sprite* gap_ = nullptr;
  engine::Sprite* overlay_ = nullptr;
  std::array<engine::MenuItem*, 3> choices_{};
  engine::Menu* choiceMenu_ = nullptr;
  std::array<engine::MenuItem*, 3> frames_{};
  engine::Menu* frameMenu_ = nullptr;
  engine::MenuItem* popupItem_ = nullptr;
  engine::Menu* popupMenu_ = nullptr;
  engine::MenuItem* hintItem_ = nullptr;
  engine::Menu* hintMenu_ = nullptr;
  engine::Sprite* sun_ = nullptr;
  std::array<engine::Sprite*, 4> clouds_{};
};
