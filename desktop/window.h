#pragma once
// The game's window: 1024 x 768 at first, resizable, the design stretched to fit. Mouse
// and touch are touches, Escape, Backspace and the Android back key are the back key,
// losing and regaining focus are background and foreground.
//
// Frames are drawn through OpenGL ES 2 (the game library's renderer on a device) where the
// machine offers a GL ES context for the window, else by SDL's renderer; asking SDL for its
// software renderer (SDL_RENDER_DRIVER=software) also keeps GL ES out.

#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/base/geometry.h"
#include "engine/node/renderer.h"

class TraceWriter;

class GameWindow {
 public:
  /// The window's size when it opens, in screen points.
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  /// Starts SDL's video, opens the window and its renderer; null with a message in error
  /// when it cannot. Main thread.
  static std::unique_ptr<GameWindow> open(std::string& error);
  /// Closes the window and stops SDL's video. Detach the renderer from the director first.
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// The size of the drawing surface in pixels (larger than the window on a HiDPI screen).
  engine::Size drawableSize() const;
  /// The SDL window; owned by this object.
  SDL_Window* sdlWindow() const { return window_; }
  /// The renderer drawing into the window; owned by it.
  engine::Renderer& renderer();
  /// True when frames are drawn through OpenGL ES.
  bool drawsWithGles() const { return gles_ != nullptr; }
  /// Shows a modal message box over the window. Main thread.
  void showMessageBox(const std::string& title, const std::string& text);

  /// Handles the window's pending events: input and lifecycle go to the engine's queue
  /// (taken by the next frame), a resize sets the director's frame size at once. False once
  /// the window was asked to close.
  bool pollEvents();
  /// Runs a frame every animation interval of the director until the window is closed;
  /// trace (may be null) hears about every frame.
  void run(TraceWriter* trace);

 private:
  GameWindow(SDL_Window* window, SDL_GLContext context,
             std::unique_ptr<engine::GlesRenderer> gles,
             std::unique_ptr<engine::SdlRenderer> renderer);

  void handle(const SDL_Event& event);
  void handleWindowEvent(const SDL_WindowEvent& event);
  // A location in window points to view pixels.
  engine::Point toView(float x, float y) const;
  int fingerId(SDL_FingerID finger);
  void cancelTouches();

  SDL_Window* window_;
  SDL_GLContext context_ = nullptr;  // with gles_
  std::unique_ptr<engine::GlesRenderer> gles_;
  std::unique_ptr<engine::SdlRenderer> renderer_;
  bool mouseDown_ = false;
  engine::Point mouseAt_;
  std::map<SDL_FingerID, std::pair<int, engine::Point>> fingers_;  // engine id, last view point
  bool inBackground_ = false;
  bool quit_ = false;
};
