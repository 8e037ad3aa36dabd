#pragma once
// Level 9: three rounds of dragging shapes from their buttons onto their shadows. Each round
// is a fresh scene of this layer; the global `phs9_level` says which round it builds and is
// raised by the round's twelfth fill. Timer callbacks keep the names the game gives them.
// Main thread only.

#include <array>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "puzzles/phase9_rounds.h"

class phase9_puzzle : public LevelLayer {
 public:
  // Pictures and sounds.
  static constexpr const char* kFramePicture = "phase9_ipad.png";
  static constexpr const char* kBackgroundPicture = "phase9_bg.png";
  static constexpr const char* kBoardPicture = "phase9_popup.png";
  static constexpr const char* kPlatePicture = "phase9_button.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kStartVoice = "phase9_let's play some puzzle game .mp3";
  static constexpr const char* kInstructionVoice = "phase9_drag the shapes on their shadows.mp3";
  /// The clicks of the top and middle buttons, and of the bottom one.
  static constexpr const char* kTapSound = "tap button.mp3";
  static constexpr const char* kBottomTapSound = "phase3_tap button .mp3";
  static constexpr const char* kFillSound = "phase9_shape put tap.mp3";
  /// Praise voices, by the remainder of a fresh random number by 6.
  static constexpr const char* kPraiseVoices[6] = {
      "phase9_correct 1 .mp3", "phase9_doing good .mp3", "phase9_fantastic .mp3",
      "phase9_great job .mp3", "phase9_nice .mp3",       "phase9_so clever .mp3"};

  // Layout.
  static constexpr int kFrameTag = 100;
  static constexpr engine::Point kHintAt{155, 700};
  static constexpr int kBackdropZ = 0;
  static constexpr int kBoardZ = 3;
  static constexpr int kShapeZ = 5;
  static constexpr int kCopyZ = 7;
  static constexpr int kHintZ = 500;
  /// Opacity (of 255) of the button of a shape with four fills.
  static constexpr int kDimmedOpacity = 100;
  /// The selected shape when none is.
  static constexpr int kNoShape = 100;

  // Timings, seconds.
  static constexpr float kGrowSeconds = 0.75f;
  static constexpr float kRoundBuildDelay = 1.0f;
  static constexpr float kTouchOnDelay = 1.0f;
  static constexpr float kInstructionDelay = 2.0f;
  static constexpr float kPraiseDelay = 0.5f;
  static constexpr float kBurstDelay = 0.5f;
  static constexpr float kLevelEndDelay = 1.5f;
  static constexpr float kRedirectDelay = 2.0f;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<phase9_puzzle> create();
  /// A new scene holding a new layer: the round `phs9_level` says.
  static engine::RefPtr<engine::Scene> scene();

  phase9_puzzle();

  /// The frame's duties, the start voice, the board and plates, the round builder in 1.0 s,
  /// the hint button and the view scale. False when the engine layer fails.
  bool init() override;

  /// Hint press, then the shape button under the first touch.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// The drag copy of the selected shape follows the first touch.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// The drop: a fill of the first free slot the copy overlaps, or a miss.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Timer callbacks.
  /// Round builders: buttons, shadows, filled copies and drag copies of round 1, 2 or 3.
  void level1_init(float dt = 0);
  void level2_init(float dt = 0);
  void level3_init(float dt = 0);
  /// Touches on.
  void touch_began(float dt = 0);
  /// Stops all effects and plays the instruction.
  void snd_b4_drag(float dt = 0);
  /// Stops all effects and plays a praise voice.
  void appreciate_sound(float dt = 0);
  /// Does nothing.
  void wrong_appreciation(float dt = 0);
  /// Touches off; the next round's scene, or after round 3 the unlock step and the chooser.
  void levelend(float dt = 0);
  /// The level chooser, at once, without a transition.
  void redirect(float dt = 0);

  // State, for tests.
  /// The round this scene plays, 1..3.
  int roundNumber() const { return round_; }
  /// The shape being dragged, 1..3, or kNoShape.
  int selectedShape() const { return selected_; }
  /// Fills of the round, 0..12, and of shape 1..3, 0..4.
  int totalPlaced() const { return totalPlaced_; }
  int placed(int shape) const;
  /// True when slot 1..4 of shape 1..3 is filled.
  bool slotFilled(int shape, int slot) const;
  /// The drop target of slot 1..4 of shape 1..3, layer space.
  engine::Rect slotRect(int shape, int slot) const;
  /// The sprites of shape 1..3 (slot 1..4), or null before the round is built. The layer
  /// owns them.
  engine::Sprite* button(int shape) const;
  engine::Sprite* dragCopy(int shape) const;
  engine::Sprite* shadow(int shape, int slot) const;
  engine::Sprite* filledCopy(int shape, int slot) const;

 private:
  void buildRound(int round);
  void dropShape(int shape, engine::Point at);
  void dimFullShapes();
  bool validShape(int shape) const { return shape >= 1 && shape <= phase9::kShapes; }
  bool validSlot(int slot) const { return slot >= 1 && slot <= phase9::kSlotsPerShape; }

  using PerShape = std::array<engine::Sprite*, phase9::kShapes>;
  using PerSlot = std::array<std::array<engine::Sprite*, phase9::kSlotsPerShape>, phase9::kShapes>;

  engine::Point touchPoint_;
  int round_ = 0;
  int selected_ = kNoShape;
  int totalPlaced_ = 0;
  std::array<int, phase9::kShapes> placed_{};
  std::array<bool, phase9::kShapes> dragging_{};
  std::array<std::array<bool, phase9::kSlotsPerShape>, phase9::kShapes> filled_{};
  std::array<std::array<engine::Rect, phase9::kSlotsPerShape>, phase9::kShapes> slotRects_{};
  PerShape buttons_{};
  PerShape dragCopies_{};
  PerSlot shadows_{};
  PerSlot filledCopies_{};
};
