/*
 * Owns the services and the scenes and drives them in frames of a fixed length. Each frame runs
 * posted events, then finished HTTP requests, timers, actions, the fade, a pending scene change
 * and drawing, and last releases the objects parked for its end. A replacement scene is only noted
 * when asked for and takes over after the updates, so a timer or action does not have its scene
 * swapped while it runs. Posted events wait in a queue behind a mutex.
 */
#include "engine/time/director.h"

#include <cmath>

#include "engine/base/application.h"
#include "engine/input/keypad_dispatcher.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/node/primitives.h"
#include "engine/node/renderer.h"
#include "engine/node/scene.h"
#include "engine/services/audio.h"
#include "engine/services/device.h"
#include "engine/services/file_system.h"
#include "engine/services/fonts.h"
#include "engine/services/http_client.h"
#include "engine/services/java_bridge.h"
#include "engine/services/settings.h"
#include "engine/services/texture_cache.h"
#include "engine/time/action_manager.h"
#include "engine/time/scheduler.h"

namespace engine {

Director& Director::instance() {
  // Built on first use. A service's constructor must not call instance(), because the static is
  // still being initialized then.
  static Director director;
  return director;
}

Director::Director() { createServices(); }

Director::~Director() {
  // Scenes end while the services still exist, as their exit and cleanup code may use them.
  destroyScenes();
  // The HTTP client goes first: its worker must stop before anything it could call dies.
  http_.reset();
}

void Director::createServices() {
  scheduler_ = std::make_unique<Scheduler>();
  actionManager_ = std::make_unique<ActionManager>();
  touchDispatcher_ = std::make_unique<TouchDispatcher>();
  keypadDispatcher_ = std::make_unique<KeypadDispatcher>();
  fileSystem_ = std::make_unique<FileSystem>();
  textureCache_ = std::make_unique<TextureCache>();
  settings_ = std::make_unique<Settings>();
  audio_ = makeNullAudio();
  http_ = std::make_unique<HttpClient>();
  bridge_ = makeHostBridge();
  device_ = std::make_unique<Device>();
  fonts_ = makeNullFonts();
}

void Director::destroyScenes() {
  auto end = [](RefPtr<Scene>& scene) {
    if (!scene) return;
    if (scene->isRunning()) {
      scene->onExitTransitionDidStart();
      scene->onExit();
    }
    scene->cleanup();
    scene = nullptr;
  };
  end(fadingOut_);
  end(running_);
  // A pending scene was never entered, so it is dropped without exit or cleanup calls.
  next_ = nullptr;
  releasePool_.clear();
}

void Director::reset() {
  destroyScenes();
  {
    std::lock_guard lock(eventsMutex_);
    // Events still waiting are dropped, or they would run against the new services.
    events_.clear();
  }
  http_.reset();
  // Textures and other services may hold nodes; drop them while the scheduler still exists.
  textureCache_.reset();
  // Backends given to setAudio(), setJavaBridge() and setFonts() are replaced by the defaults here
  // and must be set again.
  createServices();
  PrimitiveDrawing::instance().reset();
  renderer_ = nullptr;
  application_ = nullptr;
  interval_ = 1.0 / 60.0;
  time_ = 0;
  startWallTime_ = 0;
  frames_ = 0;
  animating_ = true;
  displayStats_ = false;
  projection2D_ = false;
  hasView_ = false;
  frameSize_ = {1024, 768};
  design_ = {1024, 768};
  fadeDuration_ = 0;
  fadeElapsed_ = 0;
  nextFade_ = 0;
}

// Scenes ---------------------------------------------------------------------------------

void Director::runWithScene(RefPtr<Scene> scene) {
  if (!scene) return;
  if (running_) {
    replaceScene(std::move(scene));
    return;
  }
  // The first scene enters at once, while a replacement waits for mainLoop().
  running_ = std::move(scene);
  running_->onEnter();
  running_->onEnterTransitionDidFinish();
}

void Director::replaceScene(RefPtr<Scene> scene, float fadeSeconds) {
  if (!scene) return;
  // A second request before the switch overwrites the first, whose scene is then never entered.
  next_ = std::move(scene);
  nextFade_ = fadeSeconds;
}

Scene* Director::runningScene() const { return running_.get(); }

Scene* Director::fadingOutScene() const { return fadingOut_.get(); }

bool Director::isInTransition() const { return fadingOut_ != nullptr; }

float Director::transitionProgress() const {
  if (!fadingOut_ || fadeDuration_ <= 0) return 0;
  // For example, 0.5 s into a 2 s fade gives 0.25; the cap holds it at 1.
  return static_cast<float>(std::min(1.0, fadeElapsed_ / fadeDuration_));
}

void Director::finishTransition() {
  if (!fadingOut_) return;
  // Moving the pointer out is what marks the transition as over, before the callbacks run.
  RefPtr<Scene> old = std::move(fadingOut_);
  old->onExit();
  old->cleanup();
  releaseAtFrameEnd(old);
  running_->onEnterTransitionDidFinish();
  touchDispatcher_->setDispatchEvents(true);
  fadeElapsed_ = 0;
  fadeDuration_ = 0;
}

void Director::switchScene() {
  // A change that arrives in mid-fade completes that fade first, so no more than two scenes are
  // ever live.
  finishTransition();
  RefPtr<Scene> incoming = std::move(next_);
  RefPtr<Scene> old = std::move(running_);
  const float fade = nextFade_;
  // Cleared before the callbacks, so an onEnter() that calls replaceScene() sets up the next
  // switch without being overwritten.
  nextFade_ = 0;
  if (old && fade > 0) {
    // Both scenes run while the picture fades out and in; the old one ends afterwards.
    fadingOut_ = old;
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
    // Touches stay off until finishTransition() turns them on again; the incoming scene's
    // onEnterTransitionDidFinish() waits for that call too.
    touchDispatcher_->setDispatchEvents(false);
    old->onExitTransitionDidStart();
    running_ = std::move(incoming);
    running_->onEnter();
    return;
  }
  if (old) {
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    releaseAtFrameEnd(old);
  }
  running_ = std::move(incoming);
  running_->onEnter();
  running_->onEnterTransitionDidFinish();
}

// Frames ---------------------------------------------------------------------------------

void Director::mainLoop() {
  // Announced before events run, so an action started by an event carries this number and first
  // steps in the next frame. While animation is stopped frames_ stands still and the same number
  // is announced again.
  const std::uint64_t frame = frames_ + 1;
  scheduler_->beginFrame(frame);
  actionManager_->beginFrame(frame);
  inFrame_ = true;
  // Events run even while stopped, so one of them can call startAnimation() and let this very
  // frame go on.
  processEvents();
  if (!animating_) {
    inFrame_ = false;
    return;
  }
  frames_ = frame;
  time_ += interval_;
  const float dt = static_cast<float>(interval_);

  http_->deliverFinished();
  scheduler_->update(dt);
  actionManager_->update(dt);

  if (fadingOut_) {
    fadeElapsed_ += interval_;
    // The slack absorbs rounding: sixty additions of 1/60 may land just under 1 and would cost a 1
    // s fade an extra frame.
    if (fadeElapsed_ + 1e-6 >= fadeDuration_) finishTransition();
  }
  // Comes after the fade step, so a fade begun here first advances in the next frame.
  if (next_) switchScene();

  if (renderer_) {
    // One scene is visited per frame: in a 1 s fade the outgoing one up to 0.5 s, the incoming one
    // from then on.
    renderer_->beginFrame();
    // The renderer draws the fade itself from transitionProgress().
    if (fadingOut_ && transitionProgress() < 0.5f)
      fadingOut_->visit(*renderer_, AffineTransform::identity());
    else if (running_)
      running_->visit(*renderer_, AffineTransform::identity());
    renderer_->endFrame();
  }

  releasePool_.clear();
  inFrame_ = false;
}

void Director::runFrames(int n) {
  for (int i = 0; i < n; ++i) mainLoop();
}

void Director::advance(double seconds) {
  if (seconds <= 0) return;
  // The slack keeps a quotient of 2.9999999 from losing a frame; a time shorter than one interval
  // still runs one.
  const int frames = std::max(1, static_cast<int>(std::floor(seconds / interval_ + 1e-6)));
  runFrames(frames);
}

void Director::setAnimationInterval(double seconds) {
  // Zero and negative values are ignored, as advance() divides by the interval.
  if (seconds > 0) interval_ = seconds;
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() { animating_ = true; }

Point Director::convertToGL(Point view) const {
  const float kx = frameSize_.width > 0 ? design_.width / frameSize_.width : 1;
  const float ky = frameSize_.height > 0 ? design_.height / frameSize_.height : 1;
  // View y grows downwards and GL y upwards. With a 1024 x 768 frame and a 512 x 384 design, view
  // (100, 68) becomes (50, 350).
  return {view.x * kx, (frameSize_.height - view.y) * ky};
}

Point Director::convertToView(Point gl) const {
  const float kx = design_.width > 0 ? frameSize_.width / design_.width : 1;
  const float ky = design_.height > 0 ? frameSize_.height / design_.height : 1;
  return {gl.x * kx, frameSize_.height - gl.y * ky};
}

// Events ---------------------------------------------------------------------------------

void Director::postEvent(std::function<void()> event) {
  std::lock_guard lock(eventsMutex_);
  events_.push_back(std::move(event));
}

void Director::processEvents() {
  std::vector<std::function<void()>> events;
  {
    std::lock_guard lock(eventsMutex_);
    // Swapping the queue out lets events run without the lock, so an event may post another; that
    // one waits for the next mainLoop().
    events.swap(events_);
  }
  for (auto& e : events) e();
}

void Director::releaseAtFrameEnd(RefPtr<Ref> ref) {
  if (ref) releasePool_.push_back(std::move(ref));
}

// Backends -------------------------------------------------------------------------------

void Director::setAudio(std::unique_ptr<AudioEngine> audio) {
  // Null is ignored, which keeps the current backend in place.
  if (audio) audio_ = std::move(audio);
}

void Director::setJavaBridge(std::unique_ptr<JavaBridge> bridge) {
  if (bridge) bridge_ = std::move(bridge);
}

void Director::setFonts(std::unique_ptr<FontService> fonts) {
  if (!fonts) return;
  // The game may have told the old service its language already.
  fonts->setTextLanguage(fonts_->textLanguage());
  fonts_ = std::move(fonts);
}

}  // namespace engine
