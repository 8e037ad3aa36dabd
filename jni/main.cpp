// The library-load entry and the renderer's nativeInit: the road from the app's Java part
// loading the library to the first scene.

#include <jni.h>

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "engine/backend/curl/curl_transport.h"
#include "engine/backend/gles/gles_context.h"
#include "engine/backend/gles/gles_render_target.h"
#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/jni/jni_audio.h"
#include "engine/backend/jni/jni_bridge.h"
#include "engine/backend/jni/jni_device.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/base/log.h"
#include "engine/services/file_system.h"
#include "engine/services/http_client.h"
#include "engine/time/director.h"

namespace {

// Created on the first surface and kept for the rest of the process.
AppDelegate& appDelegate() {
  static AppDelegate delegate;
  return delegate;
}

// Draws every frame into the surface the Java part made current; kept for the process.
std::unique_ptr<engine::GlesRenderer>& screenRenderer() {
  static std::unique_ptr<engine::GlesRenderer> renderer;
  return renderer;
}

// Attaches a renderer for the current context unless one is attached; without a context
// the game runs unseen, as headless.
void attachRenderer() {
  if (screenRenderer()) return;
  screenRenderer() = engine::GlesRenderer::createForScreen();
  if (!screenRenderer()) {
    engine::log("nativeInit: no GL ES context to draw into; frames are not drawn");
    return;
  }
  engine::Director::instance().setRenderer(screenRenderer().get());
}

// Pictures, text, sound and HTTP of a device, all inside the library.
void installDeviceBackends() {
  engine::Director& director = engine::Director::instance();
  director.setFonts(engine::makeSdlFonts());
  director.setAudio(engine::makeJavaAudio([](const std::string& file) {
    return engine::Director::instance().fileSystem().fullPathFor(file);
  }));
  director.http().setTransport(engine::makeCurlTransport());
  engine::installGlesRenderTextures();
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  engine::setJavaVM(vm);
  engine::Director& director = engine::Director::instance();
  director.setJavaBridge(engine::makeJniBridge());
  // The device's language and its message boxes come from the Java part too.
  engine::useJavaForDevice(director.device());
  return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeInit(JNIEnv*, jclass,
                                                                           jint width,
                                                                           jint height) {
  engine::Director& director = engine::Director::instance();
  const bool first = !director.hasView();
  // The viewport follows the surface, which may come back at another size.
  director.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
  if (first) {
    installDeviceBackends();
    attachRenderer();
    appDelegate().run();
    return;
  }
  // The GL context was lost and made again: the scenes live on, their GL data does not.
  if (engine::hasCurrentGlesContext()) {
    engine::restoreGlesAfterContextLoss();
    attachRenderer();
  } else {
    engine::log("nativeInit: no GL ES context is current; frames are not drawn");
  }
  engine::log("nativeInit: GL context re-created (%d x %d); textures and shaders reloaded", width,
              height);
  // The engine has no notification centre; the event is only logged.
  engine::log("event_come_to_foreground");
}

}  // extern "C"
