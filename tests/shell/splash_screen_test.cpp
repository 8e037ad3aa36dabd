/*
 * Drives the game on a simulated clock to pin down what the splash screen builds, what it ignores
 * and how it gives way to the title after two seconds. One test boots the splash scene alone; the
 * others launch the whole app, move to set times and ask which layer is running. Music volume and
 * a view scale request are followed across the change of screen, because the title settles both.
 * Globals such as sound_flag are set before the boot or launch.
 */
#include "SplashScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "MainScreen.h"
#include "ScreenFactors.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"
#include "support/game_driver.h"
#include "support/game_globals_reset.h"

namespace {

using engine::AudioCall;
using engine::AudioOp;
using engine::test::DriverTest;

class SplashScreenTest : public DriverTest {
 protected:
  void launch() { ASSERT_TRUE(bootApp(std::make_unique<AppDelegate>())); }
  // Takes an absolute time on the driver's clock, so calls must go forward: after 1.95,
  // advanceTo(2.05) runs just 0.1 s.
  void advanceTo(double seconds) { advance(seconds - now()); }
  static engine::Director& director() { return engine::Director::instance(); }
};

struct SoundAtTitleCase {
  const char* name;
  // Copied to the global sound_flag: 0 leaves the title's music at full volume, 1 silences it.
  int soundFlag;
  float musicAtTitle;
};

class SplashToTitle : public SplashScreenTest,
                      public ::testing::WithParamInterface<SoundAtTitleCase> {};

TEST_P(SplashToTitle, TitleFollowsAfterTwoSecondsWithTheMusicLooping) {
  const SoundAtTitleCase& c = GetParam();
  sound_flag = c.soundFlag;
  launch();

  // 1.95 and 2.05 lie 0.05 s either side of the change, so an early or a late switch fails.
  advanceTo(1.95);
  EXPECT_NE(runningLayer<SplashScreen>(), nullptr);
  EXPECT_EQ(audio().count(AudioOp::PlayMusic), 0) << "no music before the title";

  advanceTo(2.05);
  ASSERT_NE(runningLayer<MainScreen>(), nullptr);
  EXPECT_FALSE(director().isInTransition()) << "the splash leaves without a fade";
  const AudioCall* play = audio().last(AudioOp::PlayMusic);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->file, "Tovimarel_Screen 2.mp3");
  EXPECT_TRUE(play->loop);
  EXPECT_EQ(audio().count(AudioOp::PlayMusic), 1);

  // The splash's quiet start comes first; the title screen's sound switch has the last word.
  std::vector<float> musicVolumes;
  // Keeps the requested volumes in call order; a third request from either screen would break the
  // count of two.
  for (const AudioCall& call : audio().calls())
    if (call.what == AudioOp::SetMusicVolume) musicVolumes.push_back(call.requested);
  ASSERT_EQ(musicVolumes.size(), 2u);
  EXPECT_FLOAT_EQ(musicVolumes[0], 0.04f);
  EXPECT_FLOAT_EQ(musicVolume(), c.musicAtTitle);
}

INSTANTIATE_TEST_SUITE_P(Sound, SplashToTitle,
                         ::testing::Values(SoundAtTitleCase{"SoundOn", 0, 1.0f},
                                           SoundAtTitleCase{"MusicMuted", 1, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashScreenTest, BuildHidesPromotionsShowsPictureAndTakesNoInput) {
  // Screen and picture share one size, so the sprite belongs at 1024 / 2 = 512 and 768 / 2 = 384,
  // unscaled.
  My_ScreenSize = {1024, 768};
  picture("splash_Brelvoc.png", 1024, 768);
  boot(SplashScreen::scene());

  SplashScreen* splash = runningLayer<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(splash->isTouchEnabled());
  EXPECT_FALSE(splash->isKeypadEnabled());
  EXPECT_EQ(bridgeCallsTo("mainScreenFalse"), 1);
  EXPECT_EQ(bridgeCallsTo("hideMore"), 1);

  auto* sprite = dynamic_cast<engine::Sprite*>(findByPicture("splash_Brelvoc.png"));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->parent(), splash);
  EXPECT_FLOAT_EQ(sprite->positionX(), 512);
  EXPECT_FLOAT_EQ(sprite->positionY(), 384);
  EXPECT_FLOAT_EQ(sprite->scaleX(), 1);
  EXPECT_FLOAT_EQ(sprite->scaleY(), 1);
}

TEST_F(SplashScreenTest, BackKeyOnSplashDoesNothing) {
  launch();
  // Counted after the launch, so that bridge calls made by then are not taken for an answer to the
  // back key.
  const size_t callsBefore = bridgeCalls().size();
  back();
  EXPECT_NE(runningLayer<SplashScreen>(), nullptr);
  EXPECT_EQ(bridgeCalls().size(), callsBefore);
}

TEST_F(SplashScreenTest, ViewScaleRequestLeavesSplashAtFullHeightAndPassesToTitle) {
  launch();
  advanceTo(0.5);
  receiveViewScaleRequest("89");
  advanceTo(1.5);
  SplashScreen* splash = runningLayer<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  EXPECT_FLOAT_EQ(splash->scaleY(), 1.0f);
  // Still set a second after the request: the splash has neither used nor dropped it.
  EXPECT_TRUE(IsScaleWithAnimation.load());

  // The request is still pending, so the title screen, which checks every frame, takes it.
  advanceTo(2.7);
  // The 0.7 s since the change of screen let the title finish scaling and clear the flag.
  MainScreen* title = runningLayer<MainScreen>();
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->scaleY(), 0.9f, 1e-5f);
  EXPECT_FALSE(IsScaleWithAnimation.load());
}

}  // namespace
