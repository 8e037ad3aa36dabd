/*
 * Draws nodes into a RenderTexture and checks the pixels, either through image() or in the PNG
 * that saveToFile() writes. Drawing runs through begin(), visitInto() and end(), and needs a
 * target factory, which installSdlRenderTextures() supplies. Design y runs upwards but picture
 * rows run downwards, so in a 1024 x 768 target the design point (x, y) is read at row 768 - y.
 * Director and the factory are shared, so the fixture resets both before and after each test.
 */
#include "engine/node/render_texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/base/log.h"
#include "engine/node/layer.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "engine/services/file_system.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"
#include "support/png_file.h"

namespace engine {
namespace {

Image readPng(const std::string& path) { return engine::test::readPngFile(path); }

class RenderTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    // An empty factory means no backend. Tests that need pixels install one themselves, and the
    // test without a backend relies on this start.
    RenderTexture::setTargetFactory({});
    // The process id keeps test processes running side by side out of each other's folder. The
    // closing slash is needed because file names are appended directly.
    folder_ = ::testing::TempDir() + "render_texture_test_" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(folder_);
    ASSERT_TRUE(files().setWritableFolder(folder_));
    // Gives the sprites a known size of 100 x 100 without an image file on disk.
    cache().registerImage("blank.png", {100, 100});
    scene_ = Scene::create();
    layer_ = Layer::create();
    scene_->addChild(layer_);
    Director::instance().runWithScene(scene_);
  }
  void TearDown() override {
    RenderTexture::setTargetFactory({});
    Director::instance().reset();
    std::filesystem::remove_all(folder_);
  }

  FileSystem& files() { return Director::instance().fileSystem(); }
  TextureCache& cache() { return Director::instance().textureCache(); }

  // The position is in the parent's space and marks the middle of the sprite, which therefore
  // reaches 50 units to each side.
  RefPtr<Sprite> addSprite(Node& parent, Point at, Color3B colour) {
    auto sprite = Sprite::create("blank.png");
    sprite->setPosition(at);
    sprite->setColor(colour);
    parent.addChild(sprite);
    return sprite;
  }

  std::string folder_;
  RefPtr<Scene> scene_;
  RefPtr<Layer> layer_;
};

TEST_F(RenderTextureTest, SavesWhatWasDrawnAsAPngWithAlphaInTheWritableFolder) {
  installSdlRenderTextures();
  addSprite(*layer_, {100, 100}, {255, 0, 0});
  auto hidden = addSprite(*layer_, {500, 500}, {0, 255, 0});
  hidden->setVisible(false);
  const Size win = Director::instance().winSize();
  auto target = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
  target->setPosition(win.width / 2, win.height / 2);
  target->begin();
  target->visitInto(*layer_);
  target->end();
  ASSERT_TRUE(target->saveToFile("Image_Save.png"));

  const Image saved = readPng(folder_ + "Image_Save.png");
  ASSERT_EQ(saved.width, 1024);
  ASSERT_EQ(saved.height, 768);
  // Upright: the sprite around design (100, 100) is near the bottom of the picture.
  EXPECT_EQ(saved.pixel(100, 768 - 100), (Color4B{255, 0, 0, 255}));
  // Also guards against an upside-down picture, in which the red sprite would appear at this very
  // pixel.
  EXPECT_EQ(saved.pixel(100, 100).a, 0) << "untouched pixels stay transparent";
  EXPECT_EQ(saved.pixel(500, 768 - 500).a, 0) << "hidden nodes are not drawn";
  EXPECT_EQ(target->image().pixel(100, 768 - 100), (Color4B{255, 0, 0, 255}));
}

// The holder stands at x 200 and the sprite at 100 inside it, so it must show up at x 300. The
// second begin() must not wipe the first drawing.
TEST_F(RenderTextureTest, NodeIsDrawnWhereItIsInTheWorldAndDrawingsAddUp) {
  installSdlRenderTextures();
  auto holder = Node::create();
  holder->setPosition(200, 0);
  layer_->addChild(holder);
  auto inner = addSprite(*holder, {100, 100}, {0, 0, 255});
  auto target = RenderTexture::create(1024, 768);
  target->begin();
  target->visitInto(*inner);
  target->end();
  inner->setPosition(100, 400);
  target->begin();
  target->visitInto(*inner);
  target->end();
  const Image image = target->image();
  EXPECT_EQ(image.pixel(300, 768 - 100), (Color4B{0, 0, 255, 255})) << "the first drawing stays";
  EXPECT_EQ(image.pixel(300, 768 - 400), (Color4B{0, 0, 255, 255}));
  // The sprite would land here if only its own position were used.
  EXPECT_EQ(image.pixel(100, 768 - 100).a, 0) << "the parent's offset counts";
}

TEST_F(RenderTextureTest, ClearEmptiesTheTargetSoTheNextDrawingStandsAlone) {
  installSdlRenderTextures();
  LogCapture logs;
  auto first = addSprite(*layer_, {100, 100}, {255, 0, 0});
  auto second = addSprite(*layer_, {300, 300}, {0, 255, 0});
  auto target = RenderTexture::create(1024, 768);
  target->begin();
  target->visitInto(*first);
  target->clear();  // while drawing: ignored
  target->end();
  EXPECT_TRUE(logs.contains("clear() while drawing"));
  // Still opaque, so the clear() between begin() and end() had no effect beyond its log line.
  EXPECT_EQ(target->image().pixel(100, 768 - 100).a, 255);

  target->clear();
  // Read before the next begin(), which shows that clear() works at once and does not wait for a
  // new drawing.
  EXPECT_EQ(target->image().pixel(100, 768 - 100).a, 0) << "cleared before any new drawing";
  target->begin();
  target->visitInto(*second);
  target->end();
  const Image image = target->image();
  ASSERT_EQ(image.width, 1024);
  EXPECT_EQ(image.pixel(100, 768 - 100).a, 0) << "what was drawn before the clear is gone";
  EXPECT_EQ(image.pixel(300, 768 - 300), (Color4B{0, 255, 0, 255}));
}

TEST_F(RenderTextureTest, SmallerTargetShowsTheWholeDesignAreaStretched) {
  installSdlRenderTextures();
  addSprite(*layer_, {512, 384}, {255, 255, 255});  // design 462..562 x 334..434
  auto target = RenderTexture::create(256, 192);
  target->begin();
  target->visitInto(*layer_);
  target->end();
  const Image image = target->image();
  ASSERT_EQ(image.width, 256);
  EXPECT_EQ(image.pixel(128, 96).a, 255);
  EXPECT_EQ(image.pixel(112, 96).a, 0);
  EXPECT_EQ(image.pixel(144, 96).a, 0);
}

// Saving needs no begin() and end() beforehand; the target then counts as empty, not as missing.
TEST_F(RenderTextureTest, NeverDrawnTargetSavesFullyTransparent) {
  installSdlRenderTextures();
  auto target = RenderTexture::create(8, 4);
  ASSERT_TRUE(target->saveToFile("empty.png"));
  const Image saved = readPng(folder_ + "empty.png");
  ASSERT_EQ(saved.width, 8);
  ASSERT_EQ(saved.height, 4);
  EXPECT_EQ(saved.pixel(3, 2), (Color4B{0, 0, 0, 0}));
}

TEST_F(RenderTextureTest, WithoutABackendNothingIsDrawnAndSavingFails) {
  LogCapture logs;
  auto target = RenderTexture::create(64, 64);
  target->begin();
  target->visitInto(*layer_);
  target->end();
  EXPECT_TRUE(target->image().empty());
  EXPECT_FALSE(target->saveToFile("Image_Save.png"));
  // A failed save must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "Image_Save.png"));
  EXPECT_TRUE(logs.contains("no drawing backend"));
}

TEST_F(RenderTextureTest, MisuseIsLoggedAndHarmless) {
  installSdlRenderTextures();
  LogCapture logs;
  auto tiny = RenderTexture::create(0, -3);
  EXPECT_EQ(tiny->pixelWidth(), 1);
  EXPECT_EQ(tiny->pixelHeight(), 1);
  auto huge = RenderTexture::create(100000, 10);
  EXPECT_EQ(huge->pixelWidth(), RenderTexture::kMaxSide);
  EXPECT_EQ(huge->contentSize(), (Size{RenderTexture::kMaxSide, 10}));
  // Three sides were clamped: 0 and -3 up to 1, and 100000 down to kMaxSide. The height of 10 was
  // in range and logs nothing.
  EXPECT_EQ(logs.count("out of range"), 3);

  auto target = RenderTexture::create(16, 16);
  // Each misplaced call is skipped with a log line, and the target stays usable for the calls that
  // follow.
  target->visitInto(*layer_);  // outside begin/end
  target->begin();
  target->begin();
  target->end();
  target->end();
  EXPECT_TRUE(logs.contains("outside begin() and end()"));
  EXPECT_TRUE(logs.contains("already drawing"));
  EXPECT_FALSE(target->saveToFile(""));
  // Saving does not create missing folders, so a path into one fails.
  EXPECT_FALSE(target->saveToFile("no_such_folder/shot.png"));
}

TEST(PngEncoding, RejectsPixelsThatDoNotMatchTheSize) {
  Director::instance().reset();
  LogCapture logs;
  Image bad;
  bad.width = 2;
  bad.height = 2;
  // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, so this one is a byte short and encoding it would
  // read past the end.
  bad.rgba.assign(15, 0);
  EXPECT_TRUE(encodePng(bad).empty());
  // A default image has no pixels and is refused too, which makes the second of the two log lines.
  EXPECT_TRUE(encodePng(Image{}).empty());
  EXPECT_EQ(logs.count("png: cannot encode"), 2);
}

}  // namespace
}  // namespace engine
