// The library-load entry and the renderer's nativeInit: the road from the app's Java part
// loading the library to the first scene.

#include <jni.h>

#include "AppDelegate.h"
#include "engine/backend/jni/jni_bridge.h"
#include "engine/backend/jni/jni_device.h"
#include "engine/base/log.h"
#include "engine/node/primitives.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace {

// Created on the first surface and kept for the rest of the process.
AppDelegate& appDelegate() {
  static AppDelegate delegate;
  return delegate;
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
  if (!director.hasView()) {
    director.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    appDelegate().run();
    return;
  }
  // The GL context was lost and made again: the scenes live on, their GL data does not.
  director.textureCache().reloadAll();
  engine::PrimitiveDrawing::instance().reset();
  engine::log("nativeInit: GL context re-created (%d x %d); textures and shaders reloaded", width,
              height);
  // The engine has no notification centre; the event is only logged.
  engine::log("event_come_to_foreground");
}

}  // extern "C"
