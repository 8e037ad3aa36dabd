#pragma once
// Level 1: free play with six shapes with eyes. A board drops onto a playground; each tap
// on the board brings out the next shape under the finger, says its name and ties it to the
// finger with a mouse joint in a walled, zero-gravity Box2D world, where it drifts, spins
// and bumps into the others. A shape that is out can be grabbed again and dragged, trailing
// soap bubbles; the shapes blink now and then. The sixth shape finishes the level (the gear
// panel opens, the next level is unlocked, the panel's menu button pulses); the level stays
// open until the child leaves it.
//
// Physics runs one fixed step per frame of the director's clock, so a scripted run gives
// the same positions every time. 32 points are one metre. Main thread only.

#include <array>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "GLESDebugDraw.h"
#include "LevelFrame.h"
#include "XTLayer.h"
#include "action/Phase1_shapes.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"

class Phase1_DancingShape : public XTLayer<LevelLayer> {
 public:
  // Pictures and sounds.
  static constexpr const char* kDevicePicture = "phase1_DS_ipad.png";
  static constexpr const char* kBackgroundPicture = "phase1_DS_bg.png";
  static constexpr const char* kBoardPicture = "phase1_DS_popup.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kBubbleParticles = "SOAP_PARTICLE.plist";
  static constexpr const char* kGreetingVoice = "hello friends let's play with the shapes.mp3";
  static constexpr const char* kGrabSound = "shape drag.mp3";

  // Layout, design points.
  static constexpr engine::Point kCentre{512, 384};
  static constexpr engine::Point kBoardStart{512, 1500};
  static constexpr engine::Point kHintAt{80, 700};
  static constexpr int kBackdropZ = 1;
  static constexpr int kShapeZ = 14;
  static constexpr int kShapeTag = 1;
  static constexpr float kBackgroundStretchX = 1.2f;
  static constexpr float kTapAreaScale = 0.8f;
  /// The held shape when none is.
  static constexpr int kNoShape = -1;

  // Timings, seconds.
  static constexpr float kBoardDropDelay = 1.0f;
  static constexpr float kBoardDropSeconds = 1.0f;
  static constexpr float kBoardDropPeriod = 2.0f;
  static constexpr float kTapLockSeconds = 1.5f;
  static constexpr float kBoardGrabSeconds = 1.0f;
  static constexpr float kBlinkFrameSeconds = 0.1f;
  static constexpr float kBlinkLeastDelay = 3.0f;
  static constexpr float kBlinkDelaySpread = 2.0f;
  static constexpr float kPulseSeconds = 0.5f;
  static constexpr float kPulseScale = 1.1f;

  // Physics.
  static constexpr float kMetresPerPoint = 0.03125f;
  static constexpr float kDegreesPerRadian = 57.29578f;
  static constexpr int32 kVelocityIterations = 80;
  static constexpr int32 kPositionIterations = 50;
  static constexpr float kBodyDamping = 2.0f;
  static constexpr float kJointMaxForce = 20000;
  static constexpr float kGrabFrequencyHz = 25000;
  static constexpr float kNewShapeFrequencyHz = 2500;
  static constexpr float kJointDampingRatio = 0.7f;
  /// Shapes, joints, bounding boxes, broad-phase pairs and centres of mass.
  static constexpr uint32 kDebugDrawFlags = 0x1F;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<Phase1_DancingShape> create();
  /// A new scene holding a new layer.
  static engine::RefPtr<engine::Scene> scene();

  Phase1_DancingShape();
  /// The world goes first (it refers to the sprites as its bodies' user data).
  ~Phase1_DancingShape() override;

  /// The frame's duties, the backdrop, the board's drop, the world and the six shapes, the
  /// per-frame physics step, the hint button and the greeting, the view scale. False when
  /// the engine layer fails.
  bool init() override;
  /// The world (zero gravity, sleeping allowed, continuous physics), its debug drawing and
  /// the four walls on the static ground body.
  void initPhysics();
  /// The six hidden shapes, their blinking and their bodies (disabled until they come out)
  /// with their outlines from the physics-shape file.
  void CreateBody();
  /// Timer callback: clears the tap lock.
  void SetTap(float dt = 0);

  using XTLayer<LevelLayer>::xtTouchesBegan;
  using XTLayer<LevelLayer>::xtTouchesMoved;
  using XTLayer<LevelLayer>::xtTouchesEnded;
  /// Hint press, then a grab of a shape that is out or a new shape from the board.
  void xtTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Inside the board with a shape held: the joint's target follows, and one bubble
  /// system starts at the held shape.
  void xtTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Lets go of the held shape (it keeps its speed) and logs the touch point.
  void xtTouchesEnded(const std::vector<engine::Touch*>& touches) override;
  /// Does nothing.
  void xtDoubleTapGesture(engine::Point at) override;

  /// One physics step of dt, then every sprite of a body placed and turned as its body.
  void update(float dt) override;
  /// The layer, then the world's debug data in the layer's transform.
  void draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld) override;

  // State, for tests and tools. Everything returned belongs to the layer or its world.
  b2World* world() const { return world_.get(); }
  b2Body* groundBody() const { return groundBody_; }
  b2Body* shapeBody(int index) const { return valid(index) ? bodies_[static_cast<size_t>(index)] : nullptr; }
  engine::Sprite* shapeSprite(int index) const {
    return valid(index) ? sprites_[static_cast<size_t>(index)] : nullptr;
  }
  /// Seconds each shape waits before its blink, drawn when the layer was built.
  float blinkDelay(int index) const { return valid(index) ? blinkDelays_[static_cast<size_t>(index)] : 0; }
  engine::Sprite* board() const { return board_; }
  engine::Sprite* tapArea() const { return tapArea_; }
  b2MouseJoint* mouseJoint() const { return mouseJoint_; }
  GLESDebugDraw* debugDraw() const { return debugDraw_.get(); }
  int shapesShown() const { return shapesShown_; }
  int heldShape() const { return heldShape_; }
  bool isTapLocked() const { return tapLock_ != 0; }
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  static bool valid(int index) { return index >= 0 && index < phase1::kShapeCount; }
  static b2Vec2 toMetres(engine::Point p) { return b2Vec2(p.x * kMetresPerPoint, p.y * kMetresPerPoint); }

  void keepTouchPoint(const std::vector<engine::Touch*>& touches);
  bool boardBusy() const;
  /// Ties shape index to the touch point with a joint of frequencyHz; an earlier joint is
  /// destroyed first, so no joint is ever left pulling a shape nobody holds.
  void holdShape(int index, float frequencyHz);
  void releaseShape();
  void grabShape(int index);
  void bringOutShape();
  void finishLevel();

  engine::Sprite* hintButton_ = nullptr;
  int tapLock_ = 0;
  engine::Sprite* deviceBackground_ = nullptr;
  engine::Sprite* background_ = nullptr;
  engine::Sprite* board_ = nullptr;
  engine::Sprite* tapArea_ = nullptr;
  b2Body* groundBody_ = nullptr;
  b2EdgeShape edgeShape_;
  std::array<engine::Sprite*, phase1::kShapeCount> sprites_{};
  std::array<b2Body*, phase1::kShapeCount> bodies_{};
  std::array<b2BodyDef, phase1::kShapeCount> bodyDefs_{};
  std::array<float, phase1::kShapeCount> blinkDelays_{};
  b2MouseJoint* mouseJoint_ = nullptr;
  int shapesShown_ = 0;
  int heldShape_ = kNoShape;
  std::unique_ptr<GLESDebugDraw> debugDraw_;  // before the world: the world draws through it
  std::unique_ptr<b2World> world_;
  engine::Point touchPoint_;
};
