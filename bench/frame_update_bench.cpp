// One headless frame (events, timers, actions, release pool; no drawing) of a scene of 500
// sprites, each running an eased sequence and an endless rotation. The eased sequence is
// repeated so every measured frame has the same load. Target: under 100 microseconds.

#include <benchmark/benchmark.h>

#include "engine/actions/actions.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"
#include "engine/time/scheduler.h"

namespace {

using namespace engine;

constexpr int kSprites = 500;

void buildScene(Director& d) {
  d.textureCache().registerImage("bench_sprite.png", {64, 64});
  auto scene = Scene::create();
  d.runWithScene(scene);
  for (int i = 0; i < kSprites; ++i) {
    auto sprite = Sprite::create("bench_sprite.png");
    sprite->setPosition(static_cast<float>(40 + (i % 25) * 38), static_cast<float>(40 + (i / 25) * 34));
    scene->addChild(sprite);
    // A leading delay spreads the part switches over different frames.
    auto pulse = Sequence::create({DelayTime::create(0.01f * static_cast<float>(i % 37)),
                                   ScaleTo::create(0.4f, 1.2f, 0.9f), MoveBy::create(0.6f, {20, 0}),
                                   ScaleTo::create(0.4f, 1.0f), MoveBy::create(0.6f, {-20, 0})});
    sprite->runAction(RepeatForever::create(EaseInOut::create(pulse, 2)));
    sprite->runAction(RepeatForever::create(RotateBy::create(2, 360)));
  }
}

void BM_FrameUpdate500Sprites(benchmark::State& state) {
  Director& d = Director::instance();
  d.reset();
  buildScene(d);
  d.runFrames(1);
  for (auto _ : state) d.mainLoop();
  state.counters["actions"] = static_cast<double>(2 * kSprites);
  d.reset();
}
BENCHMARK(BM_FrameUpdate500Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
