// Render textures drawn by the gles backend: framebuffers read back for saving a PNG and
// for pixel tests, next to the software backend's targets; and the gear panel's
// screenshot of a level drawn through them.

#include "engine/backend/gles/gles_render_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "SettingPanel.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/render_texture.h"
#include "engine/node/sprite.h"
#include "gles/gles_test_kit.h"
#include "levels/matching_quiz_kit.h"
#include "support/asset_pack.h"
#include "support/png_file.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::test::solidPng;
using gles_test::differenceOf;

// Transparent black, which a target holds wherever nothing was drawn.
constexpr Color4B kClear{0, 0, 0, 0};

// Each channel is compared alone, and one channel off by more than the tolerance is enough to
// fail. The default of 2 absorbs rounding in blending: 127 passes for 128.
bool near(Color4B got, Color4B want, int tolerance = 2) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

class GlesRenderTargetTest : public ::testing::Test, public engine::test::GameDriver {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gles_test::ensureContext()) << gles_test::contextError();
    file("red.png", solidPng({255, 0, 0, 255}, 32));
    file("glass.png", solidPng({0, 0, 255, 128}, 32));
    boot(engine::Scene::create());
  }
  // The tests install a factory that outlives them, so it is emptied here to keep it from the
  // tests that follow.
  void TearDown() override { engine::RenderTexture::setTargetFactory({}); }

  engine::RefPtr<engine::Sprite> sprite(const std::string& file, engine::Point at) {
    auto s = engine::Sprite::create(file);
    s->setPosition(at);
    scene()->addChild(s);
    return s;
  }

  // What a target of size holds after drawing into it, with the backend factory installs.
  Image drawnBy(const std::function<void()>& install, int width, int height) {
    // The factory has to be in place before create(), since that is where the target's backend is
    // settled.
    install();
    auto target = engine::RenderTexture::create(width, height);
    target->begin();
    target->visitInto(*scene());
    target->end();
    // The image is returned by value, so two backends' results can be compared after their targets
    // are gone.
    return target->image();
  }
};

TEST_F(GlesRenderTargetTest, TargetHoldsWhatWasDrawnWhereItIsOnTransparencyAsTheSoftwareOnes) {
  sprite("red.png", {100, 100});
  // The pictures are 32 wide and centred on their positions: red covers 84 to 116 on both axes and
  // glass 100 to 132, so they overlap from 100 to 116.
  sprite("glass.png", {116, 116});  // half over the red
  const Image gles = drawnBy(engine::installGlesRenderTextures, 1024, 768);
  ASSERT_EQ(gles.width, 1024);
  ASSERT_EQ(gles.height, 768);
  EXPECT_TRUE(near(gles.pixel(10, 10), kClear)) << gles_test::show(gles.pixel(10, 10));
  // Design y runs up while image rows run down from the top, hence 768 minus y. The point 90, 90
  // lies in the red alone.
  EXPECT_TRUE(near(gles.pixel(90, 768 - 90), {255, 0, 0, 255}));
  // Half blue over red; half blue over nothing keeps its own alpha.
  EXPECT_TRUE(near(gles.pixel(110, 768 - 110), {127, 0, 128, 255}, 2)) << gles_test::show(gles.pixel(110, 768 - 110));
  // Colours are held multiplied by their alpha, so glass alone gives blue 255 * 128 / 255 = 128
  // with alpha 128. Over red it lets 127 of the red through, and the alphas add up to 255.
  EXPECT_TRUE(near(gles.pixel(128, 768 - 128), {0, 0, 128, 128}, 2)) << gles_test::show(gles.pixel(128, 768 - 128));

  const Image software = drawnBy(engine::installSdlRenderTextures, 1024, 768);
  const auto d = differenceOf(gles, software);
  EXPECT_LT(d.meanDifference, 0.05) << d;
  EXPECT_EQ(d.farPixels, 0) << d;
}

TEST_F(GlesRenderTargetTest, SmallerTargetShowsTheWholeDesignStretchedAndDrawingsAddUp) {
  engine::installGlesRenderTextures();
  // Half the design on each axis, so design 100, 100 lands at 50, 50 and 900, 700 at 450, 350,
  // counted from the bottom.
  auto target = engine::RenderTexture::create(512, 384);
  auto red = sprite("red.png", {100, 100});
  target->begin();
  target->visitInto(*red);
  target->end();
  red->setPosition({900, 700});
  // begin() keeps what the target already holds, so the same sprite ends up in it twice, once at
  // each position.
  target->begin();
  target->visitInto(*red);
  target->end();
  const Image image = target->image();
  EXPECT_TRUE(near(image.pixel(50, 384 - 50), {255, 0, 0, 255}));
  EXPECT_TRUE(near(image.pixel(450, 384 - 350), {255, 0, 0, 255}));
  EXPECT_TRUE(near(image.pixel(256, 192), kClear));

  target->clear();
  EXPECT_TRUE(near(target->image().pixel(50, 384 - 50), kClear)) << "clear() empties the target";
}

TEST_F(GlesRenderTargetTest, SavedPngHoldsTheTargetWithItsAlpha) {
  engine::installGlesRenderTextures();
  sprite("glass.png", {100, 100});
  auto target = engine::RenderTexture::create(1024, 768);
  target->begin();
  target->visitInto(*scene());
  target->end();
  ASSERT_TRUE(target->saveToFile("shot.png"));
  const Image saved = engine::test::readPngFile(writableFolder() + "/shot.png");
  ASSERT_EQ(saved.width, 1024);
  ASSERT_EQ(saved.height, 768);
  // PNG is lossless, so the bytes must match exactly. The file keeps the multiplied colours too:
  // glass is saved as blue 128, not 255.
  EXPECT_EQ(saved.rgba, target->image().rgba);
  EXPECT_TRUE(near(saved.pixel(100, 768 - 100), {0, 0, 128, 128}, 1));
}

TEST_F(GlesRenderTargetTest, DrawingIntoATargetLeavesTheFramebufferAndViewportAsTheyWere) {
  engine::installGlesRenderTextures();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Four different values, none of them the target's 64, so a viewport left behind or restored
  // with its fields mixed up would show.
  glViewport(3, 4, 500, 600);
  auto target = engine::RenderTexture::create(64, 64);
  target->begin();
  target->visitInto(*sprite("red.png", {10, 10}));
  target->end();
  // Starting at -1 keeps a query that wrote nothing from passing as framebuffer 0.
  GLint framebuffer = -1, viewport[4] = {};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(framebuffer, 0);
  EXPECT_EQ(viewport[0], 3);
  EXPECT_EQ(viewport[1], 4);
  EXPECT_EQ(viewport[2], 500);
  EXPECT_EQ(viewport[3], 600);
}

// The gear panel's share button, in a round of level 7 drawn from the asset pack.
class GlesScreenshot : public matching_test::QuizTest {
 protected:
  GlesScreenshot() : QuizTest(Pictures::None) {
    addAssetsFolder(kAssetPackFolder);
    level_ = &matching_test::kPictureQuiz;
  }
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_directory(kAssetPackFolder)) << "no asset pack was built";
    ASSERT_TRUE(gles_test::ensureContext()) << gles_test::contextError();
  }
  void TearDown() override { engine::RenderTexture::setTargetFactory({}); }

  // Every call writes the same screenshot file, so the picture is read back at once, before
  // another backend's share replaces it.
  Image share(const std::function<void()>& install) {
    install();
    ph7_settingBtns->Share();
    return engine::test::readPngFile(writableFolder() + "/" + SettingPanel::kScreenshotFile);
  }
};

TEST_F(GlesScreenshot, ShareSavesTheLevelWithoutThePanelAsTheSoftwareTargetDoes) {
  bootLevel();
  advance(2.5);
  // share() calls through this pointer, so it is checked once the level has booted.
  ASSERT_NE(ph7_settingBtns, nullptr);
  const Image gles = share(engine::installGlesRenderTextures);
  ASSERT_EQ(gles.width, 1024);
  ASSERT_EQ(gles.height, 768);
  EXPECT_TRUE(logContains("Image Captured Successfully"));
  const Image software = share(engine::installSdlRenderTextures);
  const auto d = differenceOf(gles, software);
  // A whole level is allowed more difference between the backends than the two flat sprites above:
  // a mean of 1.5 rather than 0.05, and a few far pixels.
  EXPECT_LT(d.meanDifference, 1.5) << d;
  EXPECT_LT(d.farPixels, 0.005) << d;

  // On the screen the gear shows; in the screenshot the level behind it does.
  const Image screen = gles_test::glesFrame();
  // A point on the gear at design 950, 700, which is row 68 from the top.
  const auto gearAt = [](const Image& image) { return image.pixel(950, 768 - 700); };
  // At least one channel has to differ by more than 24, so a slight difference in drawing does not
  // count as the gear being gone.
  EXPECT_FALSE(near(gearAt(gles), gearAt(screen), 24))
      << "the gear is in the screenshot: " << gles_test::show(gearAt(gles));
}

}  // namespace
