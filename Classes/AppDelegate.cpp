#include "AppDelegate.h"

#include "GameGlobals.h"
#include "Localisation.h"
#include "ScreenFactors.h"
#include "SplashScreen.h"
#include "demoClass.h"
#include "engine/base/log.h"
#include "engine/node/scene.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

int LevelNo1 = 0;
int LanguageID = 10;

namespace {

constexpr engine::Size kDesignSize{1024, 768};

// True when key holds a value getInt() cannot read (a string, a bool, a float beyond an
// int's range): each getter gives its default only when it cannot read the value, so two
// different defaults tell a stored value from a missing one.
bool holdsNonInt(const engine::Settings& settings, const char* key) {
  if (settings.getInt(key, 0) == settings.getInt(key, 1)) return false;
  return settings.getBool(key, false) == settings.getBool(key, true) ||
         settings.getString(key, "") == settings.getString(key, "-") ||
         settings.getFloat(key, 0.0f) == settings.getFloat(key, 1.0f);
}

}  // namespace

bool AppDelegate::launch() {
  engine::Director& director = engine::Director::instance();
  engine::Settings& settings = director.settings();

  // A stored 0 means the key is missing. Below 1 every level would be locked, and a value
  // of another type reads as 0: both are told before 1 replaces them.
  const int stored = settings.getInt(kLevelNoKey);
  if (stored == 0 && holdsNonInt(settings, kLevelNoKey)) {
    engine::log("\"%s\" holds a value that is not an int; 1 is used and stored", kLevelNoKey);
  } else if (stored < 0) {
    engine::log("\"%s\" holds %d, below 1; 1 is used and stored", kLevelNoKey, stored);
  }
  if (stored < 1) {
    LevelNo1 = 1;
    settings.setInt(kLevelNoKey, 1);
  } else {
    LevelNo1 = stored;
  }

  director.setProjection2D(true);
  My_ScreenSize = kDesignSize;
  director.setDesignResolution(kDesignSize);

  settings.setBool(kGameFirstTimeKey, false);
  settings.flush();

  setCurrentLanguageId(currentLanguageId());
  demoClass::My_LanguageCodeIs(LanguageID);
  demoClass::My_LanguageCodeIs(LanguageID);

  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60.0);

  engine::RefPtr<engine::Scene> splash = SplashScreen::scene();
  if (!splash) {
    engine::log("AppDelegate: the splash scene could not be built; nothing runs");
  } else {
    director.runWithScene(std::move(splash));
  }
  return true;
}

void AppDelegate::didEnterBackground() {
  engine::Director& director = engine::Director::instance();
  director.stopAnimation();
  engine::AudioEngine& audio = director.audio();
  audio.pauseBackgroundMusic();
  audio.pauseAllEffects();
  audio.setEffectsVolume(0.0f);
}

void AppDelegate::willEnterForeground() {
  engine::Director& director = engine::Director::instance();
  director.startAnimation();
  engine::AudioEngine& audio = director.audio();
  audio.resumeAllEffects();
  audio.setEffectsVolume(1.0f);
  audio.resumeBackgroundMusic();
  audio.setBackgroundMusicVolume(sound_flag == 1 ? 0.0f : 0.2f);
}
