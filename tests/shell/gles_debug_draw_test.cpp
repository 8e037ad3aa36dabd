// The physics debug renderer: what it draws, in points, for shapes in metres, and what a
// known world draws through it.

#include "GLESDebugDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/node/primitives.h"
#include "support/game_driver.h"

namespace {

using engine::Color4F;
using engine::Point;
using engine::PrimitiveDraw;
using engine::PrimitiveMode;

// Points per metre in most tests here: a length of 1 metre is drawn 32 points long.
constexpr float kRatio = 32;
const b2Color kRed(1, 0, 0);
const Color4F kFullRed{1, 0, 0, 1};
// The colour expected of fills: alpha is halved together with red, not alpha alone.
const Color4F kHalfRed{0.5f, 0, 0, 0.5f};

// The drawing state is one shared object that records draw calls, so the tests read back what the
// renderer did without looking at pixels.
engine::PrimitiveDrawing& gl() { return engine::PrimitiveDrawing::instance(); }

bool sameColour(const Color4F& a, const Color4F& b) {
  return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f && std::fabs(a.b - b.b) < 1e-6f &&
         std::fabs(a.a - b.a) < 1e-6f;
}

/// The 16 points of a circle of radius r (points) around (cx, cy).
std::vector<Point> circle(float cx, float cy, float r) {
  // Steps of pi / 8 go round once in 16 points, starting on the positive x side and turning
  // towards positive y. The start is not repeated at the end, since a line loop closes itself. For
  // circle(64, 96, 32) the first point is (96, 96) and the one at i = 4 is (64, 128).
  std::vector<Point> out;
  for (int i = 0; i < 16; ++i) {
    const double t = i * std::numbers::pi / 8;
    out.push_back({static_cast<float>(cx + r * std::cos(t)), static_cast<float>(cy + r * std::sin(t))});
  }
  return out;
}

void expectPoints(const std::vector<Point>& got, const std::vector<Point>& want) {
  // Stops this helper when the sizes differ, so the loop never indexes past the shorter list. The
  // calling test carries on. Order counts: the same points from another starting vertex do not
  // match.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "vertex " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "vertex " << i;
  }
}

// Each test starts a new frame on the shared drawing state, so the draws and the counter it reads
// are its own. The renderer under test is set to 32 points a metre.
class DebugDrawTest : public engine::test::DriverTest {
 protected:
  void SetUp() override { gl().beginFrame(); }
  const std::vector<PrimitiveDraw>& draws() const { return gl().draws(); }

  GLESDebugDraw draw_{kRatio};
};

TEST_F(DebugDrawTest, TheDefaultRatioIsOnePointAMetre) {
  GLESDebugDraw plain;
  EXPECT_FLOAT_EQ(plain.ratio(), 1);
  plain.DrawSegment(b2Vec2(1, 2), b2Vec2(3, 4), kRed);
  ASSERT_EQ(draws().size(), 1u);
  expectPoints(draws()[0].vertices, {{1, 2}, {3, 4}});
}

TEST_F(DebugDrawTest, ACircleOfOneMetreAtTwoThreeIsSixteenPointsAroundSixtyFourNinetySix) {
  // The centre becomes (2 * 32, 3 * 32) = (64, 96) and the radius 32. The colour is given without
  // alpha and must come out opaque.
  draw_.DrawCircle(b2Vec2(2, 3), 1, b2Color(0.2f, 0.4f, 0.6f));
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0].mode, PrimitiveMode::LineLoop);
  expectPoints(draws()[0].vertices, circle(64, 96, 32));
  EXPECT_TRUE(sameColour(draws()[0].color, {0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(gl().drawCount(), 1);
}

/// One operation and what it must draw: per draw call its mode, colour and vertices.
struct DrawCase {
  const char* name;
  std::function<void(GLESDebugDraw&)> act;
  std::vector<PrimitiveMode> modes;
  std::vector<Color4F> colours;
  std::vector<std::vector<Point>> vertices;
  // Counts draw calls, not vertices: a solid circle gains 3, for its fill, outline and radius
  // line.
  int counted;  // what the draw counter gains
};

// Runs one operation per case on a fresh frame and compares everything it drew, in order.
class DrawOperationTest : public DebugDrawTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawOperationTest, DrawsInPointsWithItsOwnCallsAndColours) {
  const DrawCase& c = GetParam();
  c.act(draw_);
  // The three lists of a case are indexed together below, so they need the same length, and the
  // number of draws must match before any is looked at.
  ASSERT_EQ(draws().size(), c.modes.size());
  for (size_t i = 0; i < c.modes.size(); ++i) {
    SCOPED_TRACE("draw " + std::to_string(i));
    EXPECT_EQ(draws()[i].mode, c.modes[i]);
    EXPECT_TRUE(sameColour(draws()[i].color, c.colours[i]));
    expectPoints(draws()[i].vertices, c.vertices[i]);
  }
  EXPECT_EQ(gl().drawCount(), c.counted);
  EXPECT_EQ(gl().error(), engine::DrawError::None);
}

const b2Vec2 kTriangle[3] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(0, 2)};
const std::vector<Point> kTrianglePoints{{0, 0}, {32, 0}, {0, 64}};

// Expected values are worked out by hand at 32 points a metre. The solid circle at (1, 1) with
// radius 0.5 is a ring of 16 points around (32, 32), and its axis (0, 1) ends at (32, 48). The box
// from (1, 2) to (3, 5) becomes (32, 64) to (96, 160).
std::vector<DrawCase> drawCases() {
  std::vector<Point> ring = circle(32, 32, 16);
  b2AABB box;
  box.lowerBound.Set(1, 2);
  box.upperBound.Set(3, 5);
  // In the transform row a quarter turn sends the x axis up and the y axis to the left. The axes
  // are 0.4 metres long, 0.4 * 32 = 12.8 points, so from (32, 32) they end at (32, 44.8) and
  // (19.2, 32).
  return {
      {"Polygon", [](GLESDebugDraw& d) { d.DrawPolygon(kTriangle, 3, kRed); }, {PrimitiveMode::LineLoop},
       {kFullRed}, {kTrianglePoints}, 1},
      {"SolidPolygonIsHalfColouredFillThenFullOutline",
       [](GLESDebugDraw& d) { d.DrawSolidPolygon(kTriangle, 3, kRed); },
       {PrimitiveMode::TriangleFan, PrimitiveMode::LineLoop}, {kHalfRed, kFullRed}, {kTrianglePoints, kTrianglePoints}, 2},
      {"SolidCircleAddsItsRadiusAlongTheAxis",
       [](GLESDebugDraw& d) { d.DrawSolidCircle(b2Vec2(1, 1), 0.5f, b2Vec2(0, 1), kRed); },
       {PrimitiveMode::TriangleFan, PrimitiveMode::LineLoop, PrimitiveMode::Lines},
       {kHalfRed, kFullRed, kFullRed}, {ring, ring, {{32, 32}, {32, 48}}}, 3},
      {"Segment", [](GLESDebugDraw& d) { d.DrawSegment(b2Vec2(0, 1), b2Vec2(2, 1), kRed); }, {PrimitiveMode::Lines},
       {kFullRed}, {{{0, 32}, {64, 32}}}, 1},
      {"TransformIsARedXAxisAndAGreenYAxis",
       [](GLESDebugDraw& d) { d.DrawTransform(b2Transform(b2Vec2(1, 1), b2Rot(b2_pi / 2))); },
       {PrimitiveMode::Lines, PrimitiveMode::Lines}, {kFullRed, {0, 1, 0, 1}},
       {{{32, 32}, {32, 32 + 12.8f}}, {{32, 32}, {32 - 12.8f, 32}}}, 2},
      {"PointIgnoresItsSize", [](GLESDebugDraw& d) { d.DrawPoint(b2Vec2(1, 2), 40, kRed); }, {PrimitiveMode::Points},
       {kFullRed}, {{{32, 64}}}, 1},
      {"StringDrawsNothing", [](GLESDebugDraw& d) { d.DrawString(10, 10, "%d bodies", 6); }, {}, {}, {}, 0},
      {"AABBIsItsFourCornersAsALoop", [box](GLESDebugDraw& d) { b2AABB b = box; d.DrawAABB(&b, kRed); },
       {PrimitiveMode::LineLoop}, {kFullRed}, {{{32, 64}, {96, 64}, {96, 160}, {32, 160}}}, 1},
  };
}

INSTANTIATE_TEST_SUITE_P(Operations, DrawOperationTest, ::testing::ValuesIn(drawCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebugDrawTest, DrawsInTheTransformInForce) {
  const engine::AffineTransform moved = engine::AffineTransform::translation(10, 20);
  // The matrix is recorded with each draw: the first segment's origin lands at (10, 20), and after
  // the pop the second one's is back at (0, 0).
  gl().pushMatrix(moved);
  draw_.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 0), kRed);
  gl().popMatrix();
  draw_.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 0), kRed);
  ASSERT_EQ(draws().size(), 2u);
  EXPECT_EQ(draws()[0].toWorld.apply(Point{0, 0}), (Point{10, 20}));
  EXPECT_EQ(draws()[1].toWorld.apply(Point{0, 0}), (Point{0, 0}));
}

TEST_F(DebugDrawTest, AnErrorOfTheDrawingStateIsLoggedWithTheOperation) {
  // The error stays pending until someone reads it, so the next drawing operation finds it and
  // logs it under its own name, although the pop caused it.
  gl().popMatrix();  // nothing pushed: a stack underflow, as GL would keep it
  draw_.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 0), kRed);
  bool found = false;
  for (const std::string& line : logLines())
    found |= line.rfind("OpenGL error 0x0504 in Classes/GLES-Render DrawSegment ", 0) == 0;
  EXPECT_TRUE(found);
  // A second draw after the error was read must add no line.
  draw_.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 0), kRed);
  int lines = 0;
  for (const std::string& line : logLines()) lines += line.find("OpenGL error") != std::string::npos;
  EXPECT_EQ(lines, 1) << "read once, the error is gone";
}

// A known world ------------------------------------------------------------------------------

TEST_F(DebugDrawTest, AWorldWithTheLevelsFlagsDrawsShapesBoxesAndCentres) {
  b2World world(b2Vec2(0, 0));
  world.SetDebugDraw(&draw_);
  // Sets the five lowest of Box2D's draw flags: shapes, joints, bounding boxes, pairs and centres
  // of mass. This world has no joints.
  draw_.SetFlags(0x1F);
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  // The ground is a static body with a bare edge. It has no area to fill, but it still gets a
  // bounding box and a centre of mass.
  b2EdgeShape edge;
  edge.SetTwoSided(b2Vec2(0, 0), b2Vec2(10, 0));
  ground->CreateFixture(&edge, 0);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(5, 5);
  b2PolygonShape square;
  square.SetAsBox(0.5f, 0.5f);
  // Box2D copies the shape and reads the body definition during the call, so both can be locals
  // and the definition is reused for the ball.
  world.CreateBody(&def)->CreateFixture(&square, 1);
  def.position.Set(8, 5);
  b2CircleShape ball;
  ball.m_radius = 0.5f;
  world.CreateBody(&def)->CreateFixture(&ball, 1);
  world.DebugDraw();

  int fans = 0, loops = 0, lines = 0;
  bool squareDrawn = false, ballDrawn = false, edgeDrawn = false;
  for (const PrimitiveDraw& d : draws()) {
    fans += d.mode == PrimitiveMode::TriangleFan;
    loops += d.mode == PrimitiveMode::LineLoop;
    lines += d.mode == PrimitiveMode::Lines;
    // Vertex counts tell the two fills apart: 4 for the square, 16 for the ball.
    if (d.mode == PrimitiveMode::TriangleFan && d.vertices.size() == 4) {
      squareDrawn = true;
      for (const Point& p : d.vertices) {
        // The square's centre is at 5 * 32 = 160 on both axes and half its side is 0.5 * 32 = 16,
        // so each corner is 16 points from the centre in x and in y. This holds whichever corner
        // Box2D starts with.
        EXPECT_NEAR(std::fabs(p.x - 160), 16, 1e-3);
        EXPECT_NEAR(std::fabs(p.y - 160), 16, 1e-3);
      }
    }
    if (d.mode == PrimitiveMode::TriangleFan && d.vertices.size() == 16) {
      ballDrawn = true;
      // The ball at (8, 5) with radius 0.5 becomes (256, 160) with radius 16.
      expectPoints(d.vertices, circle(256, 160, 16));
    }
    // The edge of 10 metres ends at 320 points. The vertices are compared exactly, as 0 and 10
    // times 32 have no rounding.
    if (d.mode == PrimitiveMode::Lines && d.vertices.size() == 2 && d.vertices[0] == Point{0, 0} &&
        d.vertices[1] == Point{320, 0})
      edgeDrawn = true;
  }
  EXPECT_TRUE(squareDrawn && ballDrawn && edgeDrawn);
  EXPECT_EQ(fans, 2) << "the square and the ball are filled";
  // Outlines of the square and the ball, and a bounding box around each of the 3 fixtures.
  EXPECT_EQ(loops, 2 + 3);
  // The edge, the ball's radius, and an x and a y axis at each of the 3 centres of mass.
  EXPECT_EQ(lines, 1 + 1 + 3 * 2);
  // The counter must agree with the recorded list, including draws of modes not counted above.
  EXPECT_EQ(gl().drawCount(), static_cast<int>(draws().size()));
}

}  // namespace
