// Frames of the game drawn with the asset pack through the gles renderer, next to the
// software renderer's frame of the same moment: the title screen, the level chooser and a
// round of level 7.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "AppDelegate.h"
#include "MainScreen.h"
#include "engine/node/label.h"
#include "engine/node/layer.h"
#include "engine/node/particle_system.h"
#include "engine/node/primitives.h"
#include "engine/node/sprite.h"
#include "gles/gles_test_kit.h"
#include "levels/matching_quiz_kit.h"
#include "support/asset_pack.h"

namespace {

using gles_test::differenceOf;
using gles_test::FrameDifference;

// Half red square outlined in green, drawn from a layer's own drawing hook through the
// primitive program.
class DebugSquareLayer : public engine::Layer {
 public:
  void draw(engine::Renderer&, const engine::AffineTransform& toWorld) override {
    gles_test::drawDebugSquare(toWorld, 450, 250, 600, 330, true);
  }
};

// A walk through the game as a child makes it, with the asset pack; or a scene of its own.
class GameWalk : public matching_test::QuizTest {
 public:
  GameWalk() : QuizTest(Pictures::None) { addAssetsFolder(kAssetPackFolder); }
  void TestBody() override {}

  MainScreen* title() const { return runningLayer<MainScreen>(); }

  void toTitle() {
    settings().setInt("LevelNo", 14);
    ASSERT_TRUE(bootApp(std::make_unique<AppDelegate>()));
    advance(2.1);
    ASSERT_NE(title(), nullptr);
    advance(3.9);
  }

  void toChooser() {
    ASSERT_NO_FATAL_FAILURE(toTitle());
    tap(title()->playSign());
    ASSERT_TRUE(framesUntil([&] { return chooserRunning(); }, 90));
    advance(5.0);
  }

  // Half way into the fade from the title screen to the chooser: the title under black.
  void toFadeIntoTheChooser() {
    ASSERT_NO_FATAL_FAILURE(toTitle());
    tap(title()->playSign());
    ASSERT_TRUE(framesUntil([] { return engine::Director::instance().isInTransition(); }, 90));
    advance(0.15);
    ASSERT_TRUE(engine::Director::instance().isInTransition());
  }

  // One of every kind of node the game draws, each with what can change how it looks.
  void toEveryKindOfNode() {
    auto scene = engine::Scene::create();
    auto add = [&scene](engine::RefPtr<engine::Node> node, engine::Point at, int z = 0) {
      node->setPosition(at);
      scene->addChild(node, z);
      return node;
    };
    add(engine::Sprite::create("Level_screen_bg.png"), {512, 384});
    add(engine::Sprite::create("Level_7.png"), {150, 600})->setColor({255, 120, 40});
    add(engine::Sprite::create("Level_7.png"), {420, 600})->setOpacity(128);
    add(engine::Sprite::create("Level_7.png"), {690, 600})->setRotation(30);
    auto mirrored = engine::Sprite::create("Zq_setting.png");
    mirrored->setFlipX(true);
    mirrored->setScale(-0.8f, 1.3f);
    add(mirrored, {900, 600});
    add(engine::Sprite::create("not in the pack.png"), {900, 380});
    const char* texts[] = {"Tovimarel", "वृत्त", "دائرة", "圆形"};
    for (int i = 0; i < 4; ++i)
      add(engine::Label::create(texts[i], "Cars", 48), {150.0f + 240 * i, 400})
          ->setColor({250, 250, 90});
    auto hook = engine::makeRef<DebugSquareLayer>();
    add(hook, {0, 0}, 5);
    for (float x : {300.0f, 700.0f}) {
      auto particles = engine::ParticleSystem::create("star.plist");
      // The second adds its light onto what is behind it.
      if (x > 500) particles->setBlendFunc({770, 1});
      add(particles, {x, 180}, 6);
    }
    boot(scene);
    advance(0.5);
  }

  void toLevelSevenRound() {
    ASSERT_NO_FATAL_FAILURE(toChooser());
    for (int page = 1; page < 7; ++page) {
      swipe(-260);
      advance(0.4);
    }
    tap(kCentreButton);
    ASSERT_TRUE(framesUntil([&] { return quiz() != nullptr; }, 90));
    advance(2.5);
  }
};

struct SceneCase {
  const char* name;
  void (GameWalk::*reach)();
};

void PrintTo(const SceneCase& scene, std::ostream* os) { *os << scene.name; }

constexpr SceneCase kScenes[] = {
    {"EveryKindOfNode", &GameWalk::toEveryKindOfNode},
    {"TitleScreen", &GameWalk::toTitle},
    {"FadeIntoTheChooser", &GameWalk::toFadeIntoTheChooser},
    {"LevelChooser", &GameWalk::toChooser},
    {"LevelSevenRound", &GameWalk::toLevelSevenRound},
};

class GlesScenes : public ::testing::TestWithParam<SceneCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_directory(kAssetPackFolder)) << "no asset pack was built";
    ASSERT_TRUE(gles_test::ensureContext()) << gles_test::contextError();
  }
};

// The same moment at the design's own size and stretched to a device's wider surface.
constexpr engine::Size kFrameSizes[] = {{1024, 768}, {1280, 800}};

TEST_P(GlesScenes, FrameMatchesTheSoftwareRenderersWithinASmallTolerance) {
  GameWalk walk;
  ASSERT_NO_FATAL_FAILURE((walk.*GetParam().reach)());
  for (const engine::Size size : kFrameSizes) {
    SCOPED_TRACE(std::to_string(int(size.width)) + " x " + std::to_string(int(size.height)));
    engine::Director::instance().setFrameSize(size);
    const engine::Image gles = gles_test::glesFrame();
    const engine::Image software = gles_test::softwareFrame();
    ASSERT_EQ(gles.width, int(size.width));
    ASSERT_EQ(gles.height, int(size.height));
    const FrameDifference d = differenceOf(gles, software);
    ASSERT_TRUE(d.sameSize);
    EXPECT_LT(d.meanDifference, 1.5) << d;
    EXPECT_LT(d.farPixels, 0.005) << d;
  }
}

INSTANTIATE_TEST_SUITE_P(Game, GlesScenes, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
