#pragma once
// The director: runs scenes frame by frame and owns the engine's services.
//
// One frame, in this order:
//   1. queued input and lifecycle events;
//   2. finished HTTP responses;
//   3. the scheduler: per-frame update hooks, then timers, then actions;
//   4. the switch to the next scene, if one was asked for (the replaced scene lives until
//      here, so a handler may replace its own scene);
//   5. drawing (skipped when no renderer is attached, as headless);
//   6. releasing what the frame let go.
// Time is virtual: each frame advances the clock by exactly the animation interval.
// Everything here runs on the main thread, except postEvent().

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class TouchDispatcher;
class KeypadDispatcher;
class Application;
class Renderer;
class FileSystem;
class TextureCache;
class Settings;
class AudioEngine;
class HttpClient;
class JavaBridge;
class Device;
class FontService;

class Director {
 public:
  /// The one director of the process.
  static Director& instance();

  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // Scenes -------------------------------------------------------------------------------

  /// Makes scene the running scene at once (the first scene of the game).
  void runWithScene(RefPtr<Scene> scene);
  /// Asks for scene to replace the running one at the end of this frame; with fadeSeconds
  /// > 0 the switch goes through a fade to black and back of that length. The old scene
  /// keeps running until the switch (and, with a fade, until the fade ends).
  void replaceScene(RefPtr<Scene> scene, float fadeSeconds = 0);
  /// The scene shown now: while a fade runs this is the incoming scene.
  Scene* runningScene() const;
  /// The outgoing scene while a fade runs, else null.
  Scene* fadingOutScene() const;
  /// True while a fade between two scenes runs.
  bool isInTransition() const;
  /// Progress of the running fade 0..1 (0 when none runs).
  float transitionProgress() const;
  /// The scene asked for but not switched to yet, else null.
  Scene* nextScene() const { return next_.get(); }

  // Frames and time ----------------------------------------------------------------------

  /// Runs one frame (a no-op for the scheduler while animation is stopped: only
  /// queued events are handled).
  void mainLoop();
  /// Runs as many whole frames as fit into seconds (at least one when seconds > 0).
  void advance(double seconds);
  /// Runs n frames.
  void runFrames(int n);

  void setAnimationInterval(double seconds);
  double animationInterval() const { return interval_; }
  /// Stops frames: no timers, actions or drawing until startAnimation().
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return animating_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool displayStats() const { return displayStats_; }

  /// Virtual seconds since the director started (advances only with frames).
  double time() const { return time_; }
  /// Frames run so far.
  std::uint64_t frameCount() const { return frames_; }
  /// Seconds since the epoch, following the virtual clock from startWallTime.
  double timeOfDay() const { return startWallTime_ + time_; }
  /// Sets the wall time the virtual clock starts from (the runner uses the real clock).
  void setStartWallTime(double secondsSinceEpoch) { startWallTime_ = secondsSinceEpoch; }

  // Resolution ---------------------------------------------------------------------------

  /// The size of the drawing surface in pixels.
  void setFrameSize(Size pixels) { frameSize_ = pixels; hasView_ = true; }
  Size frameSize() const { return frameSize_; }
  /// True once a frame size was set (a GL view exists).
  bool hasView() const { return hasView_; }
  /// Design resolution with the exact-fit policy: the design is stretched to the frame.
  void setDesignResolution(Size points) { design_ = points; }
  /// The visible area in points (the design resolution).
  Size winSize() const { return design_; }
  /// Converts a view location (pixels, y down) to design points (y up).
  Point convertToGL(Point view) const;
  /// Converts design points (y up) to a view location (pixels, y down).
  Point convertToView(Point gl) const;
  void setProjection2D(bool on) { projection2D_ = on; }

  // Events -------------------------------------------------------------------------------

  /// Queues work for the start of the next frame. Safe from any thread.
  void postEvent(std::function<void()> event);
  /// Keeps ref alive until the end of the current frame.
  void releaseAtFrameEnd(RefPtr<Ref> ref);

  // Services -----------------------------------------------------------------------------

  Scheduler& scheduler() { return *scheduler_; }
  ActionManager& actionManager() { return *actionManager_; }
  TouchDispatcher& touchDispatcher() { return *touchDispatcher_; }
  KeypadDispatcher& keypadDispatcher() { return *keypadDispatcher_; }
  Random& random() { return random_; }
  FileSystem& fileSystem() { return *fileSystem_; }
  TextureCache& textureCache() { return *textureCache_; }
  Settings& settings() { return *settings_; }
  AudioEngine& audio() { return *audio_; }
  HttpClient& http() { return *http_; }
  JavaBridge& javaBridge() { return *bridge_; }
  Device& device() { return *device_; }
  FontService& fonts() { return *fonts_; }

  /// Replaces a backend; the director owns it from now on.
  void setAudio(std::unique_ptr<AudioEngine> audio);
  void setJavaBridge(std::unique_ptr<JavaBridge> bridge);
  /// The new font service keeps the old one's text language.
  void setFonts(std::unique_ptr<FontService> fonts);
  /// Attaches the renderer that draws each frame (not owned; null to draw nothing).
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* renderer() const { return renderer_; }

  /// The application delegate (not owned), told about background and foreground.
  void setApplication(Application* app) { application_ = app; }
  Application* application() const { return application_; }

  /// Ends every scene and drops all timers, actions, touches and queued events, then
  /// builds fresh services: the state of a new process (tests use it between cases).
  void reset();

 private:
  Director();
  ~Director();

  void processEvents();
  void switchScene();
  void finishTransition();
  void createServices();
  void destroyScenes();

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<TouchDispatcher> touchDispatcher_;
  std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
  std::unique_ptr<FileSystem> fileSystem_;
  std::unique_ptr<TextureCache> textureCache_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<AudioEngine> audio_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<JavaBridge> bridge_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<FontService> fonts_;
  Random random_;
  Renderer* renderer_ = nullptr;
  Application* application_ = nullptr;

  RefPtr<Scene> running_;
  RefPtr<Scene> next_;
  float nextFade_ = 0;
  RefPtr<Scene> fadingOut_;  // outgoing scene while a fade runs
  float fadeDuration_ = 0;
  double fadeElapsed_ = 0;

  double interval_ = 1.0 / 60.0;
  double time_ = 0;
  double startWallTime_ = 0;
  std::uint64_t frames_ = 0;
  bool animating_ = true;
  bool displayStats_ = false;
  bool inFrame_ = false;
  bool projection2D_ = false;
  bool hasView_ = false;
  Size frameSize_{1024, 768};
  Size design_{1024, 768};

  std::mutex eventsMutex_;
  std::vector<std::function<void()>> events_;
  std::vector<RefPtr<Ref>> releasePool_;
};

}  // namespace engine
