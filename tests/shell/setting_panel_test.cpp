/*
 * Tests the gear panel of a level from its build through unfolding, its buttons and the screenshot
 * to the global that points at it. The fixture boots a level, finds the panel in it and presses
 * the gear, which flips Menu_Open_Close and starts staggered actions on four items, each in a menu
 * of its own. Results are read from recorded audio calls, bridge calls and log lines, often
 * counted from a mark taken just before the step. The build reads or resets several globals, so
 * tests that need a certain value set it before bootPanel.
 */
#include "SettingPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameGlobals.h"
#include "LevelScreen.h"
#include "ScreenFactors.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/render_texture.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"
#include "support/png_file.h"
#include "level_test_kit.h"

namespace {

using engine::AudioCall;
using engine::AudioOp;
using level_test::LevelDriverTest;
using level_test::TestLevel;

constexpr const char* kClick = "Zq_Other button.mp3";

// Returns a reference, so a static empty string serves when the picture is null or not a sprite; a
// local one would be gone on return.
const std::string& fileOf(const engine::Node* picture) {
  static const std::string none;
  const auto* sprite = dynamic_cast<const engine::Sprite*>(picture);
  return sprite ? sprite->fileName() : none;
}

class SettingPanelTest : public LevelDriverTest {
 protected:
  // Call this first: it fills level_ and panel_, which the helpers below use unchecked. ASSERT
  // macros need a void function, so a missing panel is reported with ADD_FAILURE and the null is
  // returned.
  SettingPanel* bootPanel() {
    level_ = bootLevel();
    panel_ = find<SettingPanel>();
    if (!panel_) ADD_FAILURE() << "the level has no gear panel";
    return panel_;
  }
  void pressGear() { tap(panel_->gearItem()); }
  // A second outlasts the unfolding, whose last item settles at frame 48.
  void openFully() {
    pressGear();
    advance(1.0);
  }

  TestLevel* level_ = nullptr;
  SettingPanel* panel_ = nullptr;
};

// Build ---------------------------------------------------------------------------------------------

TEST_F(SettingPanelTest, BuildShowsOnlyTheGearFoldedWithEveryItemInItsOwnMenu) {
  Menu_Open_Close = kPanelUnfolded;  // left open by an earlier level
  bootPanel();
  // The build overwrites a flag left unfolded; if it were kept, the first press would fold a panel
  // that is already folded.
  EXPECT_EQ(Menu_Open_Close, kPanelFolded);
  // The layer itself takes no touches; they go to its four children, which are the menus.
  EXPECT_FALSE(panel_->isTouchEnabled());
  EXPECT_EQ(panel_->childrenCount(), 4u);

  // Hidden items are built at scale 0 with the touch of their menus off, so they neither show nor
  // react. The places go down from the gear in steps of 125, but share stands at x 100000, far
  // outside the window.
  const struct {
    const char* name;
    engine::MenuItemSprite* item;
    engine::Menu* menu;
    const char* picture;
    engine::Point at;
    int z;
    float scale;
    bool touch;
  } items[] = {
      {"gear", panel_->gearItem(), panel_->gearMenu(), "Zq_setting.png", {950, 700}, 499, 1, true},
      {"menu", panel_->menuItem(), panel_->menuItemMenu(), "Zq_menu.png", {950, 575}, 502, 0, false},
      {"sound", panel_->soundItem(), panel_->soundMenu(), "Zq_sound-on.png", {950, 450}, 503, 0, false},
      {"share", panel_->shareItem(), panel_->shareMenu(), "Zq_share.png", {100000, 325}, 504, 0, false},
  };
  for (const auto& c : items) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.item, nullptr);
    ASSERT_NE(c.menu, nullptr);
    EXPECT_EQ(c.item->parent(), c.menu);
    EXPECT_EQ(c.menu->childrenCount(), 1u);
    EXPECT_EQ(c.menu->parent(), panel_);
    EXPECT_EQ(c.menu->position(), c.at);
    EXPECT_EQ(c.menu->zOrder(), c.z);
    EXPECT_EQ(c.item->scaleX(), c.scale);
    EXPECT_EQ(c.item->scaleY(), c.scale);
    EXPECT_EQ(c.menu->isTouchEnabled(), c.touch);
    EXPECT_EQ(fileOf(c.item->normalImage()), c.picture);
  }
}

// Zero means sound on; the other values tried, 1 and 5, both show the off picture.
struct SoundPictureCase {
  int soundFlag;
  const char* picture;
};

class SoundPictureAtBuildTest : public SettingPanelTest,
                                public ::testing::WithParamInterface<SoundPictureCase> {};

TEST_P(SoundPictureAtBuildTest, SoundItemShowsTheCurrentState) {
  // Set before the level boots, because the build chooses the picture.
  sound_flag = GetParam().soundFlag;
  bootPanel();
  EXPECT_EQ(fileOf(panel_->soundItem()->normalImage()), GetParam().picture);
  EXPECT_EQ(fileOf(panel_->soundItem()->selectedImage()), GetParam().picture);
}

// Names such as SoundFlag5 keep to letters and digits, since GoogleTest rejects parameter names
// with spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Flags, SoundPictureAtBuildTest,
                         ::testing::Values(SoundPictureCase{0, "Zq_sound-on.png"},
                                           SoundPictureCase{1, "Zq_sound-off.png"},
                                           SoundPictureCase{5, "Zq_sound-off.png"}),
                         [](const auto& info) { return "SoundFlag" + std::to_string(info.param.soundFlag); });

// Unfolding and folding ---------------------------------------------------------------------------------

TEST_F(SettingPanelTest, UnfoldingStaggersTheFourItemsAndEndsAtTheMeanFactor) {
  // Gives factors that differ, 1.25 across and about 1.04 down with a mean near 1.15, so mixing up
  // the axes would fail. At 1024 x 768 they would all be 1.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  bootPanel();
  // Sounds are counted from here, which leaves out whatever booting the level played.
  const size_t mark = audio().mark();
  pressGear();
  EXPECT_EQ(Menu_Open_Close, kPanelUnfolded);
  EXPECT_EQ(audio().effectsPlayedSince(mark), (std::vector<std::string>{kClick}));
  // Touch comes on at once, before the items have grown.
  EXPECT_TRUE(panel_->menuItemMenu()->isTouchEnabled());
  EXPECT_TRUE(panel_->soundMenu()->isTouchEnabled());
  EXPECT_TRUE(panel_->shareMenu()->isTouchEnabled());

  // Each item goes through the same 30 frames as the gear, 6 frames after the one before it. Share
  // waits 18, is flattened at 36 and settles at 48, where the loop ends.
  const struct {
    const char* name;
    engine::MenuItemSprite* item;
    int leadFrames;
  } items[] = {{"gear", panel_->gearItem(), 0},
               {"menu", panel_->menuItem(), 6},
               {"sound", panel_->soundItem(), 12},
               {"share", panel_->shareItem(), 18}};
  for (int frame = 1; frame <= 48; ++frame) {
    frames(1);
    for (const auto& c : items) {
      SCOPED_TRACE(std::string(c.name) + " at frame " + std::to_string(frame));
      // Looks just before the wait ends, at frames 5, 11 and 17. The gear has no lead, so for it
      // the right side is -1 and the check is skipped.
      if (frame == c.leadFrames - 1) {
        EXPECT_EQ(c.item->scaleX(), 0.0f);  // still waiting out its lead
        EXPECT_EQ(c.item->rotation(), 0.0f);
      }
      if (frame == c.leadFrames + 18) {  // flattened to a sliver, half turned
        // The width is already at the full x factor while the height is a twentieth of the y
        // factor, about 0.052.
        EXPECT_NEAR(c.item->scaleX(), sx, 1e-3);
        EXPECT_NEAR(c.item->scaleY(), 0.05f * sy, 1e-3);
        EXPECT_NEAR(c.item->rotation(), 180.0f, 1e-2);
      }
      if (frame == c.leadFrames + 30) {  // settled, turned back to 0
        EXPECT_NEAR(c.item->scaleX(), mean, 1e-4);
        EXPECT_NEAR(c.item->scaleY(), mean, 1e-4);
        EXPECT_EQ(c.item->rotation(), 0.0f);
        EXPECT_EQ(c.item->numberOfRunningActions(), 0u);
      }
    }
  }
  EXPECT_EQ(panel_->shareMenu()->position().x, 100000 * sx);  // it never comes into view
}

TEST_F(SettingPanelTest, FoldingShrinksAllButTheGearToNothing) {
  bootPanel();
  openFully();
  pressGear();
  EXPECT_EQ(Menu_Open_Close, kPanelFolded);
  advance(1.0);
  // The mean factor is 1 in this window, so the gear ends its turn at the size it was built with.
  EXPECT_EQ(panel_->gearItem()->scale(), 1.0f);
  for (engine::MenuItemSprite* item : {panel_->menuItem(), panel_->soundItem(), panel_->shareItem()}) {
    EXPECT_EQ(item->scaleX(), 0.0f);
    EXPECT_EQ(item->scaleY(), 0.0f);
    EXPECT_EQ(item->rotation(), 0.0f);
    EXPECT_TRUE(item->isVisible());  // present, only scaled away
  }
}

TEST_F(SettingPanelTest, SecondQuickPressStartsOnTopOfTheFirstButOnTheMenuItem) {
  bootPanel();
  const size_t mark = audio().mark();
  pressGear();
  // Three frames leave the actions of the first press still running, so those of the second press
  // meet them.
  frames(3);
  pressGear();
  EXPECT_EQ(Menu_Open_Close, kPanelFolded);
  EXPECT_EQ(audio().effectsPlayedSince(mark), (std::vector<std::string>{kClick, kClick}));
  // On three items the old and the new action run side by side. The menu item has its old one
  // stopped before the new one starts, so it is left with one.
  EXPECT_EQ(panel_->gearItem()->numberOfRunningActions(), 2u);
  EXPECT_EQ(panel_->menuItem()->numberOfRunningActions(), 1u);
  EXPECT_EQ(panel_->soundItem()->numberOfRunningActions(), 2u);
  EXPECT_EQ(panel_->shareItem()->numberOfRunningActions(), 2u);
}

TEST_F(SettingPanelTest, FoldedMenusStopTakingTouchesOneFrameLater) {
  bootPanel();
  openFully();
  pressGear();
  // Folding flips the flag at once, but touch goes off with the next frame; unfolding turns it on
  // within the press itself. The gear's menu keeps its touch, since it is the way to unfold again.
  EXPECT_TRUE(panel_->menuItemMenu()->isTouchEnabled());
  EXPECT_TRUE(panel_->soundMenu()->isTouchEnabled());
  EXPECT_TRUE(panel_->shareMenu()->isTouchEnabled());
  frames(1);
  EXPECT_FALSE(panel_->menuItemMenu()->isTouchEnabled());
  EXPECT_FALSE(panel_->soundMenu()->isTouchEnabled());
  EXPECT_FALSE(panel_->shareMenu()->isTouchEnabled());
  EXPECT_TRUE(panel_->gearMenu()->isTouchEnabled());
}

TEST_F(SettingPanelTest, WhileFoldedThePlacesOfTheHiddenButtonsReachNothing) {
  bootPanel();
  const int flag = sound_flag;
  for (engine::Point at : {engine::Point{950, 575}, engine::Point{950, 450}}) tap(at);
  advance(0.5);
  // Counting from 0 covers the whole test, so no click was played. The unchanged flag rules out
  // the sound button and the level still running rules out the menu button.
  EXPECT_TRUE(audio().effectsPlayedSince(0).empty());
  EXPECT_EQ(sound_flag, flag);
  EXPECT_EQ(runningLayer<TestLevel>(), level_);
}

TEST_F(SettingPanelTest, AnyOtherFlagValueOnlyStopsTheMenuItem) {
  bootPanel();
  // 0 is neither the folded nor the unfolded value, so Setting takes neither path: no flip, no
  // click and no action on the gear.
  Menu_Open_Close = 0;
  panel_->Setting();
  EXPECT_EQ(Menu_Open_Close, 0);
  EXPECT_TRUE(audio().effectsPlayedSince(0).empty());
  EXPECT_EQ(panel_->gearItem()->numberOfRunningActions(), 0u);
}

// Menu and sound ----------------------------------------------------------------------------------------

TEST_F(SettingPanelTest, MenuButtonLeavesForTheLevelChooserAtOnce) {
  bootPanel();
  openFully();
  // Gives StopAllEffects something to silence. The stop has to come before the click, or the click
  // would be cut off together with the voice.
  engine::Director::instance().audio().playEffect("a voice.mp3");
  const size_t mark = audio().mark();
  const size_t bridgeMark = bridgeCalls().size();
  tap(panel_->menuItem());

  const std::vector<AudioCall> calls = audio().callsSince(mark);
  // Ends the test here if the list is too short for the two elements read below.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, AudioOp::StopAllEffects);
  EXPECT_EQ(calls[1].what, AudioOp::PlayEffect);
  EXPECT_EQ(calls[1].file, kClick);
  const std::vector<engine::JavaCall> javaCalls = bridgeCalls();
  ASSERT_GT(javaCalls.size(), bridgeMark);
  EXPECT_EQ(javaCalls[bridgeMark].method, "showMore");
  EXPECT_EQ(Menu_Open_Close, kPanelFolded);
  // Nothing is advanced after the tap, so the chooser must already be running, without a
  // transition in between.
  EXPECT_NE(runningLayer<LevelScreen>(), nullptr);
  EXPECT_FALSE(engine::Director::instance().isInTransition());
}

struct SoundSwitchCase {
  int flagBefore;
  int flagAfter;
  float music;
  float effects;
  const char* picture;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a parameter instead of the
// raw bytes of the struct.
void PrintTo(const SoundSwitchCase& c, std::ostream* os) { *os << "sound_flag " << c.flagBefore; }

class SoundSwitchTest : public SettingPanelTest,
                        public ::testing::WithParamInterface<SoundSwitchCase> {};

// Switching off mutes the music but leaves effects at the 0.5 set below, so the click is still
// heard. Switching on sets music to 0.2 and effects to 1.0. A flag of 5 is neither 0 nor 1: it
// stays 5, with the music at 0 and the off picture.
TEST_P(SoundSwitchTest, SwitchSetsTheVolumesAndThePicture) {
  const SoundSwitchCase& c = GetParam();
  sound_flag = c.flagBefore;
  bootPanel();
  openFully();
  engine::Director::instance().audio().setEffectsVolume(0.5f);
  const size_t mark = audio().mark();
  tap(panel_->soundItem());

  EXPECT_EQ(sound_flag, c.flagAfter);
  EXPECT_EQ(audio().effectsPlayedSince(mark), (std::vector<std::string>{kClick}));
  EXPECT_FLOAT_EQ(musicVolume(), c.music);
  EXPECT_FLOAT_EQ(effectsVolume(), c.effects);
  EXPECT_EQ(fileOf(panel_->soundItem()->normalImage()), c.picture);
  EXPECT_EQ(fileOf(panel_->soundItem()->selectedImage()), c.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SoundSwitchTest,
    ::testing::Values(SoundSwitchCase{0, 1, 0.0f, 0.5f, "Zq_sound-off.png"},  // effects still play
                      SoundSwitchCase{1, 0, 0.2f, 1.0f, "Zq_sound-on.png"},
                      SoundSwitchCase{5, 5, 0.0f, 0.5f, "Zq_sound-off.png"}),
    [](const auto& info) {
      return "From" + std::to_string(info.param.flagBefore) + "To" + std::to_string(info.param.flagAfter);
    });

// Share -------------------------------------------------------------------------------------------------

engine::Image readPng(const std::string& path) { return engine::test::readPngFile(path); }

class ShareTest : public SettingPanelTest {
 protected:
  void TearDown() override {
    // The factory is static and would carry over into later tests; the one that expects no render
    // backend needs it to be empty.
    engine::RenderTexture::setTargetFactory({});
    SettingPanelTest::TearDown();
  }
  std::string screenshotPath() const { return writableFolder() + "/Image_Save.png"; }
};

// Each colour channel may be off by up to 2, so 100 matches 98 to 102, while alpha must be exactly
// 255.
bool near(engine::Color4B pixel, engine::Color3B colour) {
  return std::abs(pixel.r - colour.r) <= 2 && std::abs(pixel.g - colour.g) <= 2 &&
         std::abs(pixel.b - colour.b) <= 2 && pixel.a == 255;
}

TEST_F(ShareTest, ScreenshotShowsTheLevelButNeitherThePanelNorTheHintButton) {
  // Gives Share something to render into; without it no picture is saved, as the next test shows.
  engine::installSdlRenderTextures();
  bootPanel();
  openFully();
  const size_t mark = audio().mark();
  panel_->Share();

  EXPECT_EQ(audio().effectsPlayedSince(mark), (std::vector<std::string>{kClick}));
  EXPECT_TRUE(logContains("Image Captured Successfully"));
  EXPECT_EQ(bridgeCallsTo("SaveImageAndroidJNI"), 1);

  const engine::Image shot = readPng(screenshotPath());
  // The size is asserted before a pixel is read, so the coordinates below are known to lie inside
  // the picture.
  ASSERT_EQ(shot.width, 1024);
  ASSERT_EQ(shot.height, 768);
  // Design y up; the picture's rows go top down.
  auto at = [&shot](int x, int y) { return shot.pixel(x, 768 - y); };
  EXPECT_TRUE(near(at(512, 384), level_test::kPieceColour)) << "the level's piece";
  // Plain background at these places shows that the items were hidden for the capture although the
  // panel was unfolded. Share is not sampled, because x 100000 lies outside the picture.
  const struct {
    const char* what;
    int x, y;
  } hidden[] = {{"hint button", 80, 700}, {"gear", 950, 700}, {"menu", 950, 575}, {"sound", 950, 450}};
  for (const auto& place : hidden)
    EXPECT_TRUE(near(at(place.x, place.y), level_test::kBackgroundColour))
        << place.what << " shows in the screenshot";

  // Everything hidden for the capture shows again.
  EXPECT_TRUE(level_->hintButton()->isVisible());
  for (engine::MenuItemSprite* item :
       {panel_->gearItem(), panel_->menuItem(), panel_->soundItem(), panel_->shareItem()})
    EXPECT_TRUE(item->isVisible());
}

TEST_F(ShareTest, WithoutARenderBackendNothingIsShared) {
  bootPanel();
  panel_->Share();
  EXPECT_FALSE(logContains("Image Captured Successfully"));
  EXPECT_TRUE(logContains("screenshot could not be saved"));
  // With no picture saved there is nothing to hand over, so the bridge must not be called.
  EXPECT_EQ(bridgeCallsTo("SaveImageAndroidJNI"), 0);
  // What was hidden for the capture has to come back on the failing path too, or the level would
  // go on without its gear and hint button.
  EXPECT_TRUE(level_->hintButton()->isVisible());
  EXPECT_TRUE(panel_->gearItem()->isVisible());
}

// Offered functions, globals -------------------------------------------------------------------------------

TEST_F(SettingPanelTest, OfferedFunctionsHideShowAndMoveTheMenus) {
  bootPanel();
  std::vector<engine::Menu*> menus = {panel_->gearMenu(), panel_->menuItemMenu(), panel_->soundMenu(),
                                      panel_->shareMenu()};
  std::vector<engine::MenuItemSprite*> items = {panel_->gearItem(), panel_->menuItem(),
                                                panel_->soundItem(), panel_->shareItem()};
  // SettingHide and SettingShow switch the visibility of the items, while the next pair works on
  // the x of the menus.
  panel_->SettingHide();
  for (auto* item : items) EXPECT_FALSE(item->isVisible());
  panel_->SettingShow();
  for (auto* item : items) EXPECT_TRUE(item->isVisible());

  panel_->hideSettingPanal();
  for (auto* menu : menus) EXPECT_EQ(menu->position().x, 10000.0f);
  EXPECT_EQ(panel_->soundMenu()->position().y, 450.0f);
  // Showing does not restore the built places: the menus go to x 865, not back to 950, and share
  // comes in from 100000 with them.
  panel_->showSettingPanal();
  for (auto* menu : menus) EXPECT_EQ(menu->position().x, 865.0f);

  panel_->left_side_panel();
  // 100 apart at one height, in the order of the list above: gear, menu, sound, share.
  const float xs[] = {60, 160, 260, 360};
  for (size_t i = 0; i < menus.size(); ++i)
    EXPECT_EQ(menus[i]->position(), (engine::Point{xs[i], 710}));

  panel_->changeSettingFlag();
  EXPECT_EQ(panel_->panelFlag(), 0);

  // scene() puts a new panel into a scene as its single child, with no level around it.
  engine::RefPtr<engine::Scene> scene = SettingPanel::scene();
  ASSERT_EQ(scene->childrenCount(), 1u);
  EXPECT_NE(dynamic_cast<SettingPanel*>(scene->children()[0].get()), nullptr);
}

TEST_F(SettingPanelTest, GlobalPointsAtTheNewestPanelAndNeverAtADeadOne) {
  bootPanel();
  EXPECT_EQ(ph5_settingBtns, panel_);
  back();  // the level and its panel are gone
  EXPECT_EQ(TestLevel::destroyed, 1);
  // The panel died with its level, so an address left in the global would dangle; null lets other
  // code see that there is none.
  EXPECT_EQ(ph5_settingBtns, nullptr);

  engine::Director::instance().replaceScene(makeLevelScene<TestLevel>());
  frames(1);
  // Looked up again, since panel_ still holds the address of the destroyed panel.
  SettingPanel* newest = find<SettingPanel>();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(ph5_settingBtns, newest);
}

}  // namespace
