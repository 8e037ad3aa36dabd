/*
 * Checks which size, texture rectangle and name a sprite takes from the texture cache, how its box
 * and its exact shape answer hit tests, and what a frame hands to the renderer. The fixture resets
 * the shared Director and registers two picture sizes in its cache, so sprites can be made without
 * image files. The hit test runs from a table of cases, and the drawing test puts in a renderer
 * that records its calls for comparison with the nodes' own transforms.
 */
#include "engine/node/sprite.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/node/label.h"
#include "engine/node/renderer.h"
#include "engine/node/scene.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {
namespace {

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first because it empties the Director's texture cache; pictures registered
    // before it would be lost and the sprites would get placeholders.
    Director::instance().reset();
    cache().registerImage("phase8_ball.png", {100, 100});
    cache().registerImage("phase8_dice.png", {60, 40});
  }
  void TearDown() override { Director::instance().reset(); }

  TextureCache& cache() { return Director::instance().textureCache(); }
};

void expectTransform(const AffineTransform& t, const AffineTransform& expected) {
  for (auto [got, want] : {std::pair{t.a, expected.a}, {t.b, expected.b}, {t.c, expected.c},
                           {t.d, expected.d}, {t.tx, expected.tx}, {t.ty, expected.ty}})
    EXPECT_NEAR(got, want, 1e-3);
}

TEST_F(SpriteTest, FromFileTakesTheWholePictureAndIsPlacedByItsCentre) {
  auto ball = Sprite::create("phase8_ball.png");
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->contentSize(), (Size{100, 100}));
  EXPECT_EQ(ball->textureRect(), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(ball->fileName(), "phase8_ball.png");
  EXPECT_EQ(ball->texture(), cache().textureForKey("phase8_ball.png"));
  EXPECT_EQ(ball->anchorPoint(), (Point{0.5f, 0.5f}));
}

TEST_F(SpriteTest, MissingPictureGivesPlaceholderSizedSpriteLoggedOnce) {
  LogCapture logs;
  auto a = Sprite::create("nowhere.png");
  auto b = Sprite::create("nowhere.png");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->contentSize(), TextureCache::kPlaceholderSize);
  EXPECT_TRUE(a->texture()->isPlaceholder());
  EXPECT_EQ(b->fileName(), "nowhere.png");
  EXPECT_EQ(logs.count("nowhere.png"), 1);
}

// A juggling item built from the ball keeps the ball's size when it shows a die.
TEST_F(SpriteTest, SwappingTheTextureKeepsTheOldRectSoTheNewPictureIsStretched) {
  auto item = Sprite::create("phase8_ball.png");
  item->setScale(0.5f);
  // The sprite already has a texture, so setTexture changes the texture and the name but leaves
  // size, rectangle and scale alone: the 60 x 40 die fills the ball's 100 x 100 area.
  item->setTexture(cache().addImage("phase8_dice.png"));
  EXPECT_EQ(item->fileName(), "phase8_dice.png");
  EXPECT_EQ(item->contentSize(), (Size{100, 100}));
  EXPECT_EQ(item->textureRect(), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(item->scale(), 0.5f);
}

TEST_F(SpriteTest, SettingAPictureByFileTakesTheNewPicturesSize) {
  auto item = Sprite::create("phase8_ball.png");
  item->setTextureByFile("phase8_dice.png");
  EXPECT_EQ(item->fileName(), "phase8_dice.png");
  EXPECT_EQ(item->contentSize(), (Size{60, 40}));
  EXPECT_EQ(item->textureRect(), (Rect{0, 0, 60, 40}));
}

TEST_F(SpriteTest, EmptySpriteHasNoSizeUntilItGetsATexture) {
  auto empty = Sprite::create();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->texture(), nullptr);
  EXPECT_EQ(empty->contentSize(), (Size{0, 0}));
  EXPECT_EQ(empty->fileName(), "");

  // The first texture given to an empty sprite does set its size, here from 0 x 0 to 60 x 40,
  // unlike a swap on a sprite that already shows a picture.
  empty->setTexture(cache().addImage("phase8_dice.png"));
  EXPECT_EQ(empty->contentSize(), (Size{60, 40}));

  auto none = Sprite::createWithTexture(nullptr);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->texture(), nullptr);
}

TEST_F(SpriteTest, FlippingMirrorsOnlyTheDrawingNotTheBox) {
  auto bird = Sprite::create("phase8_dice.png");
  bird->setPosition(200, 300);
  const Rect before = bird->boundingBox();
  bird->setFlipX(true);
  EXPECT_TRUE(bird->isFlipX());
  EXPECT_FALSE(bird->isFlipY());
  bird->setFlipY(true);
  EXPECT_TRUE(bird->isFlipY());
  EXPECT_EQ(bird->boundingBox(), before);
  bird->setFlipX(false);
  EXPECT_FALSE(bird->isFlipX());
}

// The box is what the levels test drops against; the node-space test is the exact shape.
struct HitCase {
  const char* name;
  float scaleX, scaleY, rotation;
  Point world;
  bool inBox, onPicture;
};

class SpriteHitTest : public SpriteTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SpriteHitTest, BoxAndPictureHitsFollowRotationAndScale) {
  const HitCase& c = GetParam();
  auto scene = Scene::create();
  auto layer = Node::create();
  layer->setPosition(100, 50);  // the test points are in the layer's parent's space
  scene->addChild(layer);
  auto dice = Sprite::create("phase8_dice.png");  // 60 x 40
  dice->setPosition(400, 250);
  dice->setScale(c.scaleX, c.scaleY);
  dice->setRotation(c.rotation);
  layer->addChild(dice);

  // The box is in the space of the sprite's parent, so the layer's offset is taken off first.
  // World (555, 335) becomes (455, 285), inside the doubled box that spans 340 to 460 by 210 to
  // 290.
  const Point inLayer = c.world - layer->position();
  EXPECT_EQ(dice->boundingBox().containsPoint(inLayer), c.inBox);
  // This undoes position, rotation and scale together, so the result is measured in the unscaled
  // 60 x 40 picture from its corner. For (555, 335) at scale 2 the centre offset (55, 35) halves
  // to (27.5, 17.5), which gives (57.5, 37.5), a hit.
  const Point local = dice->convertToNodeSpace(c.world);
  const Rect picture{{0, 0}, dice->contentSize()};
  EXPECT_EQ(picture.containsPoint(local), c.onPicture) << local.x << ", " << local.y;
}

// At 45 degrees the box reaches (30 + 20) x 0.707, about 35.4, from the centre each way, so an
// offset of (33, 33) is in the box. Along the picture's own axes that point lies about 46.7 out,
// beyond both half sides, so it misses the picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteHitTest,
    ::testing::Values(
        // Unrotated: the centre is at (500, 300) in the world; the picture spans +-30 x +-20.
        HitCase{"Centre", 1, 1, 0, {500, 300}, true, true},
        HitCase{"JustOutsideRight", 1, 1, 0, {531, 300}, false, false},
        // Doubled: +-60 x +-40.
        HitCase{"ScaledTwiceReachesFurther", 2, 2, 0, {555, 335}, true, true},
        HitCase{"ScaledTwiceStillEnds", 2, 2, 0, {561, 300}, false, false},
        // A quarter turn: +-20 across, +-30 up.
        HitCase{"QuarterTurnIsTallNow", 1, 1, 90, {500, 328}, true, true},
        HitCase{"QuarterTurnIsNarrowNow", 1, 1, 90, {525, 300}, false, false},
        // 45 degrees: the box holds the corners of the diamond around the turned picture.
        HitCase{"TurnedBoxCornerMissesThePicture", 1, 1, 45, {533, 333}, true, false},
        HitCase{"MirroredByNegativeScale", -1, 1, 0, {525, 315}, true, true},
        HitCase{"MirroredPointOutside", -1, 1, 0, {500, 321}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RecordingRenderer : Renderer {
  // Holds the node's plain address, which does not keep the node alive, so the scene must still
  // exist when the calls are compared.
  struct Call {
    const Node* node;
    AffineTransform toWorld;
  };
  void drawSprite(const Sprite& sprite, const AffineTransform& toWorld) override {
    sprites.push_back({&sprite, toWorld});
  }
  void drawLabel(const Label& label, const AffineTransform& toWorld) override {
    labels.push_back({&label, toWorld});
  }
  std::vector<Call> sprites, labels;
};

TEST_F(SpriteTest, DrawingHandsTexturedVisibleSpritesToTheRendererWithTheirWorldTransform) {
  auto scene = Scene::create();
  auto parent = Sprite::create("phase8_ball.png");
  parent->setPosition(300, 200);
  parent->setScale(2);
  scene->addChild(parent);
  auto child = Sprite::create("phase8_dice.png");
  child->setPosition(10, 20);
  parent->addChild(child);
  auto hidden = Sprite::create("phase8_dice.png");
  hidden->setVisible(false);
  scene->addChild(hidden);
  scene->addChild(Sprite::create());  // nothing to draw
  auto label = Label::create("7", "helsinki", 30);
  scene->addChild(label);

  RecordingRenderer renderer;
  Director::instance().runWithScene(scene);
  Director::instance().setRenderer(&renderer);
  Director::instance().mainLoop();

  ASSERT_EQ(renderer.sprites.size(), 2u);
  EXPECT_EQ(renderer.sprites[0].node, parent.get());
  // The expected value comes from the node itself, so this checks the handover and not the matrix
  // arithmetic.
  expectTransform(renderer.sprites[0].toWorld, parent->nodeToWorldTransform());
  EXPECT_EQ(renderer.sprites[1].node, child.get());
  expectTransform(renderer.sprites[1].toWorld, child->nodeToWorldTransform());
  ASSERT_EQ(renderer.labels.size(), 1u);
  EXPECT_EQ(renderer.labels[0].node, label.get());
  // The renderer lives on this function's stack while the Director outlives the test, so the
  // pointer is cleared before it dangles.
  Director::instance().setRenderer(nullptr);
}

}  // namespace
}  // namespace engine
