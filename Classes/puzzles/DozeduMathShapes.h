#pragma once
// Level 11: the sand picture. Twelve rounds inside one scene; in each, two to four shape
// pieces wait at their home points and the same shapes lie as shadows in the sand. A piece
// dragged near its shadow snaps onto it at once (wiggle, click, praise, star burst); one let
// go anywhere else falls back home. A finished round shows the badge of its shell, and the
// next round loads 1.5 s later; 2.0 s after the twelfth the level chooser returns.
//
// The round contents are DozeduMathShapesRounds.h. Timer callbacks keep the names the game
// gives them; every timer is one-shot but the view scale's. Main thread only.

#include <array>
#include <vector>

#include "DozeduMathShapesRounds.h"
#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"

/// The shapes of each round (row r: round r's shapes in order, then zeros; row 0 unused).
extern SandRoundRows arr;
/// Pair s (shape s, 0..9): the first int is the resting z of shape s's piece in the round
/// loaded last that used s; the second is unused. Zero until a round uses s.
extern std::array<std::array<int, 2>, kSandShapes + 1> Zorder;
/// Pair s (shape s, 0..9): the home point (x, y) of shape s's piece in the round loaded last
/// that used s, design points. Zero until a round uses s.
extern std::array<std::array<int, 2>, kSandShapes + 1> pos;

class DozeduMathShapes : public LevelLayer {
 public:
  // Pictures and sounds.
  static constexpr const char* kBackgroundPicture = "Sandy_Ipad.png";
  static constexpr const char* kSandShadowPicture = "sand_shadow.png";
  static constexpr const char* kShellPicture = "SandyShell.png";
  static constexpr const char* kBadgePicture = "SandyDone.png";
  static constexpr const char* kMarkerPicture = "Zq_hint.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kShellFont = "2";
  static constexpr float kShellFontSize = 40;
  static constexpr const char* kPickSound = "tap button.mp3";
  static constexpr const char* kSnapSound = "joint tap.mp3";
  static constexpr const char* kFallSound = "shapes fall down.mp3";
  static constexpr const char* kRoundDoneSound = "Partical.mp3";
  /// Praise of a snap, by a fresh random number's remainder by 3.
  static constexpr const char* kSnapVoices[3] = {"fantastic .mp3", "nice.mp3", "great job .mp3"};
  /// Praise of a finished round, by a fresh random number's remainder by 4.
  static constexpr const char* kRoundVoices[4] = {"fantastic.mp3", "great job .mp3", "hmm nice 1 .mp3",
                                                  "completed .mp3"};

  // Layout, design points.
  static constexpr engine::Point kSandShadowAt{479, 214};
  static constexpr engine::Point kHintAt{80, 700};
  /// Shells 1..6 stand at the left x, 7..12 at the right x, at these heights top down.
  static constexpr int kShellCount = 12;
  static constexpr float kShellLeftX = 75;
  static constexpr float kShellRightX = 949;
  static constexpr float kShellHeights[6] = {645, 545, 445, 345, 245, 145};
  /// The home scale of a piece is the mean screen factor divided by this.
  static constexpr double kHomeScaleDivisor = 1.2;
  /// The piece's wiggle: a turn to this many degrees and back, each step this long, repeated.
  static constexpr float kWiggleDegrees = 5;
  static constexpr float kWiggleStepSeconds = 0.05f;
  static constexpr unsigned kWiggleTimes = 3;
  /// The shells' and badges' pulse: the second step's duration and scale are this times the
  /// first's; the plain elastic ease's period.
  static constexpr float kPulseStretch = 1.1f;
  static constexpr float kPulsePeriod = 2.0f;

  // Z orders.
  static constexpr int kBackdropZ = 2;
  static constexpr int kPieceZ = 5;
  static constexpr int kShellZ = 15;
  static constexpr int kLabelZ = 16;
  static constexpr int kBadgeZ = 17;
  static constexpr int kDraggedShadowZ = 199;
  static constexpr int kDraggedPieceZ = 200;
  static constexpr int kHintZ = 500;

  // Timings, seconds.
  static constexpr float kInstructionDelay = 0.6f;
  static constexpr float kTouchOnDelay = 3.0f;
  static constexpr float kSnapBurstDelay = 0.1f;
  static constexpr float kRoundParticlesDelay = 0.1f;
  static constexpr float kNextRoundDelay = 1.5f;
  static constexpr float kEndDelay = 2.0f;

  /// What the finger is doing.
  enum class DragState {
    Idle,      ///< no piece follows the finger
    Dragging,  ///< the selected piece follows the finger
    Snapped,   ///< the dragged piece has just snapped (Idle again before the event ends)
  };

  /// A built layer, or null when its build fails.
  static engine::RefPtr<DozeduMathShapes> create();
  /// A new scene holding a new layer (what the level chooser opens).
  static engine::RefPtr<engine::Scene> scene();

  DozeduMathShapes();

  /// The frame's duties, the sand picture, the shells, the shapes, round 1, the hint button
  /// and the view scale. False when the engine layer fails.
  bool init() override;

  /// Hint press; then picks the first unplaced piece of the round under the touch.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Moves the dragged piece to the touch and snaps it when the finger is over its shadow.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Gives the last picked piece its resting z; a piece still dragged falls back home.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // The game's members (timer callbacks take the time since scheduling, unused).
  /// The round loader: parks every shape, then lays out the current round (rounds 1..12;
  /// any other round leaves everything parked and touches as they are).
  void Level_Complete(float dt = 0);
  /// After each snap: completes the round when all its pieces are placed; ends the level
  /// after round 12.
  void Level_Change();
  /// Stops all effects and plays a round praise voice.
  void Appriciation();
  /// The done particles after 0.1 s and "Partical.mp3".
  void Screen_Particle();
  /// Stops all effects and plays the instruction.
  void StartingVocal(float dt = 0);
  /// Turns touches on.
  void ViewEnabled(float dt = 0);
  /// The level chooser, at once, without a transition.
  void LevelCall(float dt = 0);
  /// Stops all effects and plays a snap praise voice; called by nothing.
  void Vocal();

  // State, for tests.
  /// The round in play, 1..12; 13 once the last is complete.
  int round() const { return round_; }
  /// Shapes of the loaded round minus one.
  int lastIndex() const { return lastIndex_; }
  DragState dragState() const { return drag_; }
  /// The shape of the last picked piece, 0 before the first pick.
  int selectedShape() const { return selected_; }
  /// Pieces placed in the round in play.
  int placedCount() const { return placedCount_; }
  /// True when shape s (1..9) is placed in the round in play.
  bool isShapePlaced(int s) const { return validShape(s) && placed_[s] != 0; }
  /// Shape s's shadow, piece and marker (s in 1..9), or null. The layer owns them.
  engine::Sprite* shadow(int s) const { return validShape(s) ? shadows_[s] : nullptr; }
  engine::Sprite* piece(int s) const { return validShape(s) ? pieces_[s] : nullptr; }
  engine::Sprite* marker(int s) const { return validShape(s) ? markers_[s] : nullptr; }
  /// Shell j and its badge (j in 1..12), or null.
  engine::Sprite* shell(int j) const { return validShell(j) ? shells_[j] : nullptr; }
  engine::Sprite* badge(int j) const { return validShell(j) ? badges_[j] : nullptr; }
  /// The last touch point, layer space.
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  static bool validShape(int s) { return s >= 1 && s <= kSandShapes; }
  static bool validShell(int j) { return j >= 1 && j <= kShellCount; }
  void addShells();
  void addShapes();
  void takeTouch(const std::vector<engine::Touch*>& touches);
  /// Shape i of the round in play, or 0 outside rounds 1..12.
  int roundShape(int i) const;
  void snap(int s);
  void playSnapPraise();

  int round_ = 0;
  int lastIndex_ = 0;
  DragState drag_ = DragState::Idle;
  int selected_ = 0;
  int placedCount_ = 0;
  std::array<int, kSandShapes + 1> placed_{};
  engine::Point touchPoint_;
  std::array<engine::Sprite*, kSandShapes + 1> shadows_{};
  std::array<engine::Sprite*, kSandShapes + 1> pieces_{};
  std::array<engine::Sprite*, kSandShapes + 1> markers_{};
  std::array<engine::Sprite*, kShellCount + 1> shells_{};
  std::array<engine::Sprite*, kShellCount + 1> badges_{};
};
