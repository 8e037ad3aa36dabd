// Test library loaded by a JVM: its one native runs a demoClass function through the JNI
// bridge, so that the Java stand-ins can check which class, method and object each reaches
// (see DemoClassProbe.java).

#include <jni.h>

#include <functional>
#include <map>
#include <string>

#include "demoClass.h"
#include "engine/backend/jni/jni_bridge.h"
#include "engine/base/log.h"
#include "engine/time/director.h"

namespace {

const std::map<std::string, std::function<void()>>& functions() {
  static const std::map<std::string, std::function<void()>> table = {
      {"ZentuPromotion_ShowMoreButton", demoClass::ZentuPromotion_ShowMoreButton},
      {"ZentuPromotion_HideMoreButton", demoClass::ZentuPromotion_HideMoreButton},
      {"ZentuPromotion_ShowHomeScreenPopup(true)", [] { demoClass::ZentuPromotion_ShowHomeScreenPopup(true); }},
      {"ZentuPromotion_ShowHomeScreenPopup(false)", [] { demoClass::ZentuPromotion_ShowHomeScreenPopup(false); }},
      {"My_LanguageCodeIs(19)", [] { demoClass::My_LanguageCodeIs(19); }},
      {"ShowFullScreenAd", demoClass::ShowFullScreenAd},
      {"Open_Share_Sheet", demoClass::Open_Share_Sheet},
      {"getInstance", demoClass::getInstance},
      {"setMultiTouchOn(true)", [] { demoClass::setMultiTouchOn(true); }},
      {"setMultiTouchOn(false)", [] { demoClass::setMultiTouchOn(false); }},
      {"Show_Banner", demoClass::Show_Banner},
      {"Hide_Banner", demoClass::Hide_Banner},
      {"ShowAdColonyAd", demoClass::ShowAdColonyAd},
  };
  return table;
}

std::string text(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) return {};
  std::string out(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  engine::setJavaVM(vm);
  engine::Director::instance().setJavaBridge(engine::makeJniBridge());
  return JNI_VERSION_1_4;
}

/// Runs the demoClass function named; false when there is none of that name.
JNIEXPORT jboolean JNICALL Java_org_tovimarel_test_DemoClassProbe_call(JNIEnv* env, jclass,
                                                                       jstring name) {
  const auto it = functions().find(text(env, name));
  if (it == functions().end()) return JNI_FALSE;
  it->second();
  return JNI_TRUE;
}

}  // extern "C"
