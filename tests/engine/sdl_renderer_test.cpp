/*
 * Checks the SDL renderer by drawing scenes and reading pixels back. Most tests share a fixture
 * that draws off screen at the design size of 1024 x 768, so a design point maps to one pixel with
 * y turned over; a second fixture uses a hidden window. Expected colours are either worked out by
 * hand and compared with a small tolerance, or produced by SDL's own software renderer and
 * compared exactly. The Director is shared by the tests, so each starts from a reset one, and it
 * must drop its renderer before that renderer is destroyed.
 */
#include "engine/backend/sdl/sdl_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/base/log.h"
#include "engine/node/label.h"
#include "engine/node/layer.h"
#include "engine/node/particle_system.h"
#include "engine/node/primitives.h"
#include "engine/node/render_texture.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"
#include "engine/services/file_system.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"
#include "support/png_file.h"

namespace engine {
namespace {

using test::pngOf;
using test::solidPng;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// 16 x 16 in quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
std::vector<std::uint8_t> quadrantsPng() {
  return pngOf(16, 16, [](int x, int y) {
    if (y < 8) return x < 8 ? kRed : kGreen;
    return x < 8 ? kBlue : kWhite;
  });
}

::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 2) {
  auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
           << int(got.a) << "), want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
           << ", " << int(want.a) << ")";
  return ::testing::AssertionSuccess();
}

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    // A separate singleton from the Director: its recorded draws and counts would carry over into
    // the next test.
    PrimitiveDrawing::instance().reset();
    renderer_ = SdlRenderer::createOffscreen(1024, 768);
    ASSERT_TRUE(renderer_);
    scene_ = Scene::create();
    Director::instance().runWithScene(scene_);
    Director::instance().setRenderer(renderer_.get());
  }
  void TearDown() override {
    // Cleared first, so nothing in the reset can reach a renderer through the Director. renderer_
    // itself is destroyed after this, with the fixture.
    Director::instance().setRenderer(nullptr);
    Director::instance().reset();
    PrimitiveDrawing::instance().reset();
  }

  FileSystem& files() { return Director::instance().fileSystem(); }
  TextureCache& cache() { return Director::instance().textureCache(); }

  // Draws one frame and gives its pixels.
  Image frame() {
    Director::instance().runFrames(1);
    return renderer_->captureFrame();
  }
  // The pixel under a design point (the output is the design size here).
  static Color4B at(const Image& image, float x, float y) {
    // Design y runs up and image rows run down: y 235 is row 533. y must be above 0, because 0
    // would give row 768, one past the last.
    return image.pixel(static_cast<int>(x), static_cast<int>(768 - y));
  }
  // Visits the whole-number points of the area, minimum edge included and maximum edge left out,
  // so an area of 40 x 60 points tests 2400 pixels. The area is in design points, with y up.
  static int countPixels(const Image& image, Rect area, const std::function<bool(Color4B)>& test) {
    int n = 0;
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
      for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x)
        if (test(at(image, static_cast<float>(x), static_cast<float>(y)))) ++n;
    return n;
  }

  // Returns a second reference beside the scene's, so the sprite stays usable even after a test
  // removes it from the scene.
  RefPtr<Sprite> addSprite(const std::string& file, Point at, float scale = 1) {
    auto sprite = Sprite::create(file);
    sprite->setPosition(at);
    sprite->setScale(scale);
    scene_->addChild(sprite);
    return sprite;
  }

  std::unique_ptr<SdlRenderer> renderer_;
  RefPtr<Scene> scene_;
};

TEST_F(SdlRendererTest, ClearsToBlackAndKeepsTheOutputSize) {
  const Image image = frame();
  EXPECT_EQ(image.width, 1024);
  EXPECT_EQ(image.height, 768);
  EXPECT_TRUE(near(image.pixel(0, 0), kBlack));
  EXPECT_TRUE(near(image.pixel(1023, 767), kBlack));
  EXPECT_TRUE(renderer_->isOffscreen());
}

// Where the picture's quadrants land: the colours seen at the sprite's top-left and
// top-right quarter, each 10 points from its centre.
struct PoseCase {
  const char* name;
  // Runs after the sprite has been placed at (200, 200) with scale 2.5, so a pose that sets a
  // scale replaces that one and has to repeat the 2.5.
  std::function<void(Sprite&)> pose;
  Color4B topLeft, topRight;
};

class SdlRendererPoseTest : public SdlRendererTest,
                            public ::testing::WithParamInterface<PoseCase> {};

// The first two probes lie 10 points left or right of the centre and 10 above it, well inside the
// quarters of a 40 x 40 sprite. The third lies 35 above the centre, past the half height of 20.
TEST_P(SdlRendererPoseTest, DrawsThePictureThroughTheWholeTransform) {
  files().addMemoryFile("quadrants.png", quadrantsPng());
  auto sprite = addSprite("quadrants.png", {200, 200}, 2.5f);  // 40 x 40
  GetParam().pose(*sprite);
  const Image image = frame();
  EXPECT_TRUE(near(at(image, 190, 210), GetParam().topLeft)) << "top left";
  EXPECT_TRUE(near(at(image, 210, 210), GetParam().topRight)) << "top right";
  EXPECT_TRUE(near(at(image, 200, 235), kBlack)) << "outside the 40 x 40 sprite";
}

// Each case gives the colours seen after the pose, at top left and top right. Turned 90 degrees
// clockwise, the picture's bottom-left quarter moves to the top left and its top-left quarter to
// the top right, so blue and red are seen.
INSTANTIATE_TEST_SUITE_P(
    Poses, SdlRendererPoseTest,
    ::testing::Values(
        PoseCase{"Upright", [](Sprite&) {}, kRed, kGreen},
        PoseCase{"FlipX", [](Sprite& s) { s.setFlipX(true); }, kGreen, kRed},
        PoseCase{"FlipY", [](Sprite& s) { s.setFlipY(true); }, kBlue, kWhite},
        PoseCase{"NegativeScaleX", [](Sprite& s) { s.setScaleX(-2.5f); }, kGreen, kRed},
        PoseCase{"NegativeScaleBoth", [](Sprite& s) { s.setScale(-2.5f, -2.5f); }, kWhite, kBlue},
        PoseCase{"Rotated90Clockwise", [](Sprite& s) { s.setRotation(90); }, kBlue, kRed},
        PoseCase{"Rotated180", [](Sprite& s) { s.setRotation(180); }, kWhite, kBlue},
        // 60 x 30: the quarters' centres sit 15 x 7.5 from the centre, so 10 is still inside.
        PoseCase{"NonUniformScale", [](Sprite& s) { s.setScale(3.75f, 1.875f); }, kRed, kGreen},
        // The parent doubles x: the sprite at parent x 100 shows around world x 200.
        PoseCase{"RotatedInAStretchedParent",
                 [](Sprite& s) {
                   auto parent = Node::create();
                   parent->setScale(2, 1);
                   RefPtr<Sprite> keep(&s);
                   s.removeFromParent();
                   s.setPosition(100, 200);
                   s.setRotation(90);
                   parent->addChild(keep);
                   Director::instance().runningScene()->addChild(parent);
                 },
                 kBlue, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlRendererTest, ShearedSpriteIsDrawnThroughItsTransform) {
  files().addMemoryFile("quadrants.png", quadrantsPng());
  // Turned 45 degrees inside a parent that doubles x: the quarters' centres, 10 points out
  // along the diagonals, end up left, right, above and below the centre.
  auto parent = Node::create();
  // The parent's stretch comes after the turn, so the square becomes a rhombus. Red's centre at
  // (-10, 10) turns to (0, 14.1) and lands at (200, 214); green's at (10, 10) turns to (14.1, 0),
  // is doubled to 28.3 and lands at (228, 200).
  parent->setScale(2, 1);
  scene_->addChild(parent);
  auto sprite = Sprite::create("quadrants.png");
  sprite->setScale(2.5f);
  sprite->setRotation(45);
  sprite->setPosition(100, 200);
  parent->addChild(sprite);
  const Image image = frame();
  EXPECT_TRUE(near(at(image, 200, 214), kRed));
  EXPECT_TRUE(near(at(image, 228, 200), kGreen));
  EXPECT_TRUE(near(at(image, 172, 200), kBlue));
  EXPECT_TRUE(near(at(image, 200, 186), kWhite));
  // The upper tip of the rhombus is 28.3 points above the centre, so 35 above it is outside.
  EXPECT_TRUE(near(at(image, 200, 235), kBlack));
}

TEST_F(SdlRendererTest, TintsByColourAndBlendsByOpacity) {
  cache().registerImage("blank.png", {10, 10});  // declared without a file: drawn white
  auto plain = addSprite("blank.png", {100, 100}, 4);
  auto red = addSprite("blank.png", {200, 100}, 4);
  red->setColor({255, 0, 0});
  auto half = addSprite("blank.png", {300, 100}, 4);
  half->setColor({0, 0, 255});
  half->setOpacity(128);
  auto hidden = addSprite("blank.png", {400, 100}, 4);
  hidden->setOpacity(0);
  const Image image = frame();
  EXPECT_TRUE(near(at(image, 100, 100), kWhite));
  EXPECT_TRUE(near(at(image, 200, 100), kRed));
  EXPECT_TRUE(near(at(image, 300, 100), {0, 0, 128, 255}));
  EXPECT_TRUE(near(at(image, 400, 100), kBlack));
}

TEST_F(SdlRendererTest, BlendsTransparentPixelsOverWhatIsBehind) {
  files().addMemoryFile("glass.png", solidPng({0, 255, 0, 64}));
  cache().registerImage("wall.png", {10, 10});
  // Added first, so it is drawn behind the glass. With alpha 64, the glass gives 255 * 64 / 255 =
  // 64 green and leaves 255 * 191 / 255 = 191 of the wall's red.
  addSprite("wall.png", {100, 100}, 10)->setColor({255, 0, 0});
  addSprite("glass.png", {100, 100}, 10);
  EXPECT_TRUE(near(at(frame(), 100, 100), {191, 64, 0, 255}));
}

TEST_F(SdlRendererTest, StretchesTheDesignToTheOutputWithYDown) {
  // The Director lets go of the old renderer before the assignment below destroys it.
  Director::instance().setRenderer(nullptr);
  renderer_ = SdlRenderer::createOffscreen(512, 192);  // x halved, y quartered
  ASSERT_TRUE(renderer_);
  Director::instance().setRenderer(renderer_.get());
  cache().registerImage("blank.png", {100, 100});
  addSprite("blank.png", {512, 700});
  const Image image = frame();
  ASSERT_EQ(image.width, 512);
  ASSERT_EQ(image.height, 192);
  // The sprite spans design x 462..562 and y 650..750: pixels x 231..281, y 4..29.
  EXPECT_TRUE(near(image.pixel(256, 16), kWhite));
  EXPECT_TRUE(near(image.pixel(233, 6), kWhite));
  EXPECT_TRUE(near(image.pixel(228, 16), kBlack));
  EXPECT_TRUE(near(image.pixel(284, 16), kBlack));
  EXPECT_TRUE(near(image.pixel(256, 32), kBlack));
}

TEST_F(SdlRendererTest, MissingPictureIsABoxWithItsNameInside) {
  LogCapture logs;
  addSprite("no_such_picture.png", {500, 400}, 2);  // the 64 x 64 placeholder, drawn 128 x 128
  const Image image = frame();
  const Color4B magenta{255, 0, 255, 255};
  // The box spans x 436 to 564 and y 336 to 464. Its outline may be rounded to either of the first
  // two columns, so either is accepted.
  EXPECT_TRUE(near(at(image, 436, 400), magenta) || near(at(image, 437, 400), magenta))
      << "outline, left edge";
  EXPECT_TRUE(near(at(image, 445, 345), {128, 128, 128, 255})) << "fill, near a corner";
  // Only white passes both limits: the magenta outline has no green and the grey fill stays at
  // 128.
  const int bright =
      countPixels(image, {440, 380, 120, 40}, [](Color4B c) { return c.r > 200 && c.g > 200; });
  EXPECT_GT(bright, 20) << "the file name written in white";
  EXPECT_TRUE(near(at(image, 500, 470), kBlack)) << "outside the box";
  EXPECT_EQ(logs.count("no_such_picture.png"), 1);
  frame();
  EXPECT_EQ(logs.count("no_such_picture.png"), 1) << "logged once";
}

TEST_F(SdlRendererTest, UndecodablePictureIsDrawnAsAPlaceholder) {
  // A valid PNG header on broken data: the cache takes the size, the decoder gives up.
  std::vector<std::uint8_t> bytes = solidPng(kRed, 16);
  // The PNG signature and its first chunk, which holds the size, take 33 bytes; cutting at 40
  // keeps them and breaks off the chunk that follows.
  bytes.resize(40);
  files().addMemoryFile("broken.png", bytes);
  LogCapture logs;
  addSprite("broken.png", {100, 100}, 4);
  const Image image = frame();
  EXPECT_TRUE(near(at(image, 70, 70), {128, 128, 128, 255}));
  EXPECT_TRUE(logs.contains("broken.png"));
}

TEST_F(SdlRendererTest, PictureReloadedByTheCacheIsDecodedAgain) {
  files().addMemoryFile("swap.png", solidPng(kRed));
  addSprite("swap.png", {100, 100}, 10);
  EXPECT_TRUE(near(at(frame(), 100, 100), kRed));
  // Replacing the file alone changes nothing on screen; the renderer shows the new picture only
  // after the cache has reloaded it.
  files().addMemoryFile("swap.png", solidPng(kGreen));
  EXPECT_TRUE(near(at(frame(), 100, 100), kRed)) << "decoded once, not per frame";
  cache().reloadAll();
  EXPECT_TRUE(near(at(frame(), 100, 100), kGreen));
}

TEST_F(SdlRendererTest, LabelTextIsDrawnInItsColourInsideItsContent) {
  Director::instance().setFonts(makeSdlFonts());  // measured with the font it is drawn in
  auto label = Label::create("HHHH", "DejaVuSans", 40);
  label->setPosition(300, 300);
  label->setColor({255, 0, 0});
  scene_->addChild(label);
  const Image image = frame();
  const Size size = label->contentSize();
  ASSERT_GT(size.width, 0);
  const Rect box{300 - size.width / 2, 300 - size.height / 2, size.width, size.height};
  const int red =
      countPixels(image, box, [](Color4B c) { return c.r > 200 && c.g < 40 && c.b < 40; });
  EXPECT_GT(red, 200);
  // The box grown by 40 points on each side. It contains the inner box, so equal counts of lit
  // pixels mean that none lies in the border between them.
  const Rect around{box.minX() - 40, box.minY() - 40, box.size.width + 80, box.size.height + 80};
  auto lit = [](Color4B c) { return c.r > 0 || c.g > 0 || c.b > 0; };
  EXPECT_EQ(countPixels(image, around, lit), countPixels(image, box, lit))
      << "nothing drawn outside the content";
}

// A layer whose draw hook draws debug shapes, as a physics debug view does.
class DebugLayer : public Layer {
 public:
  void draw(Renderer& renderer, const AffineTransform& toWorld) override {
    Layer::draw(renderer, toWorld);
    PrimitiveDrawing& gl = PrimitiveDrawing::instance();
    // Until popMatrix(), vertices are given in the layer's own coordinates. Push and pop must stay
    // paired, or later shapes would be placed by this layer's transform.
    gl.pushMatrix(toWorld);
    ShaderProgram* program = gl.shaderCache().programForKey(ShaderCache::kPositionUColor);
    program->use();
    program->setUniformsForBuiltins();
    const int colour = program->uniformLocation(ShaderCache::kColorUniform);
    // Four corners as x, y pairs, in order around the square, as a fan needs. The arrays are
    // passed by pointer and stay in scope past their draw call.
    const float square[] = {0, 0, 100, 0, 100, 100, 0, 100};
    program->setUniform4f(colour, 1, 0, 0, 1);
    gl.vertexAttribPointer(0, 2, square, 4);
    gl.drawArrays(PrimitiveMode::TriangleFan, 0, 4);
    const float line[] = {0, 150, 100, 150};
    program->setUniform4f(colour, 0, 1, 0, 1);
    gl.vertexAttribPointer(0, 2, line, 2);
    gl.drawArrays(PrimitiveMode::Lines, 0, 2);
    // The count is reported by hand and has to match the two drawArrays calls above; the test
    // expects drawCount() to be 2.
    gl.addDrawCalls(2);
    gl.popMatrix();
  }
};

// The layer's own draw comes after the child at z -1 and before the one at z 1. With the layer at
// (200, 100), the fan covers (200, 100) to (300, 200), the blue child's centre is at (220, 150)
// and the white child's at (280, 150).
TEST_F(SdlRendererTest, PrimitivesDrawInTheirNodesSpaceBetweenItsChildren) {
  auto layer = createNode<DebugLayer>();
  layer->setPosition(200, 100);  // a layer is placed by its bottom-left corner
  scene_->addChild(layer);
  cache().registerImage("blank.png", {20, 20});
  auto below = Sprite::create("blank.png");
  below->setPosition(20, 50);
  below->setColor({0, 0, 255});
  layer->addChild(below, -1);
  auto above = Sprite::create("blank.png");
  above->setPosition(80, 50);
  layer->addChild(above, 1);
  const Image image = frame();
  EXPECT_TRUE(near(at(image, 250, 150), kRed)) << "the fan, moved with the layer";
  EXPECT_TRUE(near(at(image, 220, 150), kRed)) << "the fan covers the child below z 0";
  EXPECT_TRUE(near(at(image, 280, 150), kWhite)) << "the child above z 0 covers the fan";
  EXPECT_TRUE(near(at(image, 250, 250), kGreen)) << "the line";
  EXPECT_TRUE(near(at(image, 150, 150), kBlack));
  EXPECT_EQ(PrimitiveDrawing::instance().draws().size(), 2u);
  EXPECT_EQ(PrimitiveDrawing::instance().drawCount(), 2);
}

TEST_F(SdlRendererTest, FadeDarkensTheOutgoingSceneThenBrightensTheIncomingOne) {
  cache().registerImage("blank.png", {1024, 768});
  addSprite("blank.png", {512, 384})->setColor({255, 0, 0});
  auto next = Scene::create();
  auto green = Sprite::create("blank.png");
  green->setPosition(512, 384);
  green->setColor({0, 255, 0});
  next->addChild(green);
  Director& director = Director::instance();
  director.replaceScene(next, 0.5f);

  // The colour a frame shows, with the fade's progress when it was drawn.
  std::vector<std::pair<float, Color4B>> frames;
  // 40 frames are more than the 30 that half a second takes, so the last ones show the new scene
  // with the fade over.
  for (int i = 0; i < 40; ++i) {
    const Image image = frame();
    // Once the fade has ended the progress counts as 1, so shownAt() can search a list that only
    // rises.
    frames.emplace_back(director.isInTransition() ? director.transitionProgress() : 1.0f,
                        image.pixel(512, 384));
  }
  // Finds the first frame at or past the given progress; the small slack makes up for float
  // rounding. If there is none, the last frame is given.
  auto shownAt = [&](float progress) {
    for (auto& [p, colour] : frames)
      if (p >= progress - 1e-4f) return std::make_pair(p, colour);
    return frames.back();
  };
  auto [quarter, dim] = shownAt(0.25f);
  // The outgoing scene fades out over the first half: at progress 0.25, 255 * (1 - 0.5) leaves 127
  // of the red. The formula takes the progress actually found, which may lie a little past the one
  // asked for.
  EXPECT_TRUE(near(dim, {static_cast<std::uint8_t>(255 * (1 - 2 * quarter)), 0, 0, 255}, 3))
      << "outgoing, darkening at " << quarter;
  auto [half, dark] = shownAt(0.5f);
  EXPECT_LT(int(dark.r) + int(dark.g), 12) << "black around the middle, at " << half;
  auto [late, rising] = shownAt(0.75f);
  // The second half mirrors the first: at 0.75 the green is at 255 * (1.5 - 1) = 127.
  EXPECT_TRUE(near(rising, {0, static_cast<std::uint8_t>(255 * (2 * late - 1)), 0, 255}, 3))
      << "incoming, brightening at " << late;
  EXPECT_FALSE(director.isInTransition());
  EXPECT_TRUE(near(frames.back().second, kGreen));
}

// Writes the keys as a one-level property list. A value made only of digits, points and minus
// signs becomes a real, anything else a string, so "770" is a number and "dot.png" is text. Keys
// and values go in unescaped, so they must not contain characters special to XML.
std::string plist(const std::map<std::string, std::string>& keys) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
  for (const auto& [key, value] : keys) {
    const bool text = value.find_first_not_of("-0123456789.") != std::string::npos;
    xml += "<key>" + key + "</key>" +
           (text ? "<string>" + value + "</string>" : "<real>" + value + "</real>") + "\n";
  }
  return xml + "</dict></plist>\n";
}

TEST_F(SdlRendererTest, ParticlesAreDrawnWhereTheyLiveInTheirColour) {
  files().addMemoryFile("dot.png", solidPng(kWhite));
  files().addMemoryFile("rise.plist", plist({{"maxParticles", "30"},
                                             {"duration", "-1"},
                                             {"particleLifespan", "2"},
                                             {"angle", "90"},
                                             {"speed", "100"},
                                             {"gravityx", "0"},
                                             {"gravityy", "0"},
                                             {"startParticleSize", "12"},
                                             {"finishParticleSize", "12"},
                                             {"startColorRed", "1"},
                                             {"startColorGreen", "1"},
                                             {"startColorBlue", "0"},
                                             {"startColorAlpha", "1"},
                                             {"finishColorRed", "1"},
                                             {"finishColorGreen", "1"},
                                             {"finishColorBlue", "0"},
                                             {"finishColorAlpha", "1"},
                                             {"blendFuncSource", "770"},
                                             {"blendFuncDestination", "771"},
                                             {"emitterType", "0"},
                                             {"textureFileName", "dot.png"}}));
  auto system = ParticleSystem::create("rise.plist");
  system->setPosition(512, 300);
  scene_->addChild(system);
  // Half a second at 100 points a second: the oldest particle has risen about 50 points, so the
  // column lies within the 60 rows counted above the emitter.
  Director::instance().runFrames(30);
  ASSERT_GT(system->particleCount(), 0);
  const Image image = frame();
  auto yellow = [](Color4B c) { return c.r > 200 && c.g > 200 && c.b < 40; };
  EXPECT_GT(countPixels(image, {490, 300, 44, 60}, yellow), 100)
      << "the column rising from the emitter";
  // The area stops 20 points below the emitter, clear of the 6 points by which a new 12-point dot
  // hangs below it.
  EXPECT_EQ(countPixels(image, {400, 150, 224, 130}, yellow), 0) << "nothing below the emitter";
}

// A skeleton NAME.json with one 40 x 20 region "body" on the atlas page NAME.png (64 x 64),
// stored turned (20 x 40 in the page) when rotated.
void addOneRegionSkeleton(const std::string& name, bool rotated = false) {
  // Writes only the atlas and the skeleton; the page picture is left to the caller, and a test
  // that leaves it out gets placeholders. The region's name in the atlas must match the attachment
  // in the JSON, here "body" in both.
  FileSystem& files = Director::instance().fileSystem();
  files.addMemoryFile(name + ".atlas",
                      "\n" + name + ".png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\n"
                      "repeat: none\nbody\n  rotate: " + (rotated ? "true" : "false") +
                      "\n  xy: 0, 0\n  size: 40, 20\n  orig: 40, 20\n  offset: 0, 0\n  index: -1\n");
  files.addMemoryFile(name + ".json", R"({"skeleton": {"width": 40, "height": 20},
    "bones": [{"name": "root"}],
    "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
    "skins": {"default": {"body": {"body": {"width": 40, "height": 20}}}},
    "animations": {}})");
}

TEST_F(SdlRendererTest, SkeletonRegionsAreDrawnFromTheirAtlasPage) {
  // A 64 x 64 page: the region "body" (40 x 20 at the top-left) red, the rest blue.
  files().addMemoryFile(
      "hero.png", pngOf(64, 64, [](int x, int y) { return x < 40 && y < 20 ? kRed : kBlue; }));
  addOneRegionSkeleton("hero");
  auto hero = SkeletonAnimation::create("hero.json", "hero.atlas");
  hero->setPosition(300, 300);
  // Scale 2 makes the region 80 x 40, from (260, 280) to (340, 320); the outer points checked lie
  // 5 inside its corners.
  hero->setScale(2);
  scene_->addChild(hero);
  const Image image = frame();
  // The region is centred on the bone, drawn 80 x 40.
  EXPECT_TRUE(near(at(image, 300, 300), kRed));
  EXPECT_TRUE(near(at(image, 265, 285), kRed));
  EXPECT_TRUE(near(at(image, 335, 315), kRed));
  // The counted area reaches 10 points past the region on each side, so blue pulled in from the
  // neighbouring texels would be found as well.
  EXPECT_EQ(countPixels(image, {250, 270, 100, 60}, [](Color4B c) { return c.b > 0; }), 0)
      << "nothing of the page outside the region";
}

TEST_F(SdlRendererTest, TurnedSkeletonRegionIsDrawnUpright) {
  // The picture's left half red, its right half green, stored turned: its bottom edge runs
  // up the region's right side, so its left half fills the region's lower 20 rows.
  files().addMemoryFile("turned.png", pngOf(64, 64, [](int x, int y) {
    // Only the 20 x 40 texels at the top left belong to the region; blue around them would show if
    // the renderer read past it.
    if (x >= 20 || y >= 40) return kBlue;
    return y >= 20 ? kRed : kGreen;
  }));
  addOneRegionSkeleton("turned", true);
  auto turned = SkeletonAnimation::create("turned.json", "turned.atlas");
  turned->setPosition(300, 300);
  turned->setScale(2);
  scene_->addChild(turned);
  const Image image = frame();
  // Three heights are checked because a region drawn without being turned back would change colour
  // from bottom to top instead of from left to right.
  for (const float y : {285.0f, 300.0f, 315.0f}) {
    EXPECT_TRUE(near(at(image, 265, y), kRed)) << "left half at y " << y;
    EXPECT_TRUE(near(at(image, 335, y), kGreen)) << "right half at y " << y;
  }
  EXPECT_EQ(countPixels(image, {250, 270, 100, 60}, [](Color4B c) { return c.b > 0; }), 0)
      << "nothing of the page outside the region";
}

TEST_F(SdlRendererTest, SkeletonWithoutItsPictureDrawsPlaceholders) {
  addOneRegionSkeleton("ghost");
  auto ghost = SkeletonAnimation::create("ghost.json", "ghost.atlas");
  ghost->setPosition(300, 300);
  ghost->setScale(2);
  scene_->addChild(ghost);
  const Image image = frame();
  // Near the lower-left corner of the 80 x 40 box, inside its outline and away from the middle.
  EXPECT_TRUE(near(at(image, 262, 284), {128, 128, 128, 255}));
}

TEST_F(SdlRendererTest, SavesTheFrameAsAPng) {
  const std::string folder = ::testing::TempDir() + "sdl_renderer_test/";
  ASSERT_TRUE(files().setWritableFolder(folder));
  cache().registerImage("blank.png", {10, 10});
  addSprite("blank.png", {5, 763});  // the top-left corner of the output
  frame();
  ASSERT_TRUE(renderer_->savePng(folder + "frame.png"));
  auto bytes = files().readBytes(folder + "frame.png");
  ASSERT_TRUE(bytes);
  // Read back through the cache, which checks the header.
  EXPECT_EQ(cache().addImage(folder + "frame.png")->pixelSize(), (Size{1024, 768}));
  // A failed write is reported by the return value; savePng doesn't create the folder.
  EXPECT_FALSE(renderer_->savePng(folder + "missing_folder/frame.png"));
}

// What SDL's software renderer makes of texel copied over under with tint (its colour and
// alpha modulation): at the texel's own size, or scaled, which SDL blends by another formula.
Color4B sdlBlend(Color4B texel, Color4B tint, Color4B under, bool scaled) {
  // A 2 x 2 target leaves room to draw the 1 x 1 texel at its own size or stretched to twice that;
  // pixel 0 is covered either way and is the one read back.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  Color4B result{};
  if (renderer && one) {
    SDL_FillRect(one, nullptr, SDL_MapRGBA(one->format, texel.r, texel.g, texel.b, texel.a));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, one);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, under.r, under.g, under.b, under.a);
    SDL_RenderClear(renderer);
    const SDL_Rect dst{0, 0, scaled ? 2 : 1, scaled ? 2 : 1};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    // SDL may queue draw calls; the flush makes sure they have reached the target's memory before
    // it is read.
    SDL_RenderFlush(renderer);
    SDL_GetRGBA(static_cast<Uint32*>(target->pixels)[0], target->format, &result.r, &result.g,
                &result.b, &result.a);
    SDL_DestroyTexture(texture);
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (one) SDL_FreeSurface(one);
  if (target) SDL_FreeSurface(target);
  return result;
}

// A see-through clear colour, so the blend's alpha shows too.
constexpr Color4B kUnder{30, 60, 90, 200};

// 40 x 40 in quadrants: top-left red, top-right green, bottom-left half-clear blue,
// bottom-right white; its first clearColumns columns wholly clear.
constexpr Color4B kHalfBlue{0, 0, 255, 128};
// Gives the colour at a point of that picture, measured from its top left with y down. The clear
// columns win over the quadrants, and a point at exactly 20 belongs to the right or lower half.
Color4B quadrantOf(float x, float yDown, int clearColumns) {
  if (x < static_cast<float>(clearColumns)) return {0, 0, 0, 0};
  if (yDown < 20) return x < 20 ? kRed : kGreen;
  return x < 20 ? kHalfBlue : kWhite;
}

// The defaults describe an unturned, opaque, untinted sprite far from the output's edges, so a
// case names only what it changes. Designated initialisers must follow the order of the fields
// here.
struct TurnCase {
  const char* name;
  Point position{300, 300};
  float rotation = 0, scale = 1;
  bool flipX = false;
  Color3B colour{255, 255, 255};
  std::uint8_t opacity = 255;
  int clearColumns = 0;
};

// GoogleTest calls this to print a parameter; without it the struct would appear as raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class SdlRendererTurnTest : public SdlRendererTest,
                            public ::testing::WithParamInterface<TurnCase> {};

// Works out by hand where points of the picture land and asks sdlBlend for the colour there. The
// comparison is exact, since the renderer is expected to blend a turned sprite just as SDL blends
// an upright one.
TEST_P(SdlRendererTurnTest, ShowsEachTexelWhereTheTurnedSpriteCoversTheOutput) {
  const TurnCase& c = GetParam();
  renderer_->setClearColor(kUnder);
  files().addMemoryFile("quarters.png", pngOf(40, 40, [&c](int x, int y) {
                          return quadrantOf(static_cast<float>(x), static_cast<float>(y),
                                            c.clearColumns);
                        }));
  auto sprite = addSprite("quarters.png", c.position, c.scale);
  sprite->setRotation(c.rotation);
  sprite->setFlipX(c.flipX);
  sprite->setColor(c.colour);
  sprite->setOpacity(c.opacity);
  const Image image = frame();
  const Color4B tint{c.colour.r, c.colour.g, c.colour.b, c.opacity};
  const float radians = c.rotation * std::numbers::pi_v<float> / 180;
  int checked = 0;
  // Points in the picture's own frame (from its centre, y up): each quarter's middle, 2
  // points inside the left and right edges, and 2.5 points outside them.
  for (const float y : {-10.0f, 10.0f})
    for (const float x : {-22.5f, -18.0f, -10.0f, 10.0f, 18.0f, 22.5f}) {
      // Turned clockwise, scaled, in design points; the output is the design size.
      const float wx = c.position.x + c.scale * (x * std::cos(radians) + y * std::sin(radians));
      // A clockwise turn with y up. At 90 degrees the point (10, 10) gives (10, -10): the
      // top-right quarter ends up at the bottom right.
      const float wy = c.position.y + c.scale * (-x * std::sin(radians) + y * std::cos(radians));
      const int px = static_cast<int>(std::floor(wx)), py = static_cast<int>(std::floor(768 - wy));
      if (px < 0 || py < 0 || px >= 1024 || py >= 768) continue;
      Color4B want = kUnder;
      // The points at 22.5 lie outside the half width of 20 and keep the clear colour.
      if (std::fabs(x) < 20) {
        // Column in the picture: x -18 is column 2, or column 38 when mirrored. With 4 clear
        // columns, only column 2 is among them.
        const float texelX = c.flipX ? 20 - x : 20 + x;
        want = sdlBlend(quadrantOf(texelX, 20 - y, c.clearColumns), tint, kUnder, c.scale != 1);
      }
      EXPECT_EQ(image.pixel(px, py), want) << "at (" << x << ", " << y << "), pixel " << px << ", "
                                           << py << ": " << near(image.pixel(px, py), want, 0);
      ++checked;
    }
  // Of the 12 points at least half must be on the output, so a case can't pass with little or
  // nothing compared.
  EXPECT_GE(checked, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, SdlRendererTurnTest,
    ::testing::Values(
        TurnCase{.name = "Turned", .rotation = 30},
        TurnCase{.name = "TurnedAndMirrored", .rotation = 30, .flipX = true},
        TurnCase{.name = "TurnedBackFadedAndTinted",
                 .rotation = -100,
                 .colour = {255, 128, 0},
                 .opacity = 128},
        TurnCase{.name = "TurnedAndScaled", .rotation = 45, .scale = 1.5f, .flipX = true},
        // Over the output's top-left corner: only a part of it is drawn.
        TurnCase{.name = "PartlyOutsideTheOutput", .position = {6, 762}, .rotation = 20},
        TurnCase{.name = "PartlyOutsideTheOutputFaded",
                 .position = {1012, 8},
                 .rotation = 200,
                 .flipX = true,
                 .colour = {200, 255, 255},
                 .opacity = 90},
        // The clear columns hold the points 18 in from the left edge.
        TurnCase{.name = "TurnedWithClearColumns", .rotation = 30, .clearColumns = 4},
        TurnCase{.name = "TurnedMirroredAndFadedWithClearColumns",
                 .rotation = -60,
                 .flipX = true,
                 .opacity = 150,
                 .clearColumns = 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture mixing clear, opaque and half-clear texels in many colours; with margins, its
// first 3 columns and last 2 rows are wholly clear.
Image mixedPicture(int w, int h, bool margins) {
  Image image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool margin = margins && (x < 3 || y >= h - 2);
      // kind picks clear for 0, opaque for 1, and a varying alpha for 2 and 3. At x 22, y 18 it is
      // 58 % 4 = 2, and the alpha is 374 + 90 = 464, cut to 208 by the cast to a byte.
      const int kind = margin ? 0 : (x + 2 * y) % 4;
      const auto alpha = static_cast<std::uint8_t>(kind == 0   ? 0
                                                   : kind == 1 ? 255
                                                               : 17 * x + 5 * y);
      image.rgba.insert(image.rgba.end(),
                        {static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(255 - y * 12),
                         static_cast<std::uint8_t>(7 * x * y), alpha});
    }
  return image;
}

// Fills each pixel from the opposite one: in a picture 24 wide, column 0 reads column 23. With
// both flags set the result is the picture turned by 180 degrees.
Image mirrored(const Image& image, bool acrossX, bool acrossY) {
  Image out = image;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int sx = acrossX ? image.width - 1 - x : x, sy = acrossY ? image.height - 1 - y : y;
      for (int k = 0; k < 4; ++k)
        out.rgba[static_cast<size_t>((y * image.width + x) * 4 + k)] =
            image.rgba[static_cast<size_t>((sy * image.width + sx) * 4 + k)];
    }
  return out;
}

// The output SDL's software renderer makes of picture copied upright (SDL_RenderCopyF) over
// dst on a 1024 x 768 output cleared to under, with tint.
Image sdlUprightCopy(const Image& picture, SDL_FRect dst, Color4B tint, Color4B under) {
  Image result;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
  // The surface made below works on these bytes without copying them, and it wants them writable,
  // so it gets a copy that lives until the function ends.
  std::vector<std::uint8_t> rgba = picture.rgba;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      rgba.data(), picture.width, picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (renderer && source) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, converted);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, under.r, under.g, under.b, under.a);
    SDL_RenderClear(renderer);
    SDL_RenderCopyF(renderer, texture, nullptr, &dst);
    SDL_RenderFlush(renderer);
    result.width = 1024;
    result.height = 768;
    result.rgba.resize(1024 * 768 * 4);
    // Turns the target's format into the R, G, B, A byte order of Image, row by row through the
    // target's own pitch.
    SDL_ConvertPixels(1024, 768, target->format->format, target->pixels, target->pitch,
                      SDL_PIXELFORMAT_RGBA32, result.rgba.data(), 1024 * 4);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(converted);
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (source) SDL_FreeSurface(source);
  if (target) SDL_FreeSurface(target);
  return result;
}

struct UprightCase {
  const char* name;
  Point position{300.25f, 400.5f};  // chosen so the sprite's edges fall between pixel centres
  float rotation = 0, scale = 1;
  bool flipX = false, flipY = false;
  Color3B colour{255, 255, 255};
  std::uint8_t opacity = 255;
  bool margins = false;
};

void PrintTo(const UprightCase& c, std::ostream* os) { *os << c.name; }

class SdlRendererUprightTest : public SdlRendererTest,
                               public ::testing::WithParamInterface<UprightCase> {};

// Compares the whole output, not just the sprite, so a pixel drawn outside the sprite's place is
// found as well. No tolerance is given.
TEST_P(SdlRendererUprightTest, UnturnedSpriteDrawsExactlyAsSdlCopiesThePictureUpright) {
  const UprightCase& c = GetParam();
  renderer_->setClearColor(kUnder);
  const Image picture = mixedPicture(24, 20, c.margins);
  files().addMemoryFile("mixed.png", encodePng(picture));
  auto sprite = addSprite("mixed.png", c.position, c.scale);
  sprite->setRotation(c.rotation);
  sprite->setFlipX(c.flipX);
  sprite->setFlipY(c.flipY);
  sprite->setColor(c.colour);
  sprite->setOpacity(c.opacity);
  const Image image = frame();
  // A half turn is both mirrors.
  const bool half = c.rotation == 180;
  const float w = 24 * c.scale, h = 20 * c.scale;
  // SDL wants the top-left corner with y down. For the default position at scale 1 that is 300.25
  // - 12 = 288.25 across and 768 - 400.5 - 10 = 357.5 down.
  const SDL_FRect dst{c.position.x - w / 2, 768 - c.position.y - h / 2, w, h};
  // A half turn swaps both mirror settings. Turned and mirrored across x, the two x mirrors cancel
  // out and only the y mirror is left, so SDL is given the picture upside down.
  const Image want = sdlUprightCopy(mirrored(picture, c.flipX != half, c.flipY != half), dst,
                                    {c.colour.r, c.colour.g, c.colour.b, c.opacity}, kUnder);
  ASSERT_EQ(want.width, image.width);
  // Every differing pixel is counted, but only the first three are reported, so one wrong sprite
  // doesn't flood the log.
  int differing = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x)
      if (!(image.pixel(x, y) == want.pixel(x, y)) && ++differing <= 3)
        ADD_FAILURE() << "pixel " << x << ", " << y << ": "
                      << near(image.pixel(x, y), want.pixel(x, y), 0);
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, SdlRendererUprightTest,
    ::testing::Values(
        UprightCase{.name = "Upright"},
        UprightCase{.name = "UprightFadedAndTinted", .colour = {90, 255, 200}, .opacity = 77},
        UprightCase{.name = "UprightScaled", .scale = 2.5f},
        UprightCase{.name = "Mirrored", .flipX = true},
        UprightCase{.name = "MirroredUpsideDownFadedAndTinted",
                    .flipY = true,
                    .colour = {200, 255, 90},
                    .opacity = 100},
        UprightCase{.name = "MirroredAndScaled", .scale = 2.5f, .flipX = true},
        UprightCase{.name = "HalfTurned", .rotation = 180},
        UprightCase{.name = "HalfTurnedAndMirrored", .rotation = 180, .flipX = true},
        UprightCase{
            .name = "MirroredPartlyOutsideTheOutput", .position = {5.25f, 763.5f}, .flipX = true},
        UprightCase{.name = "UprightFadedPartlyOutsideTheOutput",
                    .position = {1020.25f, 3.5f},
                    .opacity = 140},
        UprightCase{.name = "UprightWithClearMargins", .margins = true},
        UprightCase{.name = "MirroredWithClearMargins", .flipX = true, .margins = true},
        UprightCase{.name = "ScaledMirroredBothWaysFadedWithClearMargins",
                    .scale = 2.5f,
                    .flipX = true,
                    .flipY = true,
                    .opacity = 200,
                    .margins = true}),
    [](const auto& info) { return std::string(info.param.name); });

// What a frame drawn right after one covered in green shows at its top-left pixel.
struct ClearCase {
  const char* name;
  std::function<void(Scene&)> draw;
  Color4B topLeft;
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

// The white stretched picture, tinted red, centred at (x, y).
void addRedScreen(Scene& scene, float x, float y, std::uint8_t opacity = 255) {
  auto red = Sprite::create("screen.png");
  red->setPosition(x, y);
  red->setColor({255, 0, 0});
  red->setOpacity(opacity);
  scene.addChild(red);
}

class SdlRendererClearTest : public SdlRendererTest,
                             public ::testing::WithParamInterface<ClearCase> {};

// With green on the output beforehand, a second frame that wrongly leaves out the clear would show
// green instead of blue at the top left.
TEST_P(SdlRendererClearTest, ClearShowsWhereverTheFrameIsNotCoveredByOpaquePixels) {
  renderer_->setClearColor(kBlue);
  cache().registerImage("screen.png", {1024, 768});  // one white texel stretched over it all
  auto green = addSprite("screen.png", {512, 384});
  green->setColor({0, 255, 0});
  EXPECT_TRUE(near(at(frame(), 1, 767), kGreen));
  green->removeFromParent();
  GetParam().draw(*scene_);
  EXPECT_EQ(frame().pixel(0, 0), GetParam().topLeft);
}

// The picture's left edge is at x - 512. For 512.4 that is 0.4, cut to column 0, so every pixel is
// covered; for 513.5 it is 1.5, cut to column 1, so column 0 keeps the clear colour.
INSTANTIATE_TEST_SUITE_P(
    Frames, SdlRendererClearTest,
    ::testing::Values(ClearCase{"NothingDrawn", [](Scene&) {}, kBlue},
                      // Still every pixel: SDL truncates the position.
                      ClearCase{"OpaquePictureOverEveryPixel",
                                [](Scene& scene) { addRedScreen(scene, 512.4f, 383.6f); }, kRed},
                      ClearCase{"OpaquePictureMissingTheFirstColumn",
                                [](Scene& scene) { addRedScreen(scene, 513.5f, 384); }, kBlue},
                      ClearCase{"FadedPictureOverEveryPixel",
                                [](Scene& scene) { addRedScreen(scene, 512, 384, 128); },
                                sdlBlend(kWhite, {255, 0, 0, 128}, kBlue, true)},
                      ClearCase{"PictureWithClearTexelsOverEveryPixel",
                                [](Scene& scene) {
                                  Director::instance().fileSystem().addMemoryFile(
                                      "holes.png", pngOf(2, 2, [](int x, int y) {
                                        return x == 0 && y == 0 ? Color4B{0, 0, 0, 0} : kRed;
                                      }));
                                  auto holes = Sprite::create("holes.png");
                                  holes->setPosition(512, 384);
                                  // A 2 x 2 picture at this scale fills 1024 x 768. Its clear
                                  // texel covers the top-left quarter, so blue must show there
                                  // although the picture reaches every pixel.
                                  holes->setScale(512, 384);
                                  scene.addChild(holes);
                                },
                                kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

// A window of SDL's offscreen video driver: no display needed. Software only, so no GL
// driver is loaded (a real one would be tested by playing, and leaks on its own).
class SdlWindowRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    // SDL reads the video driver hint when the subsystem starts, so the hints are set before
    // SDL_InitSubSystem.
    setHint(SDL_HINT_VIDEODRIVER, "offscreen");
    setHint(SDL_HINT_RENDER_DRIVER, "software");
    setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 512, 384, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    Director::instance().setRenderer(nullptr);
    Director::instance().reset();
    // The renderer draws into the window, so it is destroyed before the window, and the window
    // before the video subsystem is shut down.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Hints belong to the whole process; putting the old values back keeps later tests from
    // running on these drivers. A hint that had no value is given null.
    for (auto& [name, value] : previousHints_)
      SDL_SetHint(name.c_str(), value.empty() ? nullptr : value.c_str());
  }

  void setHint(const char* name, const char* value) {
    // The pointer belongs to SDL and may not survive the next SDL_SetHint, so the value is copied
    // before the change.
    const char* previous = SDL_GetHint(name);
    previousHints_.emplace_back(name, previous ? previous : "");
    SDL_SetHint(name, value);
  }

  std::vector<std::pair<std::string, std::string>> previousHints_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
};

TEST_F(SdlWindowRendererTest, DrawsIntoTheWindowAndFollowsItsSize) {
  renderer_ = SdlRenderer::createForWindow(window_);
  ASSERT_TRUE(renderer_);
  EXPECT_FALSE(renderer_->isOffscreen());
  Director::instance().textureCache().registerImage("blank.png", {100, 100});
  auto scene = Scene::create();
  auto sprite = Sprite::create("blank.png");
  sprite->setPosition(512, 384);
  scene->addChild(sprite);
  Director::instance().runWithScene(scene);
  Director::instance().setRenderer(renderer_.get());
  Director::instance().runFrames(1);
  EXPECT_EQ(renderer_->outputSize(), (Size{512, 384}));
  Image image = renderer_->captureFrame();
  // The window is half the design size in each direction, so the sprite covers x 231 to 281 and a
  // pixel 30 to the right of the centre is outside it.
  EXPECT_TRUE(near(image.pixel(256, 192), kWhite));
  EXPECT_TRUE(near(image.pixel(256 + 30, 192), kBlack)) << "100 points are 50 pixels here";

  SDL_SetWindowSize(window_, 256, 192);
  // The new size is checked after another frame. At a quarter of the design size the sprite is 25
  // pixels wide, so 15 from the centre is outside.
  Director::instance().runFrames(1);
  EXPECT_EQ(renderer_->outputSize(), (Size{256, 192}));
  image = renderer_->captureFrame();
  EXPECT_TRUE(near(image.pixel(128, 96), kWhite));
  EXPECT_TRUE(near(image.pixel(128 + 15, 96), kBlack));
}

// Each refusal gives a null renderer and is expected to log a line, hence the count of 3: a zero
// side, a side one past the limit, and no window.
TEST(SdlRendererCreation, RefusesBadSizesAndNoWindow) {
  Director::instance().reset();
  LogCapture logs;
  EXPECT_EQ(SdlRenderer::createOffscreen(0, 10), nullptr);
  EXPECT_EQ(SdlRenderer::createOffscreen(10, RenderTexture::kMaxSide + 1), nullptr);
  EXPECT_EQ(SdlRenderer::createForWindow(nullptr), nullptr);
  EXPECT_EQ(logs.count("renderer:"), 3);
}

}  // namespace
}  // namespace engine
