/*
 * Checks the scale, rotation and position that each tried recipe of ActionEffects gives a node,
 * frame by frame. The fixture boots one scene holding a sprite and a menu item, both at scale 2,
 * and keeps the screen factors from which the expected scales are built. A test starts a recipe on
 * one of the two nodes, runs exactly the frames of a step and compares the node with the scale
 * aimed at. Frames add up across checks, so a step is only right if the ones before it ran their
 * full length.
 */
#include "ActionEffects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreenFactors.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "support/game_driver.h"
#include "support/game_globals_reset.h"

namespace {

using engine::Point;

// Every recipe here runs 0.1 s steps after a 0.1 s delay (where it has a delay): six frames.
constexpr float kStep = 0.1f;
// Tied to kStep: 0.1 s at 60 frames a second is 6 frames, so the two must change together or the
// checks land in mid-step.
constexpr int kStepFrames = 6;

struct Scale {
  float x;
  float y;
};

// On a wide screen, so a recipe that mixes up sx, sy and their mean is caught.
class ActionEffectsTest : public engine::test::DriverTest {
 protected:
  void SetUp() override {
    // Set before the factors are read, since the expected scales must come from the same screen
    // size as the recipes.
    My_ScreenSize = {1280, 800};
    sx = screenFactorX();
    sy = screenFactorY();
    m = screenFactorMean();
    // A fatal failure here keeps the test body from running, as equal factors could not show a
    // mix-up.
    ASSERT_NE(sx, sy);
    picture("effect_shape.png", 100, 100);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create("effect_shape.png");
    sprite->setPosition(300, 200);
    sprite->setScale(2.0f);  // a recipe starts from wherever the node is
    // Plain pointers outlive the local references here because the scene tree keeps both nodes for
    // the length of the test.
    sprite_ = sprite.get();
    scene->addChild(sprite);
    engine::RefPtr<engine::MenuItemImage> item = engine::MenuItemImage::create("effect_shape.png", "", {});
    item->setScale(2.0f);
    item_ = item.get();
    scene->addChild(engine::Menu::create(item));
    boot(scene);
  }

  // Runs the recipe's frames step by step and compares the scale at the end of each.
  void expectSteps(engine::Node& node, int delayFrames, const std::vector<int>& stepFrames,
                   const std::vector<Scale>& ends) {
    // Guards the indexing of stepFrames below; it leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(stepFrames.size(), ends.size());
    // With no delay this runs 0 frames, and the next check then only confirms the starting scale
    // of 2.
    frames(delayFrames);
    EXPECT_FLOAT_EQ(node.scaleX(), 2.0f) << "the delay changed the scale";
    for (size_t i = 0; i < ends.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      frames(stepFrames[i]);
      EXPECT_NEAR(node.scaleX(), ends[i].x, 1e-4);
      EXPECT_NEAR(node.scaleY(), ends[i].y, 1e-4);
    }
    // The scales alone would not show a recipe with extra steps after the listed ones; a leftover
    // action does.
    EXPECT_EQ(node.numberOfRunningActions(), 0u) << "the recipe runs on after its last step";
  }

  float sx = 1, sy = 1, m = 1;
  engine::Sprite* sprite_ = nullptr;
  engine::MenuItem* item_ = nullptr;
};

TEST_F(ActionEffectsTest, JelliesStepThroughTheirScales) {
  struct Case {
    const char* name;
    std::function<void()> run;
    // Frames before the first step, 0 for a recipe without a delay.
    int delayFrames;
    std::vector<int> stepFrames;
    std::vector<Scale> ends;
  };
  const std::vector<int> three(3, kStepFrames);
  const std::vector<int> five(5, kStepFrames);
  const Case cases[] = {
      {"BouncingJelly_Square", [&] { ActionEffects::BouncingJelly_Square(sprite_, kStep, kStep); }, kStepFrames, three,
       {{1.2f * sx, 0.9f * sy}, {0.85f * sx, sy}, {sx, sy}}},
      {"BouncingJelly_Circle", [&] { ActionEffects::BouncingJelly_Circle(sprite_, kStep, kStep); }, kStepFrames, three,
       {{1.2f * sx, 0.9f * sy}, {0.85f * sx, sy}, {m, m}}},
      // squash in b = 0.1 s, spring back in a = 0.2 s; a back-out ease ends where it aims
      {"SmartJelly_Square", [&] { ActionEffects::SmartJelly_Square(sprite_, 2 * kStep, kStep); }, 0,
       {kStepFrames, 2 * kStepFrames}, {{sx, 0.4f * sy}, {sx, sy}}},
      {"SmartJelly_Circle", [&] { ActionEffects::SmartJelly_Circle(sprite_, 2 * kStep, kStep); }, 0,
       {kStepFrames, 2 * kStepFrames}, {{sx, 0.4f * sy}, {m, m}}},
      // absolute scales: a node at 2.0 ends at 1.0 whatever the screen
      {"SimpleJelly", [&] { ActionEffects::SimpleJelly(sprite_, kStep, 5.0f); }, 0, five,
       {{1.2f, 1.2f}, {1.0f, 1.2f}, {1.2f, 1.0f}, {1.0f, 1.2f}, {1.0f, 1.0f}}},
      {"ShakingJelly_Square", [&] { ActionEffects::ShakingJelly_Square(sprite_, kStep, 5.0f); }, 0, five,
       {{1.2f * m, 1.2f * m}, {sx, 1.2f * sy}, {1.2f * sx, sy}, {sx, 1.2f * sy}, {sx, sy}}},
      {"ShakingJelly_Circle", [&] { ActionEffects::ShakingJelly_Circle(sprite_, kStep, 5.0f); }, 0, five,
       {{1.2f * m, 1.2f * m}, {sx, 1.2f * sy}, {1.2f * sx, sy}, {sx, 1.2f * sy}, {m, m}}},
  };
  // The cases share one sprite, so each begins by dropping what a failed case may have left
  // running and by going back to the scale of 2 that expectSteps demands.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sprite_->stopAllActions();
    sprite_->setScale(2.0f);
    c.run();
    EXPECT_EQ(sprite_->numberOfRunningActions(), 1u) << "one action per recipe";
    expectSteps(*sprite_, c.delayFrames, c.stepFrames, c.ends);
    EXPECT_EQ(sprite_->position(), (Point{300, 200})) << "a jelly moves nothing";
  }
}

TEST_F(ActionEffectsTest, MenuJellyRunsOnTheItem) {
  ActionEffects::BouncingJelly_Square_Menu(item_, kStep, kStep);
  EXPECT_EQ(item_->numberOfRunningActions(), 1u);
  expectSteps(*item_, kStepFrames, std::vector<int>(3, kStepFrames),
              {{1.2f * sx, 0.9f * sy}, {0.85f * sx, sy}, {sx, sy}});
}

TEST_F(ActionEffectsTest, JumpingCircleHopsLeaningEachWayForever) {
  ActionEffects::Jumping_Circle(sprite_, kStep, kStep);
  const Point home = sprite_->position();
  // One round is 18 frames: 6 of delay, 6 leaning one way, 6 leaning the other. The second round
  // proves that the delay repeats too and that neither position nor scale drifts.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    frames(kStepFrames);  // the delay
    // Half a step, 3 frames, stops at the highest point; the other half brings the node down
    // again.
    frames(kStepFrames / 2);
    EXPECT_NEAR(sprite_->positionY(), home.y + 10 * sy, 1e-3) << "the top of the hop";
    frames(kStepFrames / 2);
    EXPECT_NEAR(sprite_->rotation(), -5.0f, 1e-4);
    EXPECT_NEAR(sprite_->scaleX(), sx, 1e-4);
    EXPECT_NEAR(sprite_->scaleY(), 1.1f * sy, 1e-4);
    EXPECT_NEAR(sprite_->positionY(), home.y, 1e-3) << "a hop by nothing lands where it began";
    frames(kStepFrames);
    EXPECT_NEAR(sprite_->rotation(), 5.0f, 1e-4);
    EXPECT_NEAR(sprite_->scaleX(), 1.1f * sx, 1e-4);
    EXPECT_NEAR(sprite_->scaleY(), sy, 1e-4);
    EXPECT_NEAR(sprite_->positionX(), home.x, 1e-3);
    EXPECT_EQ(sprite_->numberOfRunningActions(), 1u) << "it never ends";
  }
}

// A null node must be reported under the recipe's own name; reaching the log checks also shows
// that neither call crashed.
TEST_F(ActionEffectsTest, RecipeOnNoNodeSaysSoAndRunsNothing) {
  ActionEffects::SimpleJelly(nullptr, kStep, 0);
  ActionEffects::BouncingJelly_Square_Menu(nullptr, kStep, 0);
  EXPECT_TRUE(logContains("SimpleJelly: no node"));
  EXPECT_TRUE(logContains("BouncingJelly_Square_Menu: no node"));
}

}  // namespace
