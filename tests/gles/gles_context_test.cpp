// A GL context lost and made again while the game runs (an Android surface re-created):
// the running scene is drawn as before, and render textures go on working.

#include "engine/backend/gles/gles_context.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backend/gles/gles_render_target.h"
#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/gles/gles_resources.h"
#include "engine/node/render_texture.h"
#include "engine/node/sprite.h"
#include "gles/gles_test_kit.h"
#include "levels/matching_quiz_kit.h"
#include "support/asset_pack.h"

namespace {

using gles_test::differenceOf;

// Both tests keep to one order: boot the level, advance 2.5 so it is running, draw, lose the
// context, restore, then draw again with the same renderer or target object. What was drawn before
// the loss is what the later checks are measured against.
class GlesContextLoss : public matching_test::QuizTest {
 protected:
  GlesContextLoss() : QuizTest(Pictures::None) {
    addAssetsFolder(kAssetPackFolder);
    level_ = &matching_test::kPictureQuiz;
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no level boots without its
    // assets or a context.
    ASSERT_TRUE(std::filesystem::is_directory(kAssetPackFolder)) << "no asset pack was built";
    ASSERT_TRUE(gles_test::ensureContext()) << gles_test::contextError();
  }
  void TearDown() override { engine::RenderTexture::setTargetFactory({}); }
};

TEST_F(GlesContextLoss, RunningSceneIsDrawnAsBeforeOnceTexturesAndProgramsAreMadeAgain) {
  bootLevel();
  advance(2.5);
  auto renderer = engine::GlesRenderer::createForScreen();
  ASSERT_NE(renderer, nullptr);
  gles_test::drawFrame(*renderer);
  const engine::Image before = renderer->captureFrame();
  // Without a texture made here, the zero expected after the loss would prove nothing.
  ASSERT_GT(engine::GlesResources::instance().pictureTextureCount(), 0u);

  ASSERT_TRUE(gles_test::loseContext());
  ASSERT_TRUE(engine::restoreGlesAfterContextLoss());
  EXPECT_EQ(engine::GlesResources::instance().pictureTextureCount(), 0u)
      << "the old context's textures are forgotten";
  gles_test::drawFrame(*renderer);
  const engine::Image after = renderer->captureFrame();
  const auto d = differenceOf(before, after);
  // The scene is not advanced between the two frames, so they can be held to no difference at all.
  EXPECT_EQ(d.meanDifference, 0) << d;
  EXPECT_GT(engine::GlesResources::instance().pictureTextureCount(), 0u);
  EXPECT_NE(quiz(), nullptr) << "the level goes on";
}

TEST_F(GlesContextLoss, RenderTextureStartsEmptyAgainAndStillDraws) {
  bootLevel();
  advance(2.5);
  engine::installGlesRenderTextures();
  auto target = engine::RenderTexture::create(1024, 768);
  target->begin();
  target->visitInto(*scene());
  target->end();
  // The centre must be covered first, so that alpha 0 there later can only come from the loss.
  ASSERT_GT(target->image().pixel(512, 384).a, 0);

  ASSERT_TRUE(gles_test::loseContext());
  ASSERT_TRUE(engine::restoreGlesAfterContextLoss());
  EXPECT_EQ(target->image().pixel(512, 384).a, 0) << "what it held went with the context";
  auto marker = engine::Sprite::create("Zq_setting.png");
  marker->setPosition({100, 100});
  scene()->addChild(marker, 10000);
  target->begin();
  target->visitInto(*marker);
  target->end();
  EXPECT_TRUE(logContains("render target starts empty again"));
  EXPECT_GT(target->image().pixel(100, 768 - 100).a, 0) << "it draws in the new context";
  // Only the marker was visited this time, so the centre stays empty: the old drawing has not come
  // back.
  EXPECT_EQ(target->image().pixel(512, 384).a, 0);
}

}  // namespace
