/*
 * Exercises scene-graph nodes through their public calls: transforms and bounding boxes,
 * coordinate conversion, child order and lookup, running state, and inherited opacity and colour.
 * Geometry tests build loose nodes and compare the results with rectangles worked out by hand.
 * Lifecycle tests need a scene handed to the shared Director and then step frames through it,
 * since a node counts as running only under the running scene. The Director is one object for the
 * whole process, so the fixture resets it around each test.
 */
#include "engine/node/node.h"

#include <gtest/gtest.h>

#include "engine/node/layer.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace engine {
namespace {

// Resetting on both sides keeps a scene or timer left by one test from being stepped by the next,
// and gives a clean start even if something else used the Director before.
class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override { Director::instance().reset(); }
  void TearDown() override { Director::instance().reset(); }
};

// Compares with a tolerance because rotated boxes pass through float trigonometry and rarely come
// out exact.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.origin.x, x, 1e-3);
  EXPECT_NEAR(r.origin.y, y, 1e-3);
  EXPECT_NEAR(r.size.width, w, 1e-3);
  EXPECT_NEAR(r.size.height, h, 1e-3);
}

// The expected rectangle is in the parent's space, with its origin at the lowest x and y even when
// the scale is negative or the node is turned.
struct BoxCase {
  const char* name;
  Point anchor;
  float scaleX, scaleY, rotation;
  Rect expected;
};

class BoundingBoxTest : public NodeTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, TransformedContentRectInParentSpace) {
  const BoxCase& c = GetParam();
  auto n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint(c.anchor);
  n->setPosition(200, 300);
  n->setScale(c.scaleX, c.scaleY);
  n->setRotation(c.rotation);
  expectRect(n->boundingBox(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
             c.expected.size.height);
}

// The anchor is the point that lands on (200, 300). With anchor (1, 1) and scale 2 the 100 x 50
// content becomes 200 x 100 and ends there, so its origin is (0, 200). A quarter turn about the
// centre swaps the sides to 50 x 100, giving 200 - 25 = 175 and 300 - 50 = 250.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBoxTest,
    ::testing::Values(
        BoxCase{"CentreAnchor", {0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
        BoxCase{"BottomLeftAnchor", {0, 0}, 1, 1, 0, {200, 300, 100, 50}},
        BoxCase{"TopRightAnchorScaledTwice", {1, 1}, 2, 2, 0, {0, 200, 200, 100}},
        BoxCase{"RotatedQuarterTurn", {0.5f, 0.5f}, 1, 1, 90, {175, 250, 50, 100}},
        BoxCase{"NegativeScaleXMirrorsAroundAnchor", {0, 0}, -1, 1, 0, {100, 300, 100, 50}},
        BoxCase{"NegativeScaleY", {0, 0}, 1, -2, 0, {200, 200, 100, 100}},
        BoxCase{"ScaleZeroIsZeroSizeAtPosition", {0.5f, 0.5f}, 0, 0, 0, {200, 300, 0, 0}},
        BoxCase{"ScaleZeroCornerAnchor", {0, 0}, 0, 0, 45, {200, 300, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, BoundingBoxIgnoresVisibility) {
  auto n = Node::create();
  n->setContentSize({10, 10});
  n->setVisible(false);
  expectRect(n->boundingBox(), 0, 0, 10, 10);
}

TEST_F(NodeTest, RectContainsAndIntersectsIncludeEdges) {
  const Rect r{0, 0, 10, 10};
  EXPECT_TRUE(r.containsPoint({10, 10}));
  EXPECT_TRUE(r.containsPoint({0, 5}));
  EXPECT_FALSE(r.containsPoint({10.01f, 5}));
  EXPECT_TRUE(r.intersectsRect({10, 10, 5, 5}));
  EXPECT_FALSE(r.intersectsRect({10.5f, 0, 5, 5}));
  // A rectangle without area still intersects when its point lies inside the other one.
  EXPECT_TRUE(Rect(5, 5, 0, 0).intersectsRect(r));
}

// Angles are not wrapped into one turn: 360 must not become 0. Exact comparison works because both
// values are representable as floats.
TEST_F(NodeTest, RotationIsKeptExactlyAsSet) {
  auto n = Node::create();
  n->setRotation(360);
  EXPECT_EQ(n->rotation(), 360.0f);
  n->setRotation(-720.5f);
  EXPECT_EQ(n->rotation(), -720.5f);
}

TEST_F(NodeTest, LayerIsPlacedByBottomLeftButScalesAroundItsAnchor) {
  auto layer = Layer::create();
  EXPECT_EQ(layer->contentSize(), Size(1024, 768));
  expectRect(layer->boundingBox(), 0, 0, 1024, 768);
  // After this the fixed point of scaling is the middle of the top edge, y = 768. Halving the
  // height then leaves 384 to 768, which is the box expected below.
  layer->setAnchorPoint({0.5f, 1.0f});
  expectRect(layer->boundingBox(), 0, 0, 1024, 768);  // the anchor alone does not move it
  layer->setScaleY(0.5f);
  // Shrinks towards its top edge.
  expectRect(layer->boundingBox(), 0, 384, 1024, 384);
}

TEST_F(NodeTest, ChildrenDrawByZWithTiesInInsertionOrder) {
  auto parent = Node::create();
  auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
  // The arguments after the child are its z order and its tag; the tags 1 to 4 identify the nodes
  // in the lists below.
  parent->addChild(a, 1, 1);
  parent->addChild(b, 0, 2);
  parent->addChild(c, 1, 3);
  parent->addChild(d, -1, 4);
  std::vector<int> tags;
  for (auto& n : parent->children()) tags.push_back(n->tag());
  EXPECT_EQ(tags, (std::vector<int>{4, 2, 1, 3}));

  // The z order stays 1, yet the call still moves a behind c.
  parent->reorderChild(a, 1);  // reordering counts as a new arrival among equals
  tags.clear();
  for (auto& n : parent->children()) tags.push_back(n->tag());
  EXPECT_EQ(tags, (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(NodeTest, ChildByTagGivesTheFirstMatchInDrawOrder) {
  auto parent = Node::create();
  auto first = Node::create(), second = Node::create();
  // The child with the higher z is added first, so a lookup in insertion order would return the
  // wrong one.
  parent->addChild(second, 5, 7);
  parent->addChild(first, 1, 7);
  EXPECT_EQ(parent->childByTag(7), first.get());
  EXPECT_EQ(parent->childByTag(8), nullptr);
}

TEST_F(NodeTest, RemoveAllChildrenWithCleanupEndsTheirTimersAndActions) {
  auto scene = Scene::create();
  Director::instance().runWithScene(scene);
  auto child = Node::create();
  scene->addChild(child);
  int runs = 0;
  // An interval of 0 fires once per frame, so two frames give two runs. The local reference keeps
  // the child alive after removal, which means the count stops because of the cleanup and not
  // because the node was destroyed.
  child->scheduleCallback(SelectorKey::named("tick"), [&](float) { ++runs; }, 0,
                          Scheduler::kRepeatForever, 0);
  Director::instance().runFrames(2);
  scene->removeAllChildren(true);
  EXPECT_EQ(child->parent(), nullptr);
  Director::instance().runFrames(2);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(child->isRunning());
}

// Joining a scene is not enough to run; the scene itself must be running. Leaving it ends the
// running state at once, without waiting for a frame.
TEST_F(NodeTest, EnterAndExitHooksFollowTheRunningScene) {
  auto scene = Scene::create();
  auto child = Node::create();
  scene->addChild(child);
  EXPECT_FALSE(child->isRunning());
  Director::instance().runWithScene(scene);
  EXPECT_TRUE(child->isRunning());
  scene->removeChild(child);
  EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, ConversionsBetweenWorldAndNodeSpaceRoundTrip) {
  auto parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(2);
  parent->setRotation(30);
  auto child = Node::create();
  child->setContentSize({40, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(10, -5);
  parent->addChild(child);
  const Point world{321, 123};
  const Point local = child->convertToNodeSpace(world);
  const Point back = child->convertToWorldSpace(local);
  EXPECT_NEAR(back.x, world.x, 1e-3);
  EXPECT_NEAR(back.y, world.y, 1e-3);
  // The anchor of the child lands on its position in the parent.
  const Point anchorWorld = child->convertToWorldSpaceAR({0, 0});
  // AR coordinates are measured from the anchor, so (0, 0) there is the content point (20, 10).
  // Both routes to the world must therefore agree.
  const Point expected = parent->convertToWorldSpace({10, -5});
  EXPECT_NEAR(anchorWorld.x, expected.x, 1e-3);
  EXPECT_NEAR(anchorWorld.y, expected.y, 1e-3);
}

TEST_F(NodeTest, OpacityReachesChildrenOnlyWhenTheParentCascades) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child);
  parent->setOpacity(128);
  EXPECT_EQ(child->displayedOpacity(), 255);
  parent->setCascadeOpacityEnabled(true);
  EXPECT_EQ(child->displayedOpacity(), 128);
  child->setOpacity(128);
  // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64. Colour has its own
  // cascade flag, switched on separately below.
  EXPECT_EQ(child->displayedOpacity(), 64);
  parent->setCascadeColorEnabled(true);
  parent->setColor({255, 0, 128});
  EXPECT_EQ(child->displayedColor(), (Color3B{255, 0, 128}));
}

TEST_F(NodeTest, NoPointLiesInsideANodeScaledToZero) {
  // Regression: the inverse of a scale-0 transform used to map every point onto the
  // content's corner, so a hit test in node space succeeded everywhere.
  auto n = Node::create();
  n->setContentSize({100, 100});
  n->setPosition(50, 50);
  n->setScale(0);
  const Point local = n->convertToNodeSpace({500, 500});
  EXPECT_FALSE((Rect{0, 0, 100, 100}).containsPoint(local));
}

// The namespace is dropped too: the result is Layer, not engine::Layer.
TEST_F(NodeTest, ClassNameIsTheDemangledTypeName) {
  EXPECT_EQ(Layer::create()->className(), "Layer");
}

}  // namespace
}  // namespace engine
