/*
 * Opens the game's window, feeds its input to the engine and paces the frames. open() tries OpenGL
 * ES 2 first and falls back to SDL's renderer, so a window holds either gles_ or renderer_. run()
 * then repeats one cycle: poll events, step the director, show the picture, let the trace look,
 * wait. Touch points are scaled to drawable pixels before the engine gets them. mouseDown_ and
 * fingers_ record which touches are open, so that moves and ends without a begin are dropped and
 * losing the focus can cancel the rest.
 */
#include "window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/backend/gles/gles_resources.h"
#include "engine/base/log.h"
#include "engine/input/input_events.h"
#include "engine/time/director.h"
#include "trace.h"

namespace {

// The mouse is finger 0; real fingers get 1, 2, ...
constexpr int kMouseFinger = 0;

// With high DPI allowed, the drawable can have more pixels than the window has units; toView()
// makes up for that.
constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

SDL_Window* createWindow(Uint32 extraFlags) {
  return SDL_CreateWindow("Tovimarel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          GameWindow::kWidth, GameWindow::kHeight, kWindowFlags | extraFlags);
}

bool softwareAsked() {
  // SDL also reads this hint from the SDL_RENDER_DRIVER environment variable; it is null when
  // neither is set.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver && std::strcmp(driver, "software") == 0;
}

// A window with a current GL ES 2 context and a renderer drawing into it; false (window,
// context and renderer null) when the machine offers none.
bool openForGles(SDL_Window*& window, SDL_GLContext& context,
                 std::unique_ptr<engine::GlesRenderer>& renderer) {
  window = nullptr;
  context = nullptr;
  if (softwareAsked()) return false;
  // The attributes have to be set before the window is created, because SDL picks the window's
  // pixel format by them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  window = createWindow(SDL_WINDOW_OPENGL);
  if (window) context = SDL_GL_CreateContext(window);
  if (context) {
    // Waits for the display's refresh on a swap. Like the renderer below, it needs the context
    // that SDL_GL_CreateContext has just made current.
    SDL_GL_SetSwapInterval(1);
    renderer = engine::GlesRenderer::createForScreen();
  }
  // A renderer exists only if window and context did too, so this one test covers all three steps.
  if (renderer) return true;
  engine::log("runner: no OpenGL ES 2 for the window (%s); drawing with SDL's renderer",
              SDL_GetError());
  // Undone in reverse order, with the attributes reset, so the fallback window starts from SDL's
  // defaults.
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_GL_ResetAttributes();
  window = nullptr;
  context = nullptr;
  return false;
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL's video: ") + SDL_GetError();
    return nullptr;
  }
  // Pictures are stretched to the window: smooth them.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<engine::GlesRenderer> gles;
  if (openForGles(window, context, gles)) {
    engine::log("runner: drawing through OpenGL ES (%s)",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return std::unique_ptr<GameWindow>(new GameWindow(window, context, std::move(gles), nullptr));
  }
  // A new window, since openForGles() destroyed the one it tried; this one is made without the
  // OpenGL flag.
  window = createWindow(0);
  if (!window) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    // From here on a failure must give back what was already taken, the window first and then the
    // subsystems.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createForWindow(window);
  if (!renderer) {
    error = "cannot draw into the window";
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  return std::unique_ptr<GameWindow>(new GameWindow(window, nullptr, nullptr, std::move(renderer)));
}

GameWindow::GameWindow(SDL_Window* window, SDL_GLContext context,
                       std::unique_ptr<engine::GlesRenderer> gles,
                       std::unique_ptr<engine::SdlRenderer> renderer)
    : window_(window), context_(context), gles_(std::move(gles)), renderer_(std::move(renderer)) {}

GameWindow::~GameWindow() {
  // Torn down against the order of creation: renderers, then the context they draw through, then
  // the window, then SDL's subsystems.
  renderer_.reset();
  gles_.reset();
  if (context_) {
    // The game's GL objects go with the context they were made in.
    engine::GlesResources::instance().release();
    SDL_GL_DeleteContext(context_);
  }
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

engine::Size GameWindow::drawableSize() const {
  int w = 0, h = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_GetWindowSizeInPixels(window_, &w, &h);
#else
  SDL_GetWindowSize(window_, &w, &h);
#endif
  // At least 1 by 1, so a window that reports no size still yields a usable frame size.
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

engine::Renderer& GameWindow::renderer() {
  if (gles_) return *gles_;
  return *renderer_;
}

// Scales window units to drawable pixels: in a window 800 units wide with 1600 pixels, x = 100
// becomes 200. y still counts down from the top edge. A window side of 0 gives a factor of 1
// instead of a division by zero.
engine::Point GameWindow::toView(float x, float y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const engine::Size pixels = drawableSize();
  const float kx = w > 0 ? pixels.width / static_cast<float>(w) : 1;
  const float ky = h > 0 ? pixels.height / static_cast<float>(h) : 1;
  return {x * kx, y * ky};
}

void GameWindow::showMessageBox(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_);
}

// Gives a known finger its number, and a new one the lowest free number above the mouse's. It
// stores nothing; handle() enters the finger in fingers_.
int GameWindow::fingerId(SDL_FingerID finger) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second.first;
  std::set<int> used;
  for (const auto& [key, value] : fingers_) used.insert(value.first);
  // With 1 and 3 in use, a new finger gets 2.
  int id = kMouseFinger + 1;
  while (used.count(id)) ++id;
  return id;
}

// Ends the open touches without a release. The cleared state makes handle() ignore the button or
// finger coming up later.
void GameWindow::cancelTouches() {
  if (mouseDown_) engine::touchesCancel({kMouseFinger}, {mouseAt_});
  mouseDown_ = false;
  for (const auto& [finger, value] : fingers_) engine::touchesCancel({value.first}, {value.second});
  fingers_.clear();
}

void GameWindow::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      engine::Director::instance().setFrameSize(drawableSize());
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The flag pairs the calls: a second loss of focus without a return does not send the game
      // to the background twice.
      if (!inBackground_) {
        // Cancelled before the switch, so the game does not go to the background with a touch
        // still open.
        cancelTouches();
        engine::enterBackground();
        inBackground_ = true;
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Only a return: the first focus of a new window is no coming back.
      if (inBackground_) {
        engine::enterForeground();
        inBackground_ = false;
      }
      break;
    default:
      break;
  }
}

void GameWindow::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      // Key repeats are skipped, so holding the key counts as one press.
      if (!event.key.repeat && (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK))
        engine::backKey();
      break;
    }
    // Mouse events SDL makes up from touches are left out: the touches come on their own.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
          !mouseDown_) {
        mouseDown_ = true;
        mouseAt_ = toView(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        engine::touchesBegin({kMouseFinger}, {mouseAt_});
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
        mouseAt_ = toView(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        engine::touchesMove({kMouseFinger}, {mouseAt_});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // A release whose press was cancelled finds mouseDown_ false and is dropped.
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
          mouseDown_) {
        mouseDown_ = false;
        mouseAt_ = toView(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        engine::touchesEnd({kMouseFinger}, {mouseAt_});
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger locations come as fractions of the window.
      const engine::Size pixels = drawableSize();
      const engine::Point at{event.tfinger.x * pixels.width, event.tfinger.y * pixels.height};
      const SDL_FingerID finger = event.tfinger.fingerId;
      // Must be read before the finger is stored below, or a new one would look known.
      const bool known = fingers_.count(finger) > 0;
      const int id = fingerId(finger);
      if (event.type == SDL_FINGERDOWN) {
        // A second down for an open finger is ignored; the first begin stands.
        if (known) break;
        fingers_[finger] = {id, at};
        engine::touchesBegin({id}, {at});
      } else if (!known) {
        break;  // went down before the window had focus
      } else if (event.type == SDL_FINGERMOTION) {
        fingers_[finger].second = at;
        engine::touchesMove({id}, {at});
      } else {
        // id was taken before the erase, so the end still carries the right number, which is then
        // free for the next finger.
        fingers_.erase(finger);
        engine::touchesEnd({id}, {at});
      }
      break;
    }
    default:
      break;
  }
}

bool GameWindow::pollEvents() {
  SDL_Event event;
  while (!quit_ && SDL_PollEvent(&event)) handle(event);
  // False once SDL_QUIT has been seen; events queued behind it are not handled.
  return !quit_;
}

// trace may be null. The times here are ticks of the performance counter, and frequency is the
// number of ticks in a second.
void GameWindow::run(TraceWriter* trace) {
  engine::Director& director = engine::Director::instance();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  double next = static_cast<double>(SDL_GetPerformanceCounter());
  while (pollEvents()) {
    director.mainLoop();
    // Only the GL window is swapped here.
    if (gles_) SDL_GL_SwapWindow(window_);
    if (trace) trace->afterFrame();

    // Read anew for each frame, so a changed interval takes effect at once.
    const double interval = director.animationInterval() * frequency;
    // The deadline moves on from the last deadline, not from now, so small delays do not add up.
    next += interval;
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    // At 60 frames a second this means more than about 67 ms late. With a smaller lag neither
    // branch runs, and the next frames follow without a pause until the deadline is ahead again.
    if (now > next + 4 * interval) {
      next = now;  // fell behind: go on from here rather than rush to catch up
    } else if (next > now) {
      // Ticks become whole milliseconds, cut off: 10.7 ms waits 10. The next deadline does not
      // shift because of it.
      SDL_Delay(static_cast<Uint32>((next - now) * 1000.0 / frequency));
    }
  }
}
