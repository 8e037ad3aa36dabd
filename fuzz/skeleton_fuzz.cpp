// The skeleton reader on any JSON, then every animation it holds played for a second on a
// track of its own, and the pictures it would draw.

#include <string>

#include "engine/node/layer.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/services/file_system.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"
#include "fuzz_support.h"

namespace {

// One page with a region of each name the seeds use, so attachments find pictures.
constexpr const char* kAtlas =
    "fuzz.png\nsize: 64,64\nbody\n  xy: 0, 0\n  size: 32, 16\n  orig: 40, 20\n  offset: 4, 2\n"
    "eyes\n  rotate: true\n  xy: 32, 0\n  size: 8, 4\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  engine::Director& director = engine::Director::instance();
  director.reset();
  director.fileSystem().addMemoryFile("fuzz.json", fuzz::text(data, size));
  director.fileSystem().addMemoryFile("fuzz.atlas", kAtlas);
  director.textureCache().registerImage("fuzz.png", {64, 64});
  auto scene = engine::Scene::create();
  director.runWithScene(scene);
  auto skeleton = engine::SkeletonAnimation::create("fuzz.json", "fuzz.atlas");
  scene->addChild(skeleton);
  int track = 0;
  for (const std::string& name : skeleton->animationNames()) {
    skeleton->setAnimation(track, name, track % 2 == 0);
    skeleton->addAnimation(track, name, false, 0.25f);
    track = (track + 1) % engine::SkeletonAnimation::kMaxTracks;
  }
  director.runFrames(60);
  (void)skeleton->attachmentQuads();
  skeleton->setToSetupPose();
  (void)skeleton->attachmentQuads();
  director.reset();
  return 0;
}
