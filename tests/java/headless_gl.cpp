// Test library loaded by a JVM: the natives of org.tovimarel.test.HeadlessGL, a stand-in
// for the GL surface an app's Java part makes current before it calls the game library.

#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/egl/headless_egl_context.h"

namespace {

// The library's single context, empty until create succeeds and again after destroy. Being a local
// static, it is built at first use.
std::unique_ptr<engine::HeadlessEglContext>& held() {
  static std::unique_ptr<engine::HeadlessEglContext> context;
  return context;
}

}  // namespace

extern "C" {

// The old context goes before the new one is made, so the two never exist together. Null means
// success; otherwise the text says why there is no context.
JNIEXPORT jstring JNICALL Java_org_tovimarel_test_HeadlessGL_create(JNIEnv* env, jclass, jint width,
                                                                    jint height) {
  held().reset();
  std::string error;
  held() = engine::HeadlessEglContext::create(width, height, error);
  return held() ? nullptr : env->NewStringUTF(error.c_str());
}

JNIEXPORT void JNICALL Java_org_tovimarel_test_HeadlessGL_destroy(JNIEnv*, jclass) { held().reset(); }

// Returns the default framebuffer as RGBA bytes with the top row first, or null without a context.
JNIEXPORT jbyteArray JNICALL Java_org_tovimarel_test_HeadlessGL_readPixels(JNIEnv* env, jclass) {
  if (!held()) return nullptr;
  const int w = held()->width(), h = held()->height();
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(h));
  // Drawing code may have left another framebuffer bound, so the default one is chosen before
  // reading.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  jbyteArray out = env->NewByteArray(static_cast<jsize>(bottomUp.size()));
  if (!out) return nullptr;
  // GL delivers the bottom row first, so rows are copied in reverse: with h = 3, output row 0
  // comes from row 2.
  for (int y = 0; y < h; ++y)
    env->SetByteArrayRegion(out, static_cast<jsize>(row * static_cast<size_t>(y)),
                            static_cast<jsize>(row),
                            reinterpret_cast<const jbyte*>(bottomUp.data() +
                                                           row * static_cast<size_t>(h - 1 - y)));
  return out;
}

JNIEXPORT jstring JNICALL Java_org_tovimarel_test_HeadlessGL_renderer(JNIEnv* env, jclass) {
  if (!held()) return nullptr;
  return env->NewStringUTF(held()->rendererName().c_str());
}

}  // extern "C"
