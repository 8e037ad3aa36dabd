#pragma once
// Level 5: join the numbered dots in their order and so draw a shape side by side. A rubber
// band stretches from the current dot to the finger; reaching the next dot draws the side
// between them; closing the loop at dot 1 shows the finished shape and names it. Each of the
// nine shapes (`shapeCounter`) is a scene of its own; after the ninth the level ends.
// Main thread only.

#include <array>
#include <string>
#include <vector>

#include "LevelFrame.h"
#include "XTLayer.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/label.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "tracing/Phase5_ShapeTable.h"

class Phase5_JoinTheDots : public XTLayer<LevelLayer> {
 public:
  // Pictures, fonts and sounds the shape table does not hold.
  static constexpr const char* kBandPicture = "Phase5_JTD_white_line.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kNumberFont = "helsinki";
  static constexpr float kFontSize = 40;
  static constexpr const char* kInstructionVoice = "connect the dots and learn about the shapes .mp3";
  static constexpr const char* kTapSound = "tap button.mp3";
  /// Praise by a fresh random number mod 7: 0, 1, 2 these (after stopping all effects),
  /// 3 to 6 none.
  static constexpr int kPraiseDraw = 7;
  static constexpr const char* kPraiseVoices[3] = {"fantastic .mp3", "good .mp3", "great .mp3"};
  /// The joint voice of each side but the last, by a second random number mod 5.
  static constexpr const char* kJointVoices[5] = {"circle joint.mp3", "Rectangle joint.mp3",
                                                  "Square joint.mp3", "star joint.mp3",
                                                  "Triangle joint.mp3"};

  // Layout, design points.
  static constexpr engine::Point kCentre{512, 384};
  static constexpr engine::Point kHintAt{80, 700};
  static constexpr engine::Point kNameAt{512, 712};
  /// A dot's number, in the dot's own space.
  static constexpr engine::Point kNumberAt{-15, 25};
  static constexpr float kBackgroundScale = 1.35f;
  static constexpr int kZ = 1;
  static constexpr int kNameZ = 10;
  /// Points of the band picture's width that its stretch leaves out (times sy).
  static constexpr float kBandSlack = 30;

  // Timings, seconds.
  static constexpr float kPulseSeconds = 0.5f;
  static constexpr float kPulseScale = 1.1f;
  static constexpr unsigned kEndlessPulses = 4294967295u;
  static constexpr float kViewCompleteDelay = 1.0f;
  static constexpr float kNextDelay = 4.0f;
  static constexpr float kDoneParticlesDelay = 3.0f;
  static constexpr float kRedirectDelay = 2.0f;
  static constexpr float kFadeSeconds = 1.0f;

  /// Drag states.
  static constexpr int kIdle = 0;
  static constexpr int kDragging = 1;
  static constexpr int kShapeDone = 100;

  /// A built layer of the shape `shapeCounter` names, or null when its build fails.
  static engine::RefPtr<Phase5_JoinTheDots> create();
  /// A new scene holding a new layer (what the level chooser and NextShape open).
  static engine::RefPtr<engine::Scene> scene();

  Phase5_JoinTheDots();

  /// The frame's duties, the shape of `shapeCounter` with its dots, sides and band, the
  /// instruction, the hint button and the view scale. False when the engine layer fails.
  bool init() override;

  /// Hint press; a touch on the large dot starts a stroke.
  void xtTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Stretches the band to the finger; reaching the next dot draws a side.
  void xtTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Lifting ends the stroke: the band collapses and the large dot pulses again.
  void xtTouchesEnded(const std::vector<engine::Touch*>& touches) override;
  /// Does nothing.
  void xtDoubleTapGesture(engine::Point at) override;

  // Timer callbacks.
  /// 1.0 s after the loop closed: the name, the counter, the done particles, the fades.
  void ViewComplete(float dt = 0);
  /// The next shape's scene, at once, without a transition.
  void NextShape(float dt = 0);
  /// The unlock step, then redirect 2.0 s later.
  void PhaseComplete(float dt = 0);
  /// The level chooser, at once, without a transition.
  void redirect(float dt = 0);

  /// The endless pulse of a dot (the float is not used).
  void ApplyScaleEffects(float unused, engine::Sprite* dot);
  /// One pulse of a dot, 1.0 s (the float is not used).
  void ApplyScaleEffectsInOut(float unused, engine::Sprite* dot);

  // State, for tests.
  /// The shape shown, 1..9.
  int shapeNumber() const { return shapeNumber_; }
  /// Dots (and sides) of the shape.
  int dotCount() const { return dotCount_; }
  /// Sides drawn so far, 0..N.
  int currentIndex() const { return currentIndex_; }
  int dragState() const { return dragState_; }
  /// Dot i, 1-based, or null.
  engine::Sprite* dot(int i) const;
  /// Side i, 1-based (joins dot i to dot i + 1), or null.
  engine::Sprite* segment(int i) const;
  /// The number label of dot i, 1-based, or null.
  engine::Label* dotLabel(int i) const;
  engine::Sprite* largeDot() const { return largeDot_; }
  engine::Sprite* rubberBand() const { return rubberBand_; }
  engine::Sprite* darkOutline() const { return darkOutline_; }
  engine::Sprite* lightOutline() const { return lightOutline_; }
  engine::Label* shapeName() const { return shapeName_; }
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  void buildShape();
  void keepTouch(const std::vector<engine::Touch*>& touches);
  /// The dot after the current one: dot k + 2 while k < N - 1, else dot 1.
  engine::Sprite* nextDot() const;
  void stretchBand(engine::Point to);
  void reachNextDot();
  void closeLoop();
  void praise();

  engine::Sprite* hint_ = nullptr;
  engine::Sprite* background_ = nullptr;
  std::string backgroundPicture_;
  std::string darkPicture_;
  std::string lightPicture_;
  std::string smallDotPicture_;
  std::string segmentFormat_;
  std::array<engine::Sprite*, kPhase5MaxDots> dots_{};
  std::array<engine::Sprite*, kPhase5MaxDots> segments_{};
  engine::Sprite* darkOutline_ = nullptr;
  engine::Sprite* lightOutline_ = nullptr;
  std::array<engine::Label*, kPhase5MaxDots> dotLabels_{};
  engine::Label* shapeName_ = nullptr;
  engine::Sprite* largeDot_ = nullptr;
  std::string largeDotPicture_;
  int dotCount_ = 0;
  engine::Sprite* rubberBand_ = nullptr;
  int segmentCount_ = 0;
  int currentIndex_ = 0;
  int dragState_ = kIdle;
  engine::Point touchPoint_;
  int shapeNumber_ = 1;
};
