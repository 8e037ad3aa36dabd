/*
 * Shows particle effects in two steps: ResetParticle stores what to show and arms a timer, and
 * ResetTimer reads those fields only when it fires, so the values current at that moment decide.
 * Touches take a separate path that just records a point.
 */
#include "ParticleSetup.h"

#include "SceneOf.h"
#include "ScreenFactors.h"
#include "engine/base/log.h"
#include "engine/node/particle_system.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

engine::RefPtr<ParticleSetup> ParticleSetup::create() { return engine::createNode<ParticleSetup>(); }

engine::RefPtr<engine::Scene> ParticleSetup::scene() { return sceneOf<ParticleSetup>("ParticleSetup"); }

bool ParticleSetup::init() {
  if (!engine::Layer::init()) return false;
  setTouchMode(engine::TouchMode::AllAtOnce);
  setTouchEnabled(true);
  return true;
}

void ParticleSetup::ResetParticle(bool fullScreen, engine::Point at, float delay) {
  mode_ = fullScreen ? 1 : 0;
  burstPoint_ = at;
  // Negated on purpose: a comparison with NaN is false, so NaN enters this branch too, which a
  // plain delay < 0 would let through.
  if (!(delay >= 0)) {
    engine::log("ParticleSetup: delay %f taken as 0", static_cast<double>(delay));
    delay = 0;
  }
  scheduleOnce(&ParticleSetup::ResetTimer, delay);
}

void ParticleSetup::ResetTimer(float dt) {
  (void)dt;
  const bool done = mode_ != 0;
  engine::Director::instance().audio().playEffect(done ? kDoneSound : kStarSound, false);
  engine::RefPtr<engine::ParticleSystem> system =
      engine::ParticleSystem::create(done ? kDoneParticles : kStarParticles);
  system->setScale(screenFactorX(), screenFactorY());
  // Only the fixed centre needs scaling, for example to (1024, 768) on a 2048 x 1536 screen;
  // burstPoint_ is already in layer space.
  system->setPosition(done ? designPoint(512, 384) : burstPoint_);
  addChild(system, done ? kDoneZ : kStarZ);
}

void ParticleSetup::CallConclusion() {}

void ParticleSetup::keepTouch(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  touchPoint_ = convertToNodeSpace(touches.front()->location());
}

void ParticleSetup::touchesBegan(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }

void ParticleSetup::touchesMoved(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }

void ParticleSetup::touchesEnded(const std::vector<engine::Touch*>& touches) { keepTouch(touches); }
