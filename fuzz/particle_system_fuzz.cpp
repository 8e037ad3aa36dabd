// The particle loader on any property list (embedded pictures included), then two seconds
// of the simulation it sets up.

#include "engine/node/layer.h"
#include "engine/node/particle_system.h"
#include "engine/node/scene.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  engine::Director& director = engine::Director::instance();
  // A fresh engine each time, so nothing one input leaves behind (cached pictures, lines
  // logged once) changes how the next one runs.
  director.reset();
  director.random().seed(1);
  director.fileSystem().addMemoryFile("fuzz.plist", fuzz::text(data, size));
  auto scene = engine::Scene::create();
  auto layer = engine::Layer::create();
  scene->addChild(layer);
  director.runWithScene(scene);
  auto system = engine::ParticleSystem::create("fuzz.plist");
  layer->addChild(system);
  system->resetSystem();
  director.runFrames(120);
  for (const auto& particle : system->particles()) (void)system->particlePositionInNode(particle);
  director.reset();
  return 0;
}
