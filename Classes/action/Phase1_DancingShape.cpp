/*
 * Lets the player bring out shapes one by one on a board and drag them about as Box2D bodies.
 * CreateBody makes a hidden sprite and a disabled body for each shape, tied by the body's user
 * data; update steps the world and copies the result to the sprites. A touch either grabs a shape
 * already out or brings out the next, and both paths end in holdShape, whose mouse joint
 * xtTouchesMoved pulls along and xtTouchesEnded destroys. shapesShown_ counts the shapes out so
 * far, and the last one sets off finishLevel.
 */
#include "action/Phase1_DancingShape.h"

#include <string>

#include "GB2ShapeCache.h"
#include "GameGlobals.h"
#include "ScreenFactors.h"
#include "SettingPanel.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/node/particle_system.h"
#include "engine/node/primitives.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// A fraction in [0, 1) of one uniform draw of the engine's random source.
double randomFraction() {
  engine::Random& random = engine::Director::instance().random();
  // Dividing by max + 1 keeps the largest draw below 1; adding in double keeps the sum from
  // overflowing an integer.
  return static_cast<double>(random.next()) / (static_cast<double>(engine::Random::max()) + 1.0);
}

}  // namespace

engine::RefPtr<Phase1_DancingShape> Phase1_DancingShape::create() {
  return engine::createNode<Phase1_DancingShape>();
}

engine::RefPtr<engine::Scene> Phase1_DancingShape::scene() { return makeLevelScene<Phase1_DancingShape>(); }

Phase1_DancingShape::Phase1_DancingShape() : XTLayer<LevelLayer>(1) {}

Phase1_DancingShape::~Phase1_DancingShape() {
  // The joint belongs to the world and goes with it. The world is freed here, while debugDraw_, to
  // which it holds a plain pointer, still exists.
  mouseJoint_ = nullptr;
  world_.reset();
}

bool Phase1_DancingShape::init() {
  if (!LevelLayer::init()) return false;
  heldShape_ = kNoShape;

  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  auto addBackdrop = [this](const char* picture, engine::Point at, float scaleX, float scaleY) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(picture);
    sprite->setPosition(at);
    sprite->setScale(scaleX, scaleY);
    addChild(sprite, kBackdropZ);
    return sprite.get();
  };
  deviceBackground_ = addBackdrop(kDevicePicture, designPoint(kCentre.x, kCentre.y), sx, sy);
  background_ = addBackdrop(kBackgroundPicture, designPoint(kCentre.x, kCentre.y), kBackgroundStretchX * sx, sy);
  board_ = addBackdrop(kBoardPicture, designPoint(kBoardStart.x, kBoardStart.y), sx, sy);
  board_->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kBoardDropDelay),
       engine::EaseElasticOut::create(engine::MoveTo::create(kBoardDropSeconds, designPoint(kCentre.x, kCentre.y)),
                                      kBoardDropPeriod)}));
  // Never seen, this sprite only lends its bounding box to xtTouchesBegan. It stands at the centre
  // from the start, even while the board is still dropping.
  tapArea_ = addBackdrop(kBoardPicture, designPoint(kCentre.x, kCentre.y), kTapAreaScale * sx, kTapAreaScale * sy);
  tapArea_->setVisible(false);

  // The order matters: CreateBody puts bodies into the world initPhysics makes, and update steps
  // that world on every frame.
  initPhysics();
  CreateBody();
  scheduleUpdate();

  engine::RefPtr<engine::Sprite> hint = engine::Sprite::create(kHintPicture);
  hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hint->setScale(mean);
  addChild(hint, kBackdropZ, kHintTag);
  hintButton_ = hint.get();
  audio().playEffect(kGreetingVoice, false);
  runHintStartGuard();

  finishBuild();
  return true;
}

void Phase1_DancingShape::initPhysics() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  // With zero gravity a shape moves only when the joint pulls it or another body pushes it.
  world_ = std::make_unique<b2World>(b2Vec2(0, 0));
  world_->SetAllowSleeping(true);
  world_->SetContinuousPhysics(true);

  debugDraw_ = std::make_unique<GLESDebugDraw>(phase1::kPointsPerMetre);
  world_->SetDebugDraw(debugDraw_.get());
  debugDraw_->SetFlags(kDebugDrawFlags);

  b2BodyDef groundDef;
  groundDef.position.Set(1 * sx * kMetresPerPoint, 1 * sy * kMetresPerPoint);
  groundBody_ = world_->CreateBody(&groundDef);
  for (const phase1::Wall& wall : phase1::kWalls) {
    // CreateFixture copies the shape, so one edge can be reset and reused for each wall.
    edgeShape_.SetTwoSided(toMetres({wall.x1 * sx, wall.y1 * sy}), toMetres({wall.x2 * sx, wall.y2 * sy}));
    groundBody_->CreateFixture(&edgeShape_, 0.0f);
  }
}

void Phase1_DancingShape::CreateBody() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  for (int i = 0; i < phase1::kShapeCount; ++i) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(phase1::kShapes[i].openPicture);
    sprite->setPosition(designPoint(kCentre.x, kCentre.y));
    sprite->setScale(mean);
    sprite->setTag(kShapeTag);
    addChild(sprite, kShapeZ);
    sprite->setVisible(false);
    sprites_[static_cast<size_t>(i)] = sprite.get();
  }

  for (int i = 0; i < phase1::kShapeCount; ++i) {
    const phase1::DancingShape& shape = phase1::kShapes[i];
    engine::RefPtr<engine::Animation> blink = engine::Animation::create(
        {shape.closedPicture, shape.openPicture, shape.closedPicture, shape.openPicture}, kBlinkFrameSeconds);
    // The delay is drawn once per shape and repeats in its loop, so the shapes blink out of step
    // with each other. The frames end on the open picture, which then shows through the wait.
    const float delay = static_cast<float>(kBlinkLeastDelay + kBlinkDelaySpread * randomFraction());
    blinkDelays_[static_cast<size_t>(i)] = delay;
    sprites_[static_cast<size_t>(i)]->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(delay), engine::Animate::create(blink)})));
  }

  for (int i = 0; i < phase1::kShapeCount; ++i) {
    b2BodyDef& def = bodyDefs_[static_cast<size_t>(i)];
    def.type = b2_dynamicBody;
    def.position = toMetres({kCentre.x * sx, kCentre.y * sy});
    def.linearDamping = kBodyDamping;
    def.awake = true;
    // update finds the sprite through this pointer, so the sprites must be made before the bodies.
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprites_[static_cast<size_t>(i)]);
    b2Body* body = world_->CreateBody(&def);
    body->SetAngularDamping(kBodyDamping);
    body->SetLinearDamping(kBodyDamping);
    body->SetAwake(true);
    // A disabled body takes no part in collisions, so shapes not yet brought out do not push each
    // other apart at the centre.
    body->SetEnabled(false);
    body->SetFixedRotation(false);
    bodies_[static_cast<size_t>(i)] = body;
  }

  GB2ShapeCache* cache = GB2ShapeCache::sharedGB2ShapeCache();
  for (int i = 0; i < phase1::kShapeCount; ++i) {
    cache->addShapesWithFile(phase1::kShapeFile);
    cache->addFixturesToBody(bodies_[static_cast<size_t>(i)], phase1::kShapes[i].bodyName);
  }
}

void Phase1_DancingShape::SetTap(float) { tapLock_ = 0; }

// Every frame -----------------------------------------------------------------------------

void Phase1_DancingShape::update(float dt) {
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
    auto* sprite = reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer);
    // The ground body has no sprite and is skipped here. For the others the angle changes from
    // radians to degrees and flips its sign, as Box2D counts counter-clockwise and the sprite
    // clockwise: a quarter turn to the left becomes -90.
    if (!sprite) continue;
    const b2Vec2 p = body->GetPosition();
    sprite->setPosition(p.x * phase1::kPointsPerMetre, p.y * phase1::kPointsPerMetre);
    sprite->setRotation(-body->GetAngle() * kDegreesPerRadian);
  }
}

void Phase1_DancingShape::draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld) {
  XTLayer<LevelLayer>::draw(renderer, toWorld);
  engine::PrimitiveDrawing& gl = engine::PrimitiveDrawing::instance();
  gl.pushMatrix(toWorld);
  world_->DebugDraw();
  gl.popMatrix();
}

// Touches ------------------------------------------------------------------------------------

void Phase1_DancingShape::keepTouchPoint(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
}

// True during the opening drop and also during the short scale action grabShape starts, so both
// hold off new touches.
bool Phase1_DancingShape::boardBusy() const { return board_->numberOfRunningActions() != 0; }

void Phase1_DancingShape::xtTouchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouchPoint(touches);
  tryHintPress(touches.front()->location());

  for (int i = 0; i < phase1::kShapeCount; ++i) {
    // Hidden shapes wait at the centre, so the test against shapesShown_ keeps them from being
    // grabbed. Where shapes overlap, the lowest index wins. While one shape is held, a second
    // touch finds no shape to grab and may go on to bring out the next.
    if (sprites_[static_cast<size_t>(i)]->boundingBox().containsPoint(touchPoint_) && heldShape_ == kNoShape &&
        i < shapesShown_ && !boardBusy() && tapLock_ == 0) {
      grabShape(i);
      return;
    }
  }
  if (tapArea_->boundingBox().containsPoint(touchPoint_) && shapesShown_ < phase1::kShapeCount && tapLock_ == 0 &&
      !boardBusy())
    bringOutShape();
}

void Phase1_DancingShape::grabShape(int index) {
  board_->runAction(engine::ScaleTo::create(kBoardGrabSeconds, screenFactorX(), screenFactorY()));
  audio().playEffect(kGrabSound, false);
  tapLock_ = 1;
  scheduleOnce(&Phase1_DancingShape::SetTap, kTapLockSeconds);
  audio().playEffect(phase1::kShapes[index].voice, false);
  heldShape_ = index;
  bodies_[static_cast<size_t>(index)]->SetEnabled(true);
  holdShape(index, kGrabFrequencyHz);
}

void Phase1_DancingShape::bringOutShape() {
  const int k = shapesShown_;
  tapLock_ = 1;
  scheduleOnce(&Phase1_DancingShape::SetTap, kTapLockSeconds);
  heldShape_ = k;
  engine::Sprite* sprite = sprites_[static_cast<size_t>(k)];
  sprite->setVisible(true);
  audio().playEffect(phase1::kShapes[k].voice, false);
  if (k == phase1::kShapeCount - 1) finishLevel();
  sprite->setScale(0);
  runJellyPress(*sprite);
  b2Body* body = bodies_[static_cast<size_t>(k)];
  body->SetEnabled(true);
  // The body is moved to the finger before the joint is made, because a mouse joint fixes its grip
  // at the target point it is created with; otherwise the grip would lie away from the shape. With
  // k = 0 the count then becomes 1, and shape 0 can be grabbed later.
  body->SetTransform(toMetres(touchPoint_), 0);
  holdShape(k, kNewShapeFrequencyHz);
  shapesShown_ = k + 1;
}

void Phase1_DancingShape::finishLevel() {
  SettingPanel* panel = ph1_settingBtns;
  if (panel && Menu_Open_Close == kPanelFolded) panel->Setting();
  runUnlockStep();
  // Without a panel the pulse is left out, but the unlock step above has already run.
  if (panel && panel->menuItem()) {
    const float sx = screenFactorX();
    const float sy = screenFactorY();
    panel->menuItem()->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kPulseSeconds, kPulseScale * sx, kPulseScale * sy),
                                  engine::ScaleTo::create(kPulseSeconds, sx, sy)})));
  }
}

void Phase1_DancingShape::holdShape(int index, float frequencyHz) {
  // There is one joint pointer, so an earlier joint is destroyed first; overwriting it would leave
  // that shape tied with no way to let go.
  if (mouseJoint_) releaseShape();
  b2MouseJointDef def;
  def.bodyA = groundBody_;
  def.bodyB = bodies_[static_cast<size_t>(index)];
  // The walls are fixtures of the ground body, which is the joint's other end. Without this flag a
  // held shape would pass through them.
  def.collideConnected = true;
  def.target = toMetres(touchPoint_);
  def.maxForce = kJointMaxForce;
  // Box2D 2.4 takes the spring as stiffness and damping; from the frequency and damping
  // ratio against the held body's mass they pull exactly as the frequency form did.
  b2LinearStiffness(def.stiffness, def.damping, frequencyHz, kJointDampingRatio, def.bodyA, def.bodyB);
  mouseJoint_ = static_cast<b2MouseJoint*>(world_->CreateJoint(&def));
}

void Phase1_DancingShape::releaseShape() {
  if (!mouseJoint_) return;
  world_->DestroyJoint(mouseJoint_);
  mouseJoint_ = nullptr;
}

void Phase1_DancingShape::xtTouchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouchPoint(touches);
  // Off the board the target is not updated, so the shape is still pulled towards the last point
  // inside.
  if (!board_->boundingBox().containsPoint(touchPoint_) || !mouseJoint_) return;
  mouseJoint_->SetTarget(toMetres(touchPoint_));
  engine::Sprite* held = shapeSprite(heldShape_);
  if (!held) return;
  engine::RefPtr<engine::ParticleSystem> bubbles = engine::ParticleSystem::create(kBubbleParticles);
  bubbles->setScale(screenFactorX(), screenFactorY());
  bubbles->setPosition(held->position());
  addChild(bubbles, kBackdropZ);
}

void Phase1_DancingShape::xtTouchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  keepTouchPoint(touches);
  // Without the joint the shape keeps its speed until damping slows it. Clearing heldShape_ lets
  // the next touch grab again.
  releaseShape();
  heldShape_ = kNoShape;
  engine::log("POSX*%0.0f,POSY*%0.0f", touchPoint_.x, touchPoint_.y);
}

void Phase1_DancingShape::xtDoubleTapGesture(engine::Point) {}
