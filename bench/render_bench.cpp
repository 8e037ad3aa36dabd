// Drawing one 1024 x 768 frame offscreen with the software renderer: an opaque background,
// 36 sprites of 128 x 128 with alpha and two labels. "upright": every sprite drawn as it is;
// "mixed": one in six each turned, mirrored, faded and scaled, which SDL's software renderer
// would draw through a temporary turned copy or its generic blitter, and the offscreen
// renderer blends itself. Target: under 4 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/label.h"
#include "engine/node/render_texture.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace {

using namespace engine;

Image picture(int w, int h, bool round) {
  Image image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      const bool inside = !round || dx * dx + dy * dy < 0.25f;
      image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(x * 255 / w),
                                           static_cast<std::uint8_t>(y * 255 / h),
                                           static_cast<std::uint8_t>(inside ? 200 : 0),
                                           static_cast<std::uint8_t>(inside ? 255 : 0)});
    }
  return image;
}

void buildScene(Director& d, bool mixed) {
  FileSystem& files = d.fileSystem();
  files.addMemoryFile("bench_background.png", encodePng(picture(1024, 768, false)));
  files.addMemoryFile("bench_shape.png", encodePng(picture(128, 128, true)));
  auto scene = Scene::create();
  auto background = Sprite::create("bench_background.png");
  background->setPosition(512, 384);
  scene->addChild(background);
  for (int i = 0; i < 36; ++i) {
    auto shape = Sprite::create("bench_shape.png");
    shape->setPosition(static_cast<float>(80 + (i % 9) * 110),
                       static_cast<float>(100 + (i / 9) * 160));
    const int pose = mixed ? i % 6 : 0;
    if (pose == 1) shape->setRotation(static_cast<float>(15 * i));
    if (pose == 2) shape->setFlipX(true);
    if (pose == 3) shape->setOpacity(160);
    if (pose == 4) shape->setScale(0.8f);
    scene->addChild(shape);
  }
  auto title = Label::create("Shapes", "DejaVuSans", 48);
  title->setPosition(512, 720);
  scene->addChild(title);
  auto counter = Label::create("12", "DejaVuSans", 32);
  counter->setPosition(950, 40);
  scene->addChild(counter);
  d.runWithScene(scene);
}

void BM_DrawFrame1024x768Offscreen(benchmark::State& state) {
  Director& d = Director::instance();
  d.reset();
  d.setFonts(makeSdlFonts());
  auto renderer = SdlRenderer::createOffscreen(1024, 768);
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  buildScene(d, state.range(0) != 0);
  d.setRenderer(renderer.get());
  d.runFrames(1);  // decodes the pictures and renders the text once
  for (auto _ : state) d.mainLoop();
  d.setRenderer(nullptr);
  d.reset();
}
BENCHMARK(BM_DrawFrame1024x768Offscreen)
    ->ArgName("mixed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
