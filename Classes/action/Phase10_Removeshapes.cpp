/*
 * Runs a side-scrolling level in which holding a finger moves the road on in steps and tapping the
 * right shape button shoots away the obstacle that blocks it. ownBuildStep resets the run's state
 * and has setSprites build the nodes; input then waits for setAllowtouch. A press starts
 * moveContain on a timer, which stops at an obstacle until Btnclick has marked it fired, and
 * Btnclick also launches the bullet that checkIntersect follows to the hit. The last hit leads to
 * LevelComplete and then ViewDone. lyrX_ links the two halves: moveContain lowers it, and Btnclick
 * checks it against the obstacle's window.
 */
#include "Phase10_Removeshapes.h"

#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "action/phase10_tables.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/node/particle_system.h"
#include "engine/services/audio.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

using namespace phase10;

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

void play(const char* file) {
  if (file) audio().playEffect(file, false);
}

const ObstacleRow* obstacleOfKind(int shotKind) {
  for (const ObstacleRow& row : kObstacles)
    if (row.shotKind == shotKind) return &row;
  return nullptr;
}

const ShapeButtonRow* buttonOfTag(int tag) {
  for (const ShapeButtonRow& row : kShapeButtons)
    if (row.tag == tag) return &row;
  return nullptr;
}

engine::RefPtr<engine::Sprite> picture(const char* file) {
  return engine::Sprite::create(file);
}

}  // namespace

engine::RefPtr<Phase10_Removeshapes> Phase10_Removeshapes::create() {
  return engine::createNode<Phase10_Removeshapes>();
}

engine::RefPtr<engine::Scene> Phase10_Removeshapes::scene() { return makeLevelScene<Phase10_Removeshapes>(); }

Phase10_Removeshapes::Phase10_Removeshapes() : LevelLayer(10) {}

bool Phase10_Removeshapes::init() {
  if (!LevelLayer::init()) return false;
  enableButtons(false);

  engine::RefPtr<engine::Sprite> hint = picture(kHintPicture);
  hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hint->setScale(screenFactorX(), screenFactorY());
  addChild(hint, kHintZ, kHintTag);
  runHintStartGuard();

  finishBuild();
  return true;
}

// Step 0 only starts the intro and its 4 second wait; any other index sets up the run. That resets
// the state, so the road begins at offset -50 with nothing fired and no stop announced.
void Phase10_Removeshapes::ownBuildStep(int index) {
  if (index == 0) {
    play(kIntroVoice);
    scheduleOnce(&Phase10_Removeshapes::setAllowtouch, kIntroSeconds);
    return;
  }
  lyrX_ = kStartOffset;
  stepGate_ = true;
  fired_.fill(false);
  stopSaid_.fill(false);
  firstStepSaid_ = clickLock_ = holdLock_ = false;
  setSprites();
  setBackground();
}

void Phase10_Removeshapes::setSprites() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();

  engine::RefPtr<engine::Sprite> panel = picture(kPanelPicture);
  panel->setPosition(designPoint(kPanelAt.x, kPanelAt.y));
  panel->setScale(kPanelScale * sx, kPanelScale * sy);
  addChild(panel, kPanelZ);
  panel_ = panel.get();

  for (const ShapeButtonRow& row : kShapeButtons) {
    engine::RefPtr<engine::MenuItemImage> item = engine::MenuItemImage::create(
        row.picture, row.picture, [this](engine::MenuItem* pressed) { Btnclick(pressed); });
    item->setTag(row.tag);
    item->setPosition(designPoint(row.x, row.y));
    item->setScale(sx, sy);
    engine::RefPtr<engine::Menu> menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    addChild(menu, kButtonMenuZ);
    // Slots go by shot kind, not by table order: kind 1 lands in slot 0. Kinds in the table must
    // lie in 1 to 6, or the write leaves the array.
    buttons_[row.shotKind - 1] = item.get();
    menus_[row.shotKind - 1] = menu.get();
  }

  engine::RefPtr<engine::Layer> world = engine::Layer::create();
  world->setPosition(0, 0);
  addChild(world, kWorldZ);
  world_ = world.get();

  for (const CloudDriftRow& row : kClouds) {
    engine::RefPtr<engine::Sprite> cloud = picture(kCloudPicture);
    cloud->setPosition(designPoint(row.x, row.y));
    cloud->setScale(sx, sy);
    world_->addChild(cloud, kCloudZ);
    // An endless loop: drift across in the row's own time, fade out, move back unseen, fade in.
    // Without the fades the cloud would be seen racing back in 0.1 seconds.
    cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(row.seconds, designPoint(kCloudDriftToX, row.y)),
         engine::FadeOut::create(kCloudFadeSeconds),
         engine::MoveTo::create(kCloudFadeSeconds, designPoint(row.backX, row.y)),
         engine::FadeIn::create(kCloudFadeSeconds)})));
  }

  engine::RefPtr<engine::Sprite> sun = picture(kSunPicture);
  sun->setPosition(designPoint(kSunAt.x, kSunAt.y));
  sun->setScale(sx, sy);
  world_->addChild(sun, kSunZ);
  sun_ = sun.get();

  engine::RefPtr<engine::Sprite> ball = picture(kBallPicture);
  ball->setPosition(designPoint(kBallAt.x, kBallAt.y));
  ball->setScale(sx, sy);
  ball->setVisible(false);
  world_->addChild(ball, kBallZ);
  ball_ = ball.get();

  engine::RefPtr<engine::SkeletonAnimation> monkey = engine::SkeletonAnimation::create(kMonkeySkeleton, kMonkeyAtlas, 1);
  monkey->setPosition(designPoint(kMonkeyAt.x, kMonkeyAt.y));
  monkey->setScale(-kMonkeyScale * sx, kMonkeyScale * sy);
  monkey->setAnimation(0, kIdleAnimation, true);
  monkey->setSlotsToSetupPose();
  monkey->setTimeScale(kIdleTimeScale);
  world_->addChild(monkey, kMonkeyZ);
  monkey_ = monkey.get();

  for (int k = 0; k < kBackgroundCount; ++k) {
    engine::RefPtr<engine::Sprite> background = picture(kBackgroundPicture);
    background->setPosition(designPoint(kBackgroundX + kBackgroundStep * k, kBackgroundY));
    background->setScale(sx, sy);
    world_->addChild(background, kBackgroundZ);
  }
  for (int k = 0; k < kTreeRowCount; ++k) {
    engine::RefPtr<engine::Sprite> trees = picture(kTreesPicture);
    trees->setPosition(designPoint(kTreeRowX + kRoadStep * k, kTreeRowY));
    trees->setScale(sx, sy);
    world_->addChild(trees, kRoadsideZ);
  }
  for (size_t k = 0; k < kObstacles.size(); ++k) {
    engine::RefPtr<engine::Sprite> obstacle = picture(kObstaclePicture);
    obstacle->setPosition(designPoint(kObstacles[k].obstacleX, kObstacleY));
    obstacle->setScale(sx, sy);
    world_->addChild(obstacle, kRoadsideZ, kFirstObstacleTag + static_cast<int>(k));
    obstacles_[k] = obstacle.get();
  }
  for (size_t k = 0; k < kObstacles.size(); ++k) {
    engine::RefPtr<engine::Sprite> marker = picture(kObstacles[k].marker);
    const engine::Size size = obstacles_[k]->contentSize();
    // The marker is a child of its obstacle and placed by the obstacle's unscaled content size, so
    // it needs no screen factors and vanishes with it when checkIntersect scales the obstacle to
    // 0.
    marker->setPosition(kMarkerAcross * size.width, size.height + kMarkerAbove);
    obstacles_[k]->addChild(marker, kMarkerZ);
  }
}

void Phase10_Removeshapes::setBackground() {}

void Phase10_Removeshapes::enableButtons(bool on) {
  for (engine::Menu* menu : menus_)
    if (menu) menu->setEnabled(on);
}

// Touches ------------------------------------------------------------------------------------

void Phase10_Removeshapes::logTouch(const char* what, const char* format,
                                    const std::vector<engine::Touch*>& touches) {
  engine::log("%s", what);
  if (touches.empty() || !touches.front()) return;
  // Keeping the point is more than logging: touchesBegan tests touchPoint_ against the panel, so
  // it must call this first. An empty list or null first touch leaves the old point.
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  engine::log(format, static_cast<double>(touchPoint_.x), static_cast<double>(touchPoint_.y));
}

void Phase10_Removeshapes::touchesBegan(const std::vector<engine::Touch*>& touches) {
  logTouch("Called touch Began", " %3.0f, %3.0f ", touches);
  if (touches.empty() || !touches.front()) return;
  const engine::Point world = touches.front()->location();
  tryHintPress(world);
  if (hitsHint(world) || (panel_ && panel_->boundingBox().containsPoint(touchPoint_))) return;
  if (holdLock_) return;
  // A run starts only when the step gate is open and the click lock is off. Otherwise the press
  // still sets the hold lock below, so further presses do nothing for 0.7 seconds.
  if (stepGate_ && !clickLock_) {
    moveContain();
    monkey_->setSlotsToSetupPose();
    monkey_->setAnimation(0, kRollAnimation, true);
    schedule(&Phase10_Removeshapes::moveContain, kStepInterval, kStepRepeats, 0);
  }
  holdLock_ = true;
  scheduleOnce(&Phase10_Removeshapes::setMouseClick, kHoldLockSeconds);
}

void Phase10_Removeshapes::touchesMoved(const std::vector<engine::Touch*>& touches) {
  logTouch("Called touch Moved", " %3.0f, %3.0f ", touches);
}

void Phase10_Removeshapes::touchesEnded(const std::vector<engine::Touch*>& touches) {
  logTouch("Called touch Ended", "POSX*%3.0f, POSY*%3.0f", touches);
  unschedule(&Phase10_Removeshapes::moveContain);
  restMonkey(kIdleAnimation);
}

void Phase10_Removeshapes::restMonkey(const char* animation) {
  monkey_->setSlotsToSetupPose();
  monkey_->setAnimation(0, animation, true);
}

// The run ------------------------------------------------------------------------------------

void Phase10_Removeshapes::setAllowtouch(float) {
  // This ends both the intro wait and the pause after a step, so a pending call must be
  // unscheduled wherever touches have to stay off.
  stepGate_ = true;
  setTouchEnabled(true);
  enableButtons(true);
}

void Phase10_Removeshapes::setisClick(float) { clickLock_ = false; }

void Phase10_Removeshapes::setMouseClick(float) { holdLock_ = false; }

void Phase10_Removeshapes::moveContain(float) {
  // o is where this step takes the world. lyrX_ changes only near the end, so a step that returns
  // early tries the same offset again.
  const int o = lyrX_;
  if (!firstStepSaid_) {
    firstStepSaid_ = true;
    play(kFirstStepVoice);
  }
  // The first obstacle whose stop is passed without a shot blocks the road. Returning leaves lyrX_
  // unchanged, so that offset must lie inside the window Btnclick checks, or the road could not be
  // opened from here. stopSaid_ keeps the repeating timer from starting the voice at every try.
  for (size_t k = 0; k < kObstacles.size(); ++k) {
    if (o >= kObstacles[k].stopBelow || fired_[k]) continue;
    if (!stopSaid_[k]) {
      stopSaid_[k] = true;
      play(k == 0 ? kFirstStopVoice : kStopVoice);
    }
    return;
  }
  if (o < kRoadEnd) return;

  // The steps alone bring the monkey to 128 + 6000 = 6128 at most, so it takes the goal roll to
  // reach 6130 and pass this test.
  if (monkey_->positionX() >= designPoint(kGoalAt.x, 0).x) restMonkey(kJumpAnimation);
  const float x = static_cast<float>(o);
  // World and figures move against each other. With x = -50 the world goes 50 to the left and the
  // monkey to 128 + 50 = 178 inside it, so on screen it stays at 128. The moves must share one
  // duration, or the figures would slide during the step.
  world_->runAction(engine::MoveTo::create(kStepSeconds, designPoint(x, 0)));
  ball_->runAction(engine::MoveTo::create(kStepSeconds, designPoint(kBallAt.x - x, kBallAt.y)));
  sun_->runAction(engine::MoveTo::create(kStepSeconds, designPoint(kSunAt.x - x, kSunAt.y)));
  monkey_->runAction(engine::MoveTo::create(kStepSeconds, designPoint(kMonkeyAt.x - x, kMonkeyAt.y)));
  lyrX_ = o - kStepPoints;
  // The gate holds back new presses only; the timer of the current hold never looks at it. After a
  // single step it reopens in 0.21 seconds, just past the 0.2 second move.
  stepGate_ = false;
  scheduleOnce(&Phase10_Removeshapes::setAllowtouch, kStepGateSeconds);
  engine::log("LyrX=%d", lyrX_);
  engine::log("BGlayer.X=%3.0f, BGlayer.Y=%3.0f", static_cast<double>(world_->positionX()),
              static_cast<double>(world_->positionY()));
}

// Shots --------------------------------------------------------------------------------------

void Phase10_Removeshapes::Btnclick(engine::MenuItem* item) {
  engine::log("LyrX=%d", lyrX_);
  const ShapeButtonRow* button = item ? buttonOfTag(item->tag()) : nullptr;
  const ObstacleRow* road = button ? obstacleOfKind(button->shotKind) : nullptr;
  if (road && lyrX_ >= road->windowLow && lyrX_ <= road->windowHigh && !fired_[road->shotKind - 1]) {
    play(kTapSound);
    // Marked at the shot, not at the hit, so a running hold may pass the obstacle while the bullet
    // is still flying. The slot is shot kind - 1 here but the road index in moveContain, so
    // kObstacles must list kinds 1, 2, 3 and so on in road order.
    fired_[road->shotKind - 1] = true;
    shotKind_ = road->shotKind;
    schedule(&Phase10_Removeshapes::checkIntersect, 0);
    engine::RefPtr<engine::Sprite> bullet = picture(kBulletPicture);
    bullet->setScale(screenFactorX(), screenFactorY());
    bullet->setPosition(designPoint(road->bulletFrom, kBulletY));
    bullet->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kBulletSeconds, designPoint(road->bulletTo, kBulletY)), engine::ScaleTo::create(0, 0)}));
    world_->addChild(bullet, kBulletZ, kBulletTag);
    bullet_ = bullet.get();
    engine::log("%s", road->acceptedLog);
  }
  // Rejected taps lock as well. The lock keeps a new press from starting a run; it does not hold
  // back further button taps.
  clickLock_ = true;
  scheduleOnce(&Phase10_Removeshapes::setisClick, kClickLockSeconds);
}

void Phase10_Removeshapes::checkIntersect(float) {
  const int k = shotKind_ - 1;
  if (k < 0 || k >= static_cast<int>(kObstacles.size()) || !bullet_) return;
  engine::Sprite* target = obstacles_[static_cast<size_t>(k)];
  if (!bullet_->boundingBox().intersectsRect(target->boundingBox())) return;

  const ObstacleRow& road = kObstacles[static_cast<size_t>(k)];
  const float m = screenFactorMean();
  // Scaling to 0 hides the obstacle but keeps the node, so the pointer in obstacles_ stays valid.
  // Stopping the timer next makes the hit count once.
  target->setScale(0);
  unschedule(&Phase10_Removeshapes::checkIntersect);
  if (engine::MenuItemImage* item = button(shotKind_)) {
    const ShapeButtonRow* row = buttonOfTag(item->tag());
    item->setNormalImage(picture(row->afterHit));
    item->setSelectedImage(picture(row->afterHit));
    item->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kPopSeconds, 2 * m), engine::ScaleTo::create(kPopSeconds, m)}));
  }
  engine::RefPtr<engine::ParticleSystem> blast = engine::ParticleSystem::create(kBlastParticles);
  blast->setScale(m);
  blast->setPosition(designPoint(road.obstacleX + kBlastDX, kObstacleY + kBlastDY));
  world_->addChild(blast, kBlastZ);
  bullet_->setOpacity(0);
  play(kBlastSound);
  scheduleOnce(&Phase10_Removeshapes::randomSnd, kPraiseDelay);

  // The last table row ends the run. A pending setAllowtouch has to go, or it would switch touches
  // on again during the goal roll.
  if (shotKind_ == kObstacles.back().shotKind) {
    stepGate_ = false;
    unschedule(&Phase10_Removeshapes::setAllowtouch);
    setTouchEnabled(false);
    monkey_->runAction(engine::MoveTo::create(kGoalRollSeconds, designPoint(kGoalAt.x, kGoalAt.y)));
    // 1.32 seconds lets the 1.3 second roll finish first, so it no longer competes with the
    // position LevelComplete sets.
    scheduleOnce(&Phase10_Removeshapes::LevelComplete, kCompleteDelay);
  }
}

void Phase10_Removeshapes::randomSnd(float) { play(pickVoice(kPraiseVoices)); }

// The end ------------------------------------------------------------------------------------

void Phase10_Removeshapes::LevelComplete(float) {
  unschedule(&Phase10_Removeshapes::setAllowtouch);
  setTouchEnabled(false);
  restMonkey(kJumpAnimation);
  // The closing picture is set outright, whatever the offset was: the monkey at 6130 in a world at
  // -5959 shows at 171 on screen, in design points.
  monkey_->setPosition(designPoint(kEndMonkeyAt.x, kEndMonkeyAt.y));
  world_->setPosition(designPoint(kEndWorldX, 0));
  if (ParticleSetup* layer = celebration()) layer->ResetParticle(true, engine::Point{0, 0}, kDoneParticlesDelay);
  play(kDoneVoice);
  runUnlockStep();
  scheduleOnce(&Phase10_Removeshapes::ViewDone, kEndDelay);
}

void Phase10_Removeshapes::ViewDone(float) { engine::Director::instance().replaceScene(LevelScreen::scene()); }

// Offered, unused ----------------------------------------------------------------------------

void Phase10_Removeshapes::fireBullet(float) {
  const float sx = screenFactorX();
  engine::RefPtr<engine::Sprite> bullet = picture(kBulletPicture);
  bullet->setScale(sx, screenFactorY());
  bullet->setPosition(ball_->positionX() - kFreeBulletBack * sx, designPoint(0, kBulletY).y);
  bullet->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kFreeBulletSeconds, engine::Point{ball_->positionX() + kFreeBulletAhead * sx,
                                                                designPoint(0, kBulletY).y}),
       engine::ScaleTo::create(0, 0)}));
  world_->addChild(bullet, kBulletZ, kBulletTag);
}

void Phase10_Removeshapes::randomExpretion(float) {
  const bool playful = (engine::Director::instance().random().next() & 1) == 0;
  monkey_->setAnimation(0, playful ? kPlayAnimation : kIdleFaceAnimation, true);
}

void Phase10_Removeshapes::breakblockSnd(float) { play(kBlastSound); }

// State --------------------------------------------------------------------------------------

bool Phase10_Removeshapes::isFired(int shotKind) const {
  // Kinds count from 1 and slots from 0, so kind 6 reads slot 5, while 0 or 7 gives false.
  return shotKind >= 1 && shotKind <= 6 && fired_[static_cast<size_t>(shotKind - 1)];
}

engine::Sprite* Phase10_Removeshapes::obstacle(int k) const {
  return k >= 0 && k < 6 ? obstacles_[static_cast<size_t>(k)] : nullptr;
}

engine::MenuItemImage* Phase10_Removeshapes::button(int shotKind) const {
  return shotKind >= 1 && shotKind <= 6 ? buttons_[static_cast<size_t>(shotKind - 1)] : nullptr;
}

engine::Menu* Phase10_Removeshapes::buttonMenu(int shotKind) const {
  return shotKind >= 1 && shotKind <= 6 ? menus_[static_cast<size_t>(shotKind - 1)] : nullptr;
}
