/*
 * Passes the game's requests to Java as static calls, each named by a class path, a method name
 * and a JNI signature, and uses no results from them. Two small helpers cover the calls that share
 * the activity class or go through the banner object it returns. Traffic the other way comes from
 * the two rewarded-video notices, which store a flag in the settings that isAdcolonyAdAvailable
 * reads back later.
 */
#include "demoClass.h"

#include <string>

#include "Localisation.h"
#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/java_bridge.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

namespace {

engine::JavaBridge& bridge() { return engine::Director::instance().javaBridge(); }

// The signature is part of the Java lookup, so a method called through here must take no argument
// and return the activity; a void one needs kVoid instead.
void callActivity(const char* method) {
  bridge().callStatic(java_paths::kActivity, method, java_paths::kReturnsActivity);
}

// adshow and adhide are the banner's own methods, not the activity's.
void bannerCall(const char* method) {
  bridge().callOnResultOf(java_paths::kActivity, "getAd", java_paths::kReturnsObject, method,
                          java_paths::kVoid);
}

}  // namespace

void demoClass::ZentuPromotion_ShowMoreButton() { callActivity("showMore"); }

void demoClass::ZentuPromotion_HideMoreButton() { callActivity("hideMore"); }

void demoClass::ZentuPromotion_ShowHomeScreenPopup(bool show) {
  callActivity(show ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::My_LanguageCodeIs(int id) {
  // The id is first mapped to its language column, and the number travels as decimal text because
  // the Java method takes a String: column 3 goes out as "3".
  bridge().callStatic(java_paths::kActivity, "call_multilang", java_paths::kTakesString,
                      std::to_string(languageColumnForId(id)));
}

void demoClass::ShowFullScreenAd() {
  bridge().callStatic(java_paths::kEngineActivity, "showInterstitialAd", java_paths::kVoid);
}

void demoClass::Open_Share_Sheet() {
  bridge().callStatic(java_paths::kBridge, "SaveImageAndroidJNI", java_paths::kVoid);
}

void demoClass::getInstance() {
  engine::log("Open Web View......");
  callActivity("getInstance");
  engine::log("Back Key Click");
}

void demoClass::setMultiTouchOn(bool on) {
  bridge().callStatic(java_paths::kGLSurfaceView, on ? "multitouchon" : "multitouchoff",
                      java_paths::kVoid);
}

void demoClass::Show_Banner() { bannerCall("adshow"); }

void demoClass::Hide_Banner() { bannerCall("adhide"); }

void demoClass::ShowAdColonyAd() {
  bridge().callStatic(java_paths::kRewardedVideoActivity, "showAdColonyVideoAd", java_paths::kVoid);
}

bool demoClass::isAdcolonyAdAvailable() {
  return engine::Director::instance().settings().getBool(kIsAdColonyAdAvailableKey);
}

void demoClass::LoadZentuPromotion() {}
void demoClass::Initialize_AdmobBanner() {}
void demoClass::ShowAdmobBanner(bool) {}
bool demoClass::isAdVisible() { return false; }
void demoClass::StartAnimation() {}
void demoClass::StopAnimation() {}
void demoClass::ConfigureAdColony() {}
bool demoClass::isValidForAdColonyAd() { return false; }
bool demoClass::CheckInternetConnection() { return false; }
void demoClass::Photo_Save() {}

namespace {

// The text serves as both title and body of the box. The flag is set before the flush so that the
// flush covers the new value.
void adColonyNotice(const char* text, bool available) {
  engine::Director& director = engine::Director::instance();
  director.device().messageBox(text, text);
  director.settings().setBool(kIsAdColonyAdAvailableKey, available);
  director.settings().flush();
}

}  // namespace

void onAdColonyAdAvailable() { adColonyNotice("AdColony ad Available", true); }

void onAdColonyVideoShown() { adColonyNotice("AdColony Video Compelte", false); }
