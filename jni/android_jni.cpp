// The natives of the app's bridge class AndroidJNI. The Java part calls them from any of
// its threads: they touch only the view scale request, the settings store and a message box.

#include <jni.h>

#include "ScreenFactors.h"
#include "demoClass.h"
#include "jni_text.h"
#include "engine/base/log.h"

extern "C" {

JNIEXPORT void JNICALL Java_org_tovimarel_app_AndroidJNI_ScaleMyView(JNIEnv* env, jclass,
                                                                     jstring text) {
  const auto chars = jni_glue::text(env, text);
  if (!chars) {
    engine::log("ScaleMyView: no text; the request is ignored");
    return;
  }
  receiveViewScaleRequest(*chars);
}

JNIEXPORT void JNICALL Java_org_tovimarel_app_AndroidJNI_isAdColonyAdAvailable(JNIEnv*, jclass) {
  onAdColonyAdAvailable();
}

JNIEXPORT void JNICALL Java_org_tovimarel_app_AndroidJNI_AdColonyVideoShown(JNIEnv*, jclass) {
  onAdColonyVideoShown();
}

}  // extern "C"
