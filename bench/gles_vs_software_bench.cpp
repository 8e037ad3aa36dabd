// The title screen and a round of level 7, drawn from the asset pack at 1024 x 768, by the
// GL ES renderer (in a headless EGL context: llvmpipe on a machine without a GPU) next to
// the software renderer, in one run. Each scene is played up to its frame, then that frame
// is drawn again and again, frozen; a GL frame counts until the GPU has finished it (wall
// time: llvmpipe draws on threads of its own).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "MainScreen.h"
#include "ScreenFactors.h"
#include "engine/backend/egl/headless_egl_context.h"
#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/gles/gles_resources.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/scene.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"
#include "matching/phase7_pictopic.h"

namespace {

using namespace engine;

enum class Kind { Software = 0, Gles = 1 };

std::unique_ptr<HeadlessEglContext>& glContext() {
  static std::unique_ptr<HeadlessEglContext> context;
  return context;
}

void startWithPack() {
  Director& d = Director::instance();
  d.reset();
  d.setFonts(makeSdlFonts());
  d.fileSystem().addSearchPath(TOVIMAREL_ASSET_PACK);
  My_ScreenSize = {1024, 768};
}

// Draws the running scene with renderer for every iteration; finish waits for the output.
template <class R, class Finish>
void drawFrozen(benchmark::State& state, R& renderer, Finish finish) {
  Scene* scene = Director::instance().runningScene();
  renderer.beginFrame();  // decodes the pictures and sets the text once
  scene->visit(renderer, AffineTransform::identity());
  renderer.endFrame();
  finish();
  for (auto _ : state) {
    renderer.beginFrame();
    scene->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
    finish();
  }
}

void drawWith(benchmark::State& state) {
  if (static_cast<Kind>(state.range(0)) == Kind::Software) {
    auto renderer = SdlRenderer::createOffscreen(1024, 768);
    if (!renderer) return state.SkipWithError("no offscreen renderer");
    drawFrozen(state, *renderer, [] {});
    state.SetLabel("software");
    return;
  }
  std::string error;
  if (!glContext()) glContext() = HeadlessEglContext::create(1024, 768, error);
  if (!glContext()) return state.SkipWithError(("no headless GL ES context: " + error).c_str());
  auto renderer = GlesRenderer::createForScreen();
  if (!renderer) return state.SkipWithError("no GL ES renderer");
  drawFrozen(state, *renderer, [] { glFinish(); });
  state.SetLabel("gles " + glContext()->rendererName());
  state.counters["draws"] = renderer->drawCalls();
  GlesResources::instance().release();
}

// The title screen 4 s in, when every animation of the screen runs.
void BM_TitleScreen(benchmark::State& state) {
  startWithPack();
  Director& d = Director::instance();
  d.runWithScene(MainScreen::scene());
  d.advance(4.0);
  drawWith(state);
  d.reset();
}
BENCHMARK(BM_TitleScreen)->ArgName("gles")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Level 7's first round 2.5 s in: the board with its frames, objects and shapes.
void BM_LevelSevenRound(benchmark::State& state) {
  startWithPack();
  Director& d = Director::instance();
  Running_View = 7;
  LevelNo1 = 7;
  d.runWithScene(phase7_pictopic::scene());
  d.advance(2.5);
  drawWith(state);
  d.reset();
}
BENCHMARK(BM_LevelSevenRound)->ArgName("gles")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
