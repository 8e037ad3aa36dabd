// The frame table: for every screen of the shell and every level, its busiest frame, played
// by the storm with the asset pack at 1024 x 768: the update (timers, actions, input, the
// switch of scenes) and the draw through the software renderer and through OpenGL ES (in a
// headless EGL context: llvmpipe on a machine without a GPU), in one run. Each screen is
// played by a seeded storm several times over; as the game runs the same frames each time,
// each frame counts with its fastest time, so a frame the system interrupted does not count
// as busy. The frame that builds a screen is shown apart (its update builds the whole scene).
// Targets: update < 50 us, draw < 4 ms.
//
//   build/default/bench/frame_table_bench [--events N] [--repeats R] [--seed S]

#include <GLES2/gl2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LevelTable.h"
#include "engine/backend/egl/headless_egl_context.h"
#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/gles/gles_resources.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "engine/time/director.h"
#include "gesture_generator.h"
#include "screen_probe.h"
#include "storm.h"
#include "storm_game.h"
#include "storm_player.h"

namespace {

using namespace storm;
using Clock = std::chrono::steady_clock;

constexpr double kUpdateTargetUs = 50;
constexpr double kDrawTargetMs = 4;

struct Settings {
  long long events = 300;
  int repeats = 2;
  unsigned seed = 1;
};

// One frame as measured.
struct FrameTimes {
  std::string screen;
  bool built = false;  // the scene changed in this frame
  double updateUs = 0;
  double softwareMs = 0;
  double glesMs = -1;  // -1: not drawn
};

// The worst frames of a screen.
struct Row {
  long long frames = 0;
  long long builds = 0;
  double buildMs = 0;
  double updateUs = 0;
  double softwareMs = 0;
  double glesMs = -1;
};

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The frame as the director would draw it, twice; the second drawing counts: the first
// decodes or uploads what a picture or a text needs on its first showing, which is loading
// rather than drawing.
template <class R, class Finish>
double drawMs(R& renderer, Finish finish) {
  engine::Director& d = engine::Director::instance();
  double ms = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const auto start = Clock::now();
    renderer.beginFrame();
    engine::Scene* out = d.fadingOutScene();
    if (out && d.transitionProgress() < 0.5f)
      out->visit(renderer, engine::AffineTransform::identity());
    else if (engine::Scene* in = d.runningScene())
      in->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();
    finish();
    ms = msSince(start);
  }
  return ms;
}

// Taps the centre of the first drawn node showing picture; false when none does.
bool tapPicture(StormPlayer& player, const std::string& picture) {
  for (const Target& t : tapTargets()) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(t.node);
    if (!sprite || sprite->fileName() != picture) continue;
    const engine::Point at{std::round(t.box.midX()), std::round(t.box.midY())};
    player.play(Event::touch(EventKind::Down, {{0, at}}));
    player.play(Event::wait(1));
    player.play(Event::touch(EventKind::Up, {{0, at}}));
    return true;
  }
  return false;
}

// The shell's screens one by one: the title, its language popup, the chooser and its popup.
void visitShell(StormPlayer& player) {
  player.play(Event::wait(300));
  if (tapPicture(player, "ms_multy.png")) player.play(Event::wait(180));
  player.play(Event::simple(EventKind::Back));
  player.play(Event::wait(10));
  player.play(Event::enter(Storm::builtLevels().front()));
  player.play(Event::simple(EventKind::Back));
  player.play(Event::wait(150));
  if (tapPicture(player, "ms_multy.png")) player.play(Event::wait(180));
  player.play(Event::simple(EventKind::Back));
  player.play(Event::wait(10));
}

// One play of a session: level 0 storms from the launch wherever it goes; a level is entered
// first (those frames are not counted) and stormed without the back key, entered again when
// it ends.
std::vector<FrameTimes> playOnce(int level, const Settings& settings, engine::HeadlessEglContext* gl) {
  std::vector<FrameTimes> frames;
  StormGame game(GameOptions{StormGame::builtAssetPack(), {}, settings.seed, true});
  StormPlayer player(game, PlayerOptions{1e9, 2});
  auto software = engine::SdlRenderer::createOffscreen(1024, 768);
  std::unique_ptr<engine::GlesRenderer> gles = gl ? engine::GlesRenderer::createForScreen() : nullptr;
  engine::Scene* lastScene = nullptr;
  player.setFrameObserver([&](const FrameCost& cost) {
    engine::Scene* scene = engine::Director::instance().runningScene();
    // The launch builds the splash before the first frame.
    const bool built = lastScene && scene != lastScene;
    lastScene = scene;
    // A level's session counts its own frames (its builds too), the shell's every other one.
    const Screen screen = currentScreen();
    if ((level > 0) != (screen.kind == ScreenKind::Level && screen.level == level)) return;
    if (level == 0 && screen.kind == ScreenKind::Level) return;
    FrameTimes t;
    t.screen = screen.name();
    t.built = built;
    t.updateUs = cost.cpuMs * 1000;
    if (software) t.softwareMs = drawMs(*software, [] {});
    if (gles) t.glesMs = drawMs(*gles, [] { glFinish(); });
    frames.push_back(std::move(t));
  });
  if (!game.launch()) return frames;
  GestureGenerator gestures(settings.seed * 7919u + static_cast<unsigned>(level));
  if (level > 0)
    player.play(Event::enter(level));
  else
    visitShell(player);
  const long long end = player.inputs() + settings.events;
  while (player.inputs() < end && !player.failed()) {
    const Screen screen = currentScreen();
    if (level > 0 && !(screen.kind == ScreenKind::Level && screen.level == level)) {
      player.play(Event::enter(level));
      continue;
    }
    for (const Event& e : gestures.next(screen, tapTargets()))
      if (e.kind != EventKind::Back || level == 0) player.play(e);
  }
  player.setFrameObserver({});
  if (gl) engine::GlesResources::instance().release();
  return frames;
}

void fold(std::map<std::string, Row>& rows, const std::vector<std::vector<FrameTimes>>& plays) {
  const size_t n = plays.front().size();
  for (const auto& play : plays)
    if (play.size() != n) {
      std::fprintf(stderr, "frame_table: the plays of a session differ in length; the first is used\n");
      break;
    }
  for (size_t i = 0; i < n; ++i) {
    FrameTimes best = plays.front()[i];
    for (const auto& play : plays) {
      if (play.size() != n || play[i].screen != best.screen) continue;
      best.updateUs = std::min(best.updateUs, play[i].updateUs);
      best.softwareMs = std::min(best.softwareMs, play[i].softwareMs);
      if (best.glesMs >= 0) best.glesMs = std::min(best.glesMs, play[i].glesMs);
    }
    Row& row = rows[best.screen];
    ++row.frames;
    if (best.built) {
      ++row.builds;
      row.buildMs = std::max(row.buildMs, best.updateUs / 1000);
    }
    else
      row.updateUs = std::max(row.updateUs, best.updateUs);
    row.softwareMs = std::max(row.softwareMs, best.softwareMs);
    row.glesMs = std::max(row.glesMs, best.glesMs);
  }
}

const char* mark(bool over) { return over ? " !" : "  "; }

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const long long value = std::atoll(argv[i + 1]);
    if (option == "--events" && value > 0) settings.events = value;
    else if (option == "--repeats" && value > 0) settings.repeats = static_cast<int>(value);
    else if (option == "--seed" && value >= 0) settings.seed = static_cast<unsigned>(value);
    else {
      std::fprintf(stderr, "usage: frame_table_bench [--events N] [--repeats R] [--seed S]\n");
      return 2;
    }
  }
  // The game prints its analytics answers on standard output; the table gets it alone.
  std::FILE* table = fdopen(dup(STDOUT_FILENO), "w");
  if (!table || !std::freopen("/dev/null", "w", stdout)) return 1;
  if (StormGame::builtAssetPack().empty()) {
    std::fprintf(stderr, "frame_table: no asset pack in this build\n");
    return 1;
  }
  std::string glError;
  std::unique_ptr<engine::HeadlessEglContext> gl = engine::HeadlessEglContext::create(1024, 768, glError);
  if (!gl) std::fprintf(stderr, "frame_table: no GL ES column: %s\n", glError.c_str());

  const auto start = Clock::now();
  std::map<std::string, Row> rows;
  std::vector<int> sessions{0};
  for (const int level : Storm::builtLevels()) sessions.push_back(level);
  for (const int level : sessions) {
    std::vector<std::vector<FrameTimes>> plays;
    for (int r = 0; r < settings.repeats; ++r) plays.push_back(playOnce(level, settings, gl.get()));
    if (!plays.front().empty()) fold(rows, plays);
    std::fprintf(stderr, "frame_table: %s played (%.0f s)\n", level ? ("level " + std::to_string(level)).c_str() : "the shell",
                 msSince(start) / 1000);
  }

  std::fprintf(table, "Busiest frames at 1024 x 768 with the asset pack, %lld storm events a screen, fastest of %d plays\n",
              settings.events, settings.repeats);
  std::fprintf(table, "GL ES: %s\n", gl ? gl->rendererName().c_str() : ("none (" + glError + ")").c_str());
  std::fprintf(table, "%-15s %8s %10s %12s %15s %12s\n", "screen", "frames", "build ms", "update us", "software ms",
              "GL ES ms");
  std::vector<std::string> order{"splash", "title", "title+popup", "chooser", "chooser+popup"};
  for (int level = 1; level <= kLevelCount; ++level) order.push_back("level " + std::to_string(level));
  for (const auto& [name, row] : rows)
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
  for (const std::string& name : order) {
    const auto it = rows.find(name);
    if (it == rows.end()) {
      std::fprintf(table, "%-15s %8s\n", name.c_str(), "-");
      continue;
    }
    const Row& r = it->second;
    char gles[32] = "n/a";
    if (r.glesMs >= 0) std::snprintf(gles, sizeof gles, "%.2f%s", r.glesMs, mark(r.glesMs > kDrawTargetMs));
    char software[32];
    std::snprintf(software, sizeof software, "%.2f%s", r.softwareMs, mark(r.softwareMs > kDrawTargetMs));
    char update[32];
    std::snprintf(update, sizeof update, "%.1f%s", r.updateUs, mark(r.updateUs > kUpdateTargetUs));
    char build[32] = "-";
    if (r.builds > 0) std::snprintf(build, sizeof build, "%.2f", r.buildMs);
    std::fprintf(table, "%-15s %8lld %10s %12s %15s %12s\n", name.c_str(), r.frames, build, update, software, gles);
  }
  std::fprintf(table, "targets: update < %.0f us, draw < %.0f ms; ! marks a figure over its target (%.0f s)\n",
              kUpdateTargetUs, kDrawTargetMs, msSince(start) / 1000);
  std::fclose(table);
  return 0;
}
