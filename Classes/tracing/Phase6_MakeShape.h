#pragma once
// Level 6: trace a shape part by part with a leaf. The child drags the leaf along the
// shape's outline; a hidden tip travels with the leaf and is tested against hidden
// checkpoints, and each part traced past its threshold lights up in colour. When every part
// is done the leaf flies off, the shape blinks and is named, and the next shape
// (`phs6_shapeNo`) opens in a fresh scene; after the ninth the level ends.
//
// The whole layer is shown at 77 % around the screen's centre and never takes the view
// scale request. Main thread only.

#include <array>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/label.h"
#include "engine/node/menu_item.h"
#include "engine/node/render_texture.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "tracing/Phase6_ShapeTables.h"

class Phase6_MakeShape : public LevelLayer {
 public:
  // Pictures and sounds the shape tables do not hold.
  static constexpr const char* kBackgroundPicture = "ph6_ipad_bg.png";
  static constexpr const char* kBlockingPicture = "ph6_Blocking_bg.png";
  static constexpr const char* kPopupPicture = "ph6_popup.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kLabelFont = "Cars";
  static constexpr float kFontSize = 40;
  static constexpr const char* kInstructionVoice = "phase6_tap on the leaf and see what happens .mp3";
  static constexpr const char* kFirstTouchVoice = "phase6_draw it on the shadow .mp3";
  static constexpr const char* kCircleVoice = "circle .mp3";
  static constexpr const char* kPraiseVoices[6] = {"phase6_amazing .mp3",  "phase6_correct .mp3",
                                                   "phase6_good 1.mp3",    "phase6_good job .mp3",
                                                   "phase6_great 1.mp3",   "phase6_intelligent .mp3"};
  static constexpr const char* kTryAgainVoice = "phase6_aww try again .mp3";

  // Layout, design points.
  static constexpr engine::Point kCentre{512, 384};
  static constexpr engine::Point kHintAt{80, 700};
  /// The circle's tip, made by the scene build.
  static constexpr engine::Point kCircleTipAt{309, 384};
  static constexpr float kCircleTipFactor = 5;
  /// Where the leaf flies when the shape is done, and where it then waits off the screen.
  static constexpr engine::Point kLeafFliesTo{506, 377};
  static constexpr engine::Point kLeafAway{2000, 5000};
  /// Where the done particles of the level's end are asked for (they show at the centre).
  static constexpr engine::Point kDoneAt{512, 0};
  /// The level's share of the mean screen factor.
  static constexpr float kLayerScale = 0.77f;
  static constexpr float kBackgroundScale = 1.35f;
  static constexpr int kHintZ = 1;
  /// Opacity of the tip, of a shown highlight, of a lit part.
  static constexpr int kTipOpacity = 2;
  static constexpr int kHighlightOpacity = 100;
  static constexpr int kLitOpacity = 255;
  /// The tip's colour.
  static constexpr engine::Color3B kTipColour{255, 255, 0};
  /// Tag of the leaf's breathing loop.
  static constexpr int kBreathingTag = 600;
  /// `phs6_shapeNo` once the level is done.
  static constexpr int kLevelDone = 10;

  // Timings, seconds.
  static constexpr float kPopupSeconds = 0.75f;
  static constexpr float kShapeDelay = 1.5f;
  static constexpr float kTouchDelay = 2.0f;
  static constexpr float kRestartSeconds = 0.5f;
  static constexpr float kToLevelScreenDelay = 5.0f;

  /// A built layer of the shape `phs6_shapeNo` names, or null when its build fails.
  static engine::RefPtr<Phase6_MakeShape> create();
  /// A new scene holding a new layer (what the level chooser and level_change open).
  static engine::RefPtr<engine::Scene> scene();

  Phase6_MakeShape();

  /// The frame's duties, the layer's scale, the backgrounds, the hidden render texture, the
  /// circle's tip, the hint button; the shape comes 1.5 s later and touches count after
  /// 2.0 s. False when the engine layer fails.
  bool init() override;

  /// Hint press; a touch on the leaf of an unfinished shape starts a stroke.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Tests the checkpoints of the first part that is not done.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Ends every stroke: the leaf glides back to where the next part starts and breathes
  /// (a finished shape's leaf is left to fly off).
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Timer callbacks.
  /// Turns touch handling on.
  void ViewEnabled(float dt = 0);
  /// The instruction, then the builder of the shape number.
  void changeTheShape(float dt = 0);
  /// The next shape's scene, or at the end the unlock step and the done particles.
  void level_change(float dt = 0);
  /// The level chooser.
  void toLevelScreen(float dt = 0);

  // The builders, one per shape (one recipe over the shape tables).
  void createCircleShape();
  void createHeartShape();
  void createHexagonShape();
  void createOvalShape();
  void createPentagonShape();
  void createRectangleShape();
  void createSquareShape();
  void createStarShape();
  void createTriangleShape();

  // The completion checks, one per shape, each run every frame once scheduled.
  void sceduleShapeCheckCircle(float dt = 0);
  void sceduleShapeCheckHeart(float dt = 0);
  void sceduleShapeCheckHexagone(float dt = 0);
  void sceduleShapeCheckOval(float dt = 0);
  void sceduleShapeCheckPentagon(float dt = 0);
  void sceduleShapeCheckRect(float dt = 0);
  void sceduleShapeCheckSquare(float dt = 0);
  void sceduleShapeCheckStar(float dt = 0);
  void sceduleShapeCheckTriangle(float dt = 0);

  // Offered, called by no screen.
  /// Logs "Log==%d" with the item's tag.
  void menu_action(engine::MenuItem* item);
  /// Sets the circle's drag flag.
  void sceduleCircleSelected();
  /// Whether a and b overlap: their boxes must intersect; with pixelPerfect, unless a random
  /// number mod 5 other than 2 answers at once (with that number / 5, which is 0), some
  /// pixel of the intersection must be covered by both, found by drawing each into the
  /// hidden render texture and reading the pixels back.
  bool isCollisionBetweenSpriteA(engine::Sprite* a, engine::Sprite* b, bool pixelPerfect);
  /// Stops all effects and plays one of six praise clips.
  void appreciate_sound();
  /// Stops all effects and plays the try-again clip.
  void wrong_appreciation();

  // State, for tests.
  /// The sprites and flags of one shape; only the current shape's set is filled.
  struct ShapeSet {
    bool filled = false;
    bool dragging = false;
    std::array<bool, kPhase6MaxParts> partDone{};
    engine::Sprite* full = nullptr;
    std::array<engine::Sprite*, kPhase6MaxParts> parts{};
    std::array<engine::Sprite*, kPhase6MaxParts> highlights{};
    engine::Sprite* leaf = nullptr;
    engine::Sprite* tip = nullptr;
    std::array<engine::Sprite*, kPhase6MaxCheckpoints> checkpoints{};
    std::array<engine::Point, kPhase6MaxCheckpoints> checkpointPoints{};
    std::array<engine::Point, kPhase6MaxParts> partPoints{};
    engine::Label* name = nullptr;
  };
  /// The shape shown, 1..9.
  int shapeNumber() const { return shapeNumber_; }
  /// The set of shape number (1..9).
  const ShapeSet& shapeSet(int number) const { return sets_[static_cast<size_t>(number - 1)]; }
  /// The current shape's set.
  const ShapeSet& currentSet() const { return shapeSet(shapeNumber_); }
  engine::Sprite* circleTip() const { return circleTip_; }
  engine::RenderTexture* renderTexture() const { return renderTexture_; }
  bool firstTouchSpoken() const { return firstTouch_; }
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  using Check = void (Phase6_MakeShape::*)(float);

  void buildShape(int number);
  void checkShape(int number, Check self);
  void traceCircle(ShapeSet& set, int part);
  void traceWithTip(ShapeSet& set, int part, bool endsStroke);
  /// The first part of set that is not done, or the part count when all are.
  int firstOpenPart(const ShapeSet& set) const;
  void startBreathing(engine::Sprite& leaf);
  void keepTouch(const std::vector<engine::Touch*>& touches);
  bool pixelsOverlap(engine::Sprite& a, engine::Sprite& b, const engine::Rect& worldOverlap);
  static Check checkOf(int number);

  engine::Point touchPoint_;
  engine::Sprite* hint_ = nullptr;
  int shapeNumber_ = 1;
  float checkpointScaleX_ = 1.0f;
  float checkpointScaleY_ = 1.0f;
  engine::Sprite* circleTip_ = nullptr;
  engine::RenderTexture* renderTexture_ = nullptr;
  bool firstTouch_ = false;
  std::array<ShapeSet, kPhase6ShapeCount> sets_{};
};
