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

}  // namespace

bool AppDelegate::launch() {
  engine::Director& director = engine::Director::instance();
  engine::Settings& settings = director.settings();

  // A stored 0 means the key is missing.
  const int stored = settings.getInt(kLevelNoKey);
  if (stored == 0) {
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

  LanguageID = currentLanguageId();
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
