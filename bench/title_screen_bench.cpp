// One frame of the title screen, timers, actions and drawing, at 1024 x 768 offscreen with
// the software renderer. The pictures are stand-ins of the sizes the screen's own have
// (a full-screen background, two large hanging leaves that sway, the title, the sign, the
// play sign, shadows, the bird, sparkles); the monkey has no skeleton file, so it draws as
// a placeholder. Measured after 4 s, when every animation of the screen runs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "MainScreen.h"
#include "ScreenFactors.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/render_texture.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace {

using namespace engine;

Image picture(int w, int h, bool opaque) {
  Image image;
  image.width = w;
  image.height = h;
  image.rgba.reserve(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pictures with alpha are see-through at their borders, as cut-out art is.
      const bool edge = x < w / 8 || x > w - w / 8 || y < h / 8 || y > h - h / 8;
      image.rgba.insert(image.rgba.end(),
                        {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                         90, static_cast<std::uint8_t>(opaque || !edge ? 255 : 0)});
    }
  return image;
}

struct StandIn {
  const char* file;
  int width, height;
  bool opaque;
};

constexpr StandIn kPictures[] = {
    {"ms_background.png", 1024, 768, true}, {"ms_leaf-1.png", 450, 560, false},
    {"ms_leaf-2.png", 450, 560, false},     {"ms_title.png", 640, 260, false},
    {"ms_penal.png", 220, 420, false},      {"ms_multy.png", 110, 110, false},
    {"ms_sound-on.png", 110, 110, false},   {"ms_monkey-shadow.png", 260, 60, false},
    {"ms_play-shadow.png", 300, 60, false}, {"ms_play.png", 300, 220, false},
    {"ms_Bird_01.png", 130, 90, false},     {"ms_Bird_02.png", 130, 90, false},
    {"ms_Bird_03.png", 130, 90, false},     {"ms_particle.png", 64, 64, false},
};

void BM_TitleScreenFrame(benchmark::State& state) {
  Director& d = Director::instance();
  d.reset();
  d.setFonts(makeSdlFonts());
  auto renderer = SdlRenderer::createOffscreen(1024, 768);
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  for (const StandIn& p : kPictures)
    d.fileSystem().addMemoryFile(p.file, encodePng(picture(p.width, p.height, p.opaque)));
  My_ScreenSize = {1024, 768};
  d.runWithScene(MainScreen::scene());
  d.advance(4.0);
  d.setRenderer(renderer.get());
  d.runFrames(1);  // decodes the pictures once
  for (auto _ : state) d.mainLoop();
  d.setRenderer(nullptr);
  d.reset();
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
