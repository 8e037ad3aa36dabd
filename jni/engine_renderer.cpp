// The engine glue the Java part's renderer drives the game through: paths, where analytics
// hits go (and, for a Java part that cannot tell the device's language when asked, the
// language) before the first surface, then frames, touches, the back key, pause and resume.
// Frames run on the renderer's (GL) thread; input and lifecycle calls only queue events
// and may come from any thread.

#include <jni.h>

#include <algorithm>
#include <vector>

#include "GoogleAnalytics.h"
#include "jni_text.h"
#include "engine/base/log.h"
#include "engine/input/input_events.h"
#include "engine/services/device.h"
#include "engine/services/file_system.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

namespace {

using TouchCall = void (*)(const std::vector<int>&, const std::vector<engine::Point>&);

void oneTouch(TouchCall call, jint id, jfloat x, jfloat y) {
  call({static_cast<int>(id)}, {engine::Point{x, y}});
}

void touchSet(JNIEnv* env, TouchCall call, jintArray ids, jfloatArray xs, jfloatArray ys) {
  if (!ids || !xs || !ys) {
    engine::log("touches: a null array; the event is dropped");
    return;
  }
  const jsize n = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
  std::vector<jint> rawIds(static_cast<size_t>(n));
  std::vector<jfloat> rawXs(static_cast<size_t>(n)), rawYs(static_cast<size_t>(n));
  env->GetIntArrayRegion(ids, 0, n, rawIds.data());
  env->GetFloatArrayRegion(xs, 0, n, rawXs.data());
  env->GetFloatArrayRegion(ys, 0, n, rawYs.data());
  std::vector<int> outIds(rawIds.begin(), rawIds.end());
  std::vector<engine::Point> points;
  points.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) points.push_back({rawXs[static_cast<size_t>(i)], rawYs[static_cast<size_t>(i)]});
  call(outIds, points);
}

}  // namespace

extern "C" {

/// Assets folder and writable folder; loads the stored settings. Before the first nativeInit.
JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeSetPaths(
    JNIEnv* env, jclass, jstring assetsFolder, jstring writableFolder) {
  engine::Director& director = engine::Director::instance();
  if (auto assets = jni_glue::text(env, assetsFolder); assets && !assets->empty()) {
    director.fileSystem().addSearchPath(*assets);
  }
  auto writable = jni_glue::text(env, writableFolder);
  if (!writable || writable->empty()) {
    engine::log("nativeSetPaths: no writable folder; settings stay in memory");
    return;
  }
  if (!director.fileSystem().setWritableFolder(*writable)) return;
  director.settings().setFolder(director.fileSystem().writableFolder());
  director.settings().load();
}

/// The device's two-letter language code (a locale works too), used only while the Java
/// part does not answer EngineActivity.getDeviceLanguage; null or empty goes back to the
/// environment's.
JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeSetLanguage(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring code) {
  engine::Director::instance().device().setLanguageCode(jni_glue::text(env, code).value_or(""));
}

/// Where the analytics hits go: a host with an optional ":port" ("127.0.0.1:8080"), or "off";
/// before the first nativeInit. Null or a text that is no host name turns them off.
JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeSetAnalyticsHost(
    JNIEnv* env, jclass, jstring host) {
  setAnalyticsHost(jni_glue::text(env, host).value_or(""));
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeRender(JNIEnv*, jclass) {
  engine::Director::instance().mainLoop();
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeTouchesBegin(JNIEnv*, jclass,
                                                                                   jint id, jfloat x,
                                                                                   jfloat y) {
  oneTouch(engine::touchesBegin, id, x, y);
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeTouchesEnd(JNIEnv*, jclass,
                                                                                 jint id, jfloat x,
                                                                                 jfloat y) {
  oneTouch(engine::touchesEnd, id, x, y);
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeTouchesMove(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
  touchSet(env, engine::touchesMove, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
  touchSet(env, engine::touchesCancel, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeKeyBack(JNIEnv*, jclass) {
  engine::backKey();
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
  engine::enterBackground();
}

JNIEXPORT void JNICALL Java_org_tovimarel_engine_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
  engine::enterForeground();
}

}  // extern "C"
