// One physics step of level 1's six shapes (the level's per-frame update: Box2D's step of 80
// velocity and 50 position iterations, then every sprite placed and turned as its body),
// next to raw Box2D stepping a copy of the same world. The shapes are kicked again every
// second, the same kicks in both, so they never fall asleep and every step has the same
// load. Target: the level within 1.1 times raw Box2D.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "GameGlobals.h"
#include "ScreenFactors.h"
#include "action/Phase1_DancingShape.h"
#include "engine/input/input_events.h"
#include "engine/node/scene.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace {

using namespace engine;

constexpr float kStep = 1.0f / 60;
constexpr int kKickEvery = 60;
constexpr Point kSpots[6] = {{250, 220}, {512, 220}, {770, 220}, {250, 540}, {512, 540}, {770, 540}};
const b2Vec2 kKicks[6] = {b2Vec2(9, 4), b2Vec2(-7, 6), b2Vec2(-9, -3), b2Vec2(8, -6), b2Vec2(2, 9), b2Vec2(-6, -8)};

void tap(Point at) {
  Director& d = Director::instance();
  touchesBegin({0}, {d.convertToView(at)});
  d.runFrames(1);
  touchesEnd({0}, {d.convertToView(at)});
  d.runFrames(1);
}

/// Level 1 with its six shapes out, from the asset pack.
Phase1_DancingShape* levelWithSixShapes() {
  Director& d = Director::instance();
  d.reset();
  d.fileSystem().addSearchPath(TOVIMAREL_ASSET_PACK);
  My_ScreenSize = {1024, 768};
  Running_View = 1;
  d.runWithScene(Phase1_DancingShape::scene());
  d.advance(2.1);
  for (Point at : kSpots) {
    tap(at);
    d.advance(1.6);
  }
  auto* level = dynamic_cast<Phase1_DancingShape*>(d.runningScene()->children().front().get());
  return level && level->shapesShown() == 6 ? level : nullptr;
}

void kick(const std::vector<b2Body*>& bodies, int step) {
  if (step % kKickEvery != 0) return;
  for (size_t i = 0; i < bodies.size(); ++i) {
    bodies[i]->SetLinearVelocity(kKicks[i]);
    bodies[i]->SetAngularVelocity(i % 2 ? 3.0f : -3.0f);
    bodies[i]->SetAwake(true);
  }
}

/// A body like source in world, with copies of its fixtures in the same order.
b2Body* copyBody(b2World& world, const b2Body& source) {
  b2BodyDef def;
  def.type = source.GetType();
  def.position = source.GetPosition();
  def.angle = source.GetAngle();
  def.linearVelocity = source.GetLinearVelocity();
  def.angularVelocity = source.GetAngularVelocity();
  def.linearDamping = source.GetLinearDamping();
  def.angularDamping = source.GetAngularDamping();
  def.enabled = source.IsEnabled();
  b2Body* body = world.CreateBody(&def);
  std::vector<const b2Fixture*> fixtures;
  for (const b2Fixture* f = source.GetFixtureList(); f; f = f->GetNext()) fixtures.insert(fixtures.begin(), f);
  for (const b2Fixture* f : fixtures) {
    b2FixtureDef fd;
    fd.shape = f->GetShape();
    fd.density = f->GetDensity();
    fd.friction = f->GetFriction();
    fd.restitution = f->GetRestitution();
    fd.filter = f->GetFilterData();
    body->CreateFixture(&fd);
  }
  return body;
}

void BM_Level1PhysicsStep(benchmark::State& state) {
  Phase1_DancingShape* level = levelWithSixShapes();
  if (!level) {
    state.SkipWithError("the six shapes did not come out");
    return;
  }
  std::vector<b2Body*> bodies;
  for (int i = 0; i < 6; ++i) bodies.push_back(level->shapeBody(i));
  int step = 0;
  for (auto _ : state) {
    kick(bodies, step++);
    level->update(kStep);
  }
  Director::instance().reset();
}
BENCHMARK(BM_Level1PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DStepOfTheSameBodies(benchmark::State& state) {
  Phase1_DancingShape* level = levelWithSixShapes();
  if (!level) {
    state.SkipWithError("the six shapes did not come out");
    return;
  }
  b2World world(b2Vec2(0, 0));
  world.SetAllowSleeping(true);
  world.SetContinuousPhysics(true);
  copyBody(world, *level->groundBody());
  std::vector<b2Body*> bodies;
  for (int i = 0; i < 6; ++i) bodies.push_back(copyBody(world, *level->shapeBody(i)));
  Director::instance().reset();
  int step = 0;
  for (auto _ : state) {
    kick(bodies, step++);
    world.Step(kStep, Phase1_DancingShape::kVelocityIterations, Phase1_DancingShape::kPositionIterations);
  }
}
BENCHMARK(BM_RawBox2DStepOfTheSameBodies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
