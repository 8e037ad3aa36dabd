/*
 * Runs the opening scene in two steps: init() puts up the picture and arms a one-shot timer, and
 * the timer's callback starts the music and leaves for the title screen.
 */
#include "SplashScreen.h"

#include "MainScreen.h"
#include "SceneOf.h"
#include "ScreenFactors.h"
#include "demoClass.h"
#include "engine/base/log.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

namespace {
constexpr const char* kSplashPicture = "splash_Brelvoc.png";
// The title screen sets the volume again by the sound switch as it is built.
constexpr float kSplashMusicVolume = 0.04f;
}  // namespace

engine::RefPtr<SplashScreen> SplashScreen::create() { return engine::createNode<SplashScreen>(); }

engine::RefPtr<engine::Scene> SplashScreen::scene() { return sceneOf<SplashScreen>("SplashScreen"); }

bool SplashScreen::init() {
  // A failed base build returns before the promotions are touched or the timer is armed.
  if (!engine::Layer::init()) return false;

  demoClass::ZentuPromotion_ShowHomeScreenPopup(false);
  demoClass::ZentuPromotion_HideMoreButton();

  engine::RefPtr<engine::Sprite> picture = engine::Sprite::create(kSplashPicture);
  picture->setPosition(designPoint(512, 384));
  picture->setScale(screenFactorX(), screenFactorY());
  addChild(picture);

  scheduleOnce(&SplashScreen::RunMyScene, kSplashSeconds);
  return true;
}

void SplashScreen::RunMyScene(float /*dt*/) {
  engine::Director& director = engine::Director::instance();
  director.audio().playBackgroundMusic(kBackgroundMusic, true);
  director.audio().setBackgroundMusicVolume(kSplashMusicVolume);
  // The title scene is built here, after the splash volume is set, so the volume it chooses
  // replaces 0.04.
  director.replaceScene(MainScreen::scene());
}
