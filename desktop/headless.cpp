/*
 * Plays a parsed script on the director's clock. ScriptRunner walks the commands in order: input
 * commands hand an event to the engine and raise a waiting flag, while Wait, Tap and Drag also run
 * whole frames through frame(), which lowers the flag and tells the trace. Dump and screenshot
 * commands run no frame, so they show the game as the last frame left it. A file that can't be
 * written is counted and logged, and the count decides the exit code.
 */
#include "headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "ScreenFactors.h"
#include "demoClass.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/base/log.h"
#include "engine/input/input_events.h"
#include "engine/node/scene.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"
#include "scene_dump.h"
#include "trace.h"

namespace {

// The script has one finger.
constexpr int kFinger = 0;

class ScriptRunner {
 public:
  explicit ScriptRunner(TraceWriter* trace) : trace_(trace), director_(engine::Director::instance()) {}

  int run(const Script& script) {
    for (const ScriptCommand& c : script.commands) execute(c);
    // Input in the last command has had no frame yet: a closing Tap, for instance, leaves its lift
    // waiting, and this frame lets the game handle it.
    if (inputWaiting_) frame();
    return failures_ > 0 ? 1 : 0;
  }

 private:
  // Time passes only here, so every command that waits goes through this method. The flag drops
  // after mainLoop(), once the waiting input has had its frame.
  void frame() {
    director_.mainLoop();
    inputWaiting_ = false;
    if (trace_) trace_->afterFrame();
  }

  // Frames for seconds as Director::advance() counts them: whole frames, at least one.
  int framesFor(double seconds) const {
    if (seconds <= 0) return 0;
    // The 1e-6 keeps a quotient that rounding left just under a whole number from losing a frame.
    // At 60 frames a second, 0.5 s gives 30 frames, 0.04 s gives 2 (2.4 cut down) and 0.001 s
    // still gives 1.
    return std::max(1, static_cast<int>(std::floor(seconds / director_.animationInterval() + 1e-6)));
  }

  void runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  std::vector<engine::Point> view(engine::Point design) const {
    return {director_.convertToView(design)};
  }

  void down(engine::Point p) {
    engine::touchesBegin({kFinger}, view(p));
    inputWaiting_ = true;
  }
  void move(engine::Point p) {
    engine::touchesMove({kFinger}, view(p));
    inputWaiting_ = true;
  }
  void up(engine::Point p) {
    engine::touchesEnd({kFinger}, view(p));
    inputWaiting_ = true;
  }

  void execute(const ScriptCommand& c) {
    switch (c.kind) {
      case CommandKind::Wait:
        runFrames(framesFor(c.seconds));
        break;
      case CommandKind::Down:
        down(c.from);
        break;
      case CommandKind::Move:
        move(c.from);
        break;
      case CommandKind::Up:
        up(c.from);
        break;
      case CommandKind::Tap:
        down(c.from);
        // The frame between the two puts press and lift in different frames; the lift then waits
        // for the next command that runs one.
        frame();
        up(c.from);
        break;
      case CommandKind::Drag: {
        down(c.from);
        // Wait may run 0 frames, but a drag needs at least one step, as n divides below.
        const int n = std::max(1, framesFor(c.seconds));
        for (int i = 1; i <= n; ++i) {
          frame();
          // With n = 4, k is 0.25, 0.5, 0.75 and 1, so the last move lands on c.to. No frame
          // follows that move here, so it shares the next frame with the lift.
          const float k = static_cast<float>(i) / static_cast<float>(n);
          move(c.from + (c.to - c.from) * k);
        }
        up(c.to);
        break;
      }
      case CommandKind::Back:
        engine::backKey();
        inputWaiting_ = true;
        break;
      case CommandKind::Background:
        engine::enterBackground();
        inputWaiting_ = true;
        break;
      case CommandKind::Foreground:
        engine::enterForeground();
        inputWaiting_ = true;
        break;
      // The natives run at once, as the Java part's thread would call them.
      case CommandKind::JavaScaleMyView:
        // These three calls don't raise inputWaiting_, so a script ending with one gets no extra
        // frame for it.
        receiveViewScaleRequest(c.text);
        break;
      case CommandKind::JavaAdAvailable:
        onAdColonyAdAvailable();
        break;
      case CommandKind::JavaVideoShown:
        onAdColonyVideoShown();
        break;
      case CommandKind::Dump:
        dump(c);
        break;
      case CommandKind::Screenshot:
        screenshot(c);
        break;
    }
  }

  void dump(const ScriptCommand& c) {
    // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
    // would throw on it.
    const std::string text = dumpRunningScene().dump(2, ' ', false,
                                                     nlohmann::ordered_json::error_handler_t::replace);
    if (!director_.fileSystem().writeFileAtomically(c.text, text + "\n")) fail(c, "cannot write the dump");
  }

  void screenshot(const ScriptCommand& c) {
    // Made at the first screenshot, at the frame size of that moment, and kept for later ones.
    // After a failed attempt it stays null, so the next screenshot tries again.
    if (!offscreen_) {
      const engine::Size size = director_.frameSize();
      offscreen_ = engine::SdlRenderer::createOffscreen(static_cast<int>(size.width),
                                                        static_cast<int>(size.height));
      if (!offscreen_) {
        fail(c, "cannot draw offscreen");
        return;
      }
    }
    // The director's own choice of what a frame shows, drawn once more into memory.
    engine::Renderer& r = *offscreen_;
    r.beginFrame();
    // At progress 0.3 the outgoing scene is drawn, from 0.5 on the running one. Without an
    // outgoing scene the progress isn't asked for.
    engine::Scene* out = director_.fadingOutScene();
    if (out && director_.transitionProgress() < 0.5f)
      out->visit(r, engine::AffineTransform::identity());
    else if (engine::Scene* in = director_.runningScene())
      in->visit(r, engine::AffineTransform::identity());
    r.endFrame();
    if (!offscreen_->savePng(c.text)) fail(c, "cannot write the screenshot");
  }

  void fail(const ScriptCommand& c, const char* what) {
    ++failures_;
    engine::log("script line %d: %s \"%s\"", c.line, what, c.text.c_str());
  }

  // Not owned, and null when no trace was asked for.
  TraceWriter* trace_;
  engine::Director& director_;
  std::unique_ptr<engine::SdlRenderer> offscreen_;
  bool inputWaiting_ = false;
  int failures_ = 0;
};

}  // namespace

int runHeadless(const Script& script, TraceWriter* trace) {
  ScriptRunner runner(trace);
  return runner.run(script);
}
