// The gles renderer in a headless GL ES context: what it draws of sprites, labels,
// particles, skeletons, placeholders and debug primitives, its batching, its viewport, and
// frames of small scenes next to the software renderer's.

#include "engine/backend/gles/gles_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/gles/gles_resources.h"
#include "engine/backend/gles/gles_shader_cache.h"
#include "engine/node/label.h"
#include "engine/node/layer.h"
#include "engine/node/particle_system.h"
#include "engine/node/primitives.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "engine/time/director.h"
#include "gles/gles_test_kit.h"
#include "support/game_driver.h"
#include "support/png_file.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::Point;
using engine::test::pngOf;
using gles_test::differenceOf;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// 64 x 64 in quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
std::vector<std::uint8_t> quadrantsPng() {
  return pngOf(64, 64, [](int x, int y) {
    if (y < 32) return x < 32 ? kRed : kGreen;
    return x < 32 ? kBlue : kWhite;
  });
}

::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 3) {
  auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure()
           << "got " << gles_test::show(got) << ", want " << gles_test::show(want);
  return ::testing::AssertionSuccess();
}

// A layer whose own drawing hook draws through the primitive program.
class HookLayer : public engine::Layer {
 public:
  std::function<void(const engine::AffineTransform&)> hook;
  void draw(engine::Renderer&, const engine::AffineTransform& toWorld) override {
    if (hook) hook(toWorld);
  }
};

class GlesRendererTest : public ::testing::Test, public engine::test::GameDriver {
 protected:
  void SetUp() override { ASSERT_TRUE(gles_test::ensureContext()) << gles_test::contextError(); }

  engine::RefPtr<engine::Scene> scene_ = engine::Scene::create();

  void show(engine::RefPtr<engine::Node> node, int z = 0) { scene_->addChild(node, z); }
  void start() { boot(scene_); }

  engine::RefPtr<engine::Sprite> sprite(const std::string& file, Point at) {
    auto s = engine::Sprite::create(file);
    s->setPosition(at);
    return s;
  }
};

TEST_F(GlesRendererTest, TheHeadlessContextIsOpenGlEs) {
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(version.rfind("OpenGL ES", 0), 0u) << version;
  EXPECT_FALSE(gles_test::context()->rendererName().empty());
}

TEST_F(GlesRendererTest, SpriteShowsItsPictureUprightWhereItStands) {
  file("quadrants.png", quadrantsPng());
  show(sprite("quadrants.png", {100, 100}));
  start();
  const Image frame = gles_test::glesFrame();
  ASSERT_EQ(frame.width, 1024);
  ASSERT_EQ(frame.height, 768);
  // The sprite covers design x 68..132, y 68..132 (y up): rows 636..700 from the top.
  EXPECT_TRUE(near(frame.pixel(80, 768 - 120), kRed));
  EXPECT_TRUE(near(frame.pixel(120, 768 - 120), kGreen));
  EXPECT_TRUE(near(frame.pixel(80, 768 - 80), kBlue));
  EXPECT_TRUE(near(frame.pixel(120, 768 - 80), kWhite));
  EXPECT_TRUE(near(frame.pixel(10, 10), kBlack)) << "the frame is cleared to black";
}

// The debug square over design 200..300.
void drawDebugSquare(const engine::AffineTransform& toWorld) {
  gles_test::drawDebugSquare(toWorld, 200, 200, 300, 300);
}

TEST_F(GlesRendererTest, LayersDrawingHookDrawsThroughThePositionColourProgramInItsColour) {
  const engine::GlesProgram* program = engine::GlesResources::instance().shaders().programForKey(
      engine::GlesShaderCache::kPositionUColor);
  ASSERT_NE(program, nullptr);
  EXPECT_GE(program->color, 0) << "\"ShaderPosition_uColor\" has its \"u_color\"";
  auto layer = engine::makeRef<HookLayer>();
  layer->hook = drawDebugSquare;
  show(layer);
  start();
  const Image frame = gles_test::glesFrame();
  EXPECT_TRUE(near(frame.pixel(250, 768 - 250), {128, 0, 0, 255}, 2)) << "half red over black";
  EXPECT_TRUE(near(frame.pixel(250, 768 - 200), kGreen, 2)) << "the outline";
  EXPECT_TRUE(near(frame.pixel(150, 768 - 250), kBlack)) << "nothing outside";
}

TEST_F(GlesRendererTest, PrimitivesDrawInOrderBetweenTheNodesAroundThem) {
  file("quadrants.png", quadrantsPng());
  auto below = sprite("quadrants.png", {250, 250});
  below->setScale(4);  // 256 x 256 around the square
  show(below, 0);
  auto layer = engine::makeRef<HookLayer>();
  layer->hook = drawDebugSquare;
  show(layer, 1);
  auto above = sprite("quadrants.png", {290, 290});
  above->setScale(0.25f);  // 16 x 16, over the square's top-right corner
  show(above, 2);
  start();
  const Image frame = gles_test::glesFrame();
  // Top-left quadrant of the sprite below is red: half red over it stays red.
  EXPECT_TRUE(near(frame.pixel(230, 768 - 270), kRed, 2));
  // Bottom-right is white: half red over white.
  EXPECT_TRUE(near(frame.pixel(270, 768 - 230), {255, 128, 128, 255}, 2));
  // The sprite above covers the fill: its bottom-right quadrant is white.
  EXPECT_TRUE(near(frame.pixel(294, 768 - 286), kWhite, 2));
}

TEST_F(GlesRendererTest, QuadsOfOnePictureAreOneDrawAndEachChangeOfPictureAnother) {
  file("a.png", quadrantsPng());
  file("b.png", quadrantsPng());
  for (int i = 0; i < 60; ++i) show(sprite("a.png", {20.0f + 15 * i, 300}));
  start();
  auto renderer = engine::GlesRenderer::createForScreen();
  ASSERT_NE(renderer, nullptr);
  gles_test::drawFrame(*renderer);
  EXPECT_EQ(renderer->drawCalls(), 1);

  for (int i = 0; i < 20; ++i) show(sprite(i % 2 ? "a.png" : "b.png", {20.0f + 15 * i, 500}), 1);
  gles_test::drawFrame(*renderer);
  EXPECT_EQ(renderer->drawCalls(), 1 + 20) << "the row of a.png, then one draw per alternation";
}

TEST_F(GlesRendererTest, DesignIsStretchedToTheWholeSurfaceEachAxisByItsOwnFactor) {
  file("quadrants.png", quadrantsPng());
  // A 64 x 64 picture scaled to cover exactly the 1024 x 768 design.
  auto whole = sprite("quadrants.png", {512, 384});
  whole->setScale(16, 12);
  show(whole);
  start();
  engine::Director::instance().setFrameSize({1280, 800});
  const Image frame = gles_test::glesFrame();
  ASSERT_EQ(frame.width, 1280);
  ASSERT_EQ(frame.height, 800);
  EXPECT_TRUE(near(frame.pixel(2, 2), kRed));
  EXPECT_TRUE(near(frame.pixel(1277, 2), kGreen));
  EXPECT_TRUE(near(frame.pixel(2, 797), kBlue));
  EXPECT_TRUE(near(frame.pixel(1277, 797), kWhite));
  // The quadrants meet at the surface's centre (smoothed over a texel, 20 x 16.7 pixels).
  EXPECT_TRUE(near(frame.pixel(610, 375), kRed));
  EXPECT_TRUE(near(frame.pixel(670, 425), kWhite));
}

TEST_F(GlesRendererTest, MissingPictureIsAGreyBoxOutlinedInMagentaAsTheSoftwareDrawsIt) {
  show(sprite("nowhere.png", {512, 384}));
  start();
  const Image gles = gles_test::glesFrame();
  const Color4B inside = gles.pixel(488, 408);  // clear of the outline and of the name
  EXPECT_TRUE(near(inside, {128, 128, 128, 255}, 1));
  bool outline = false;
  for (int x = 478; x <= 482 && !outline; ++x) outline = near(gles.pixel(x, 384), {255, 0, 255, 255}, 2);
  EXPECT_TRUE(outline) << "no magenta outline on the placeholder's left edge";
  const auto d = differenceOf(gles, gles_test::softwareFrame());
  EXPECT_LT(d.farPixels, 0.0005) << d;
}

TEST_F(GlesRendererTest, WithoutACurrentContextNoRendererIsMade) {
  engine::HeadlessEglContext::releaseCurrent();
  EXPECT_EQ(engine::GlesRenderer::createForScreen(), nullptr);
  EXPECT_TRUE(logContains("no GL context is current"));
  ASSERT_TRUE(gles_test::ensureContext());
  EXPECT_NE(engine::GlesRenderer::createForScreen(), nullptr);
}

}  // namespace
