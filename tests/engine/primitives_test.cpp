/*
 * Issues drawing calls to PrimitiveDrawing as a node's draw hook would, then reads back the
 * recorded draws, the draw counter and the error state. The usual path is to push a matrix, use a
 * program, let it take the matrix with setUniformsForBuiltins(), set the colour, point attribute 0
 * at the vertices and call drawArrays(), which records the state of that moment. A wrong call
 * records nothing and sets an error, which stays until error() reads it. PrimitiveDrawing and
 * Director are shared instances, so the fixture resets both around each test.
 */
#include "engine/node/primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/node/layer.h"
#include "engine/node/renderer.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace engine {
namespace {

class PrimitivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    gl().reset();
  }
  void TearDown() override {
    // The frame test gives the director the address of a renderer on its own stack, which is gone
    // by the time TearDown runs. The pointer is therefore dropped before reset().
    Director::instance().setRenderer(nullptr);
    Director::instance().reset();
    gl().reset();
  }

  static PrimitiveDrawing& gl() { return PrimitiveDrawing::instance(); }
  // Dereferences the lookup without a check, so it is only for a key the cache knows; an unknown
  // key gives null.
  static ShaderProgram& program() {
    return *gl().shaderCache().programForKey(ShaderCache::kPositionUColor);
  }
};

TEST_F(PrimitivesTest, CacheGivesThePositionColourProgramWithItsColourUniform) {
  ShaderProgram* p = gl().shaderCache().programForKey("ShaderPosition_uColor");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name(), "ShaderPosition_uColor");
  EXPECT_GE(p->uniformLocation("u_color"), 0);
  // A name the program lacks gives -1, the one location that setUniform4f() later accepts and
  // ignores.
  EXPECT_EQ(p->uniformLocation("u_colour"), -1);
  EXPECT_EQ(gl().shaderCache().programForKey("ShaderPosition_uColor"), p) << "one shared program";
  EXPECT_EQ(gl().error(), DrawError::None);
}

// Two draws share one set of vertices but differ in mode, range and colour, to show which state is
// stored with each record.
TEST_F(PrimitivesTest, DrawRecordsModeVerticesColourAndTheTransformInForce) {
  const AffineTransform layerToWorld = AffineTransform::translation(100, 50);
  gl().pushMatrix(layerToWorld);
  ShaderProgram& p = program();
  p.use();
  // Has to come after the push, because the program takes over the matrix that is on top at this
  // call.
  p.setUniformsForBuiltins();
  p.setUniform4f(p.uniformLocation("u_color"), 0.5f, 0, 0, 0.5f);
  std::vector<float> vertices = {0, 0, 32, 0, 32, 32};
  gl().vertexAttribPointer(0, 2, vertices.data(), 3);
  gl().drawArrays(PrimitiveMode::TriangleFan, 0, 3);
  // The vector keeps its size and so its buffer, which means that a kept pointer would now read
  // -1. The second draw still has to see the old corners.
  vertices.assign(6, -1);  // the caller frees its array after the draw
  p.setUniform4f(p.uniformLocation("u_color"), 1, 0, 0, 1);
  // Starts at vertex 1 and takes two, so the record holds (32, 0) and (32, 32) and not the whole
  // triangle.
  gl().drawArrays(PrimitiveMode::LineLoop, 1, 2);
  // The counter is fed by this call alone. If drawArrays() counted too, drawCount() would be 4
  // below.
  gl().addDrawCalls(2);
  gl().popMatrix();

  ASSERT_EQ(gl().draws().size(), 2u);
  const PrimitiveDraw& fill = gl().draws()[0];
  EXPECT_EQ(fill.mode, PrimitiveMode::TriangleFan);
  EXPECT_EQ(fill.vertices, (std::vector<Point>{{0, 0}, {32, 0}, {32, 32}}));
  EXPECT_EQ(fill.color, (Color4F{0.5f, 0, 0, 0.5f}));
  EXPECT_EQ(fill.toWorld, layerToWorld);
  const PrimitiveDraw& outline = gl().draws()[1];
  EXPECT_EQ(outline.mode, PrimitiveMode::LineLoop);
  EXPECT_EQ(outline.vertices, (std::vector<Point>{{32, 0}, {32, 32}})) << "copied when pointed at";
  EXPECT_EQ(outline.color, (Color4F{1, 0, 0, 1}));
  EXPECT_EQ(gl().drawCount(), 2);
  EXPECT_EQ(gl().error(), DrawError::None);
  EXPECT_EQ(gl().currentMatrix(), AffineTransform::identity());
}

// Pushing a matrix does not affect draws by itself. The second draw follows the push but still
// records identity, and only the third, after setUniformsForBuiltins(), records (5, 5).
TEST_F(PrimitivesTest, MatrixIsTakenWhenTheProgramsBuiltinsAreSet) {
  ShaderProgram& p = program();
  p.use();
  const float point[] = {1, 2};
  gl().vertexAttribPointer(0, 2, point, 1);
  gl().drawArrays(PrimitiveMode::Points, 0, 1);
  gl().pushMatrix(AffineTransform::translation(5, 5));
  gl().drawArrays(PrimitiveMode::Points, 0, 1);
  p.setUniformsForBuiltins();
  gl().drawArrays(PrimitiveMode::Points, 0, 1);
  ASSERT_EQ(gl().draws().size(), 3u);
  EXPECT_EQ(gl().draws()[0].toWorld, AffineTransform::identity());
  EXPECT_EQ(gl().draws()[1].toWorld, AffineTransform::identity()) << "not set yet";
  EXPECT_EQ(gl().draws()[2].toWorld, AffineTransform::translation(5, 5));
}

struct ErrorCase {
  // Becomes the end of the generated test name, so it must be unique in the list and hold only
  // characters GoogleTest allows in names.
  const char* name;
  std::function<void(PrimitiveDrawing&)> act;
  // The error found by the first error() call after act has run.
  DrawError expected;
};

class PrimitivesErrorTest : public PrimitivesTest,
                            public ::testing::WithParamInterface<ErrorCase> {};

// Three corners as x, y pairs. The rows pass a count of 3 with two floats each, or 2 with three
// floats each, so the count never claims more than these six floats.
const float kTriangle[] = {0, 0, 1, 0, 1, 1};

// Gets the program out of the way as a cause of failure, so that a row fails for the reason it is
// named after.
void useProgram(PrimitiveDrawing& gl) {
  gl.shaderCache().programForKey(ShaderCache::kPositionUColor)->use();
}

// The second read must give None, since reading clears the error. Each row starts from the reset
// state made by the fixture.
TEST_P(PrimitivesErrorTest, BadCallIsAnErrorReadOnceAndDrawsNothing) {
  GetParam().act(gl());
  EXPECT_EQ(gl().error(), GetParam().expected);
  EXPECT_EQ(gl().error(), DrawError::None) << "reading clears it";
  EXPECT_TRUE(gl().draws().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, PrimitivesErrorTest,
    ::testing::Values(
        ErrorCase{"UnknownProgram",
                  [](PrimitiveDrawing& gl) {
                    // The lookup reports the fault twice, through the null result and through the
                    // error state.
                    EXPECT_EQ(gl.shaderCache().programForKey("ShaderPositionTexture"), nullptr);
                  },
                  DrawError::InvalidValue},
        ErrorCase{"DrawWithNoProgramInUse",
                  [](PrimitiveDrawing& gl) {
                    // Valid vertex data is set first, so the missing program is the only thing
                    // wrong with the draw.
                    gl.vertexAttribPointer(0, 2, kTriangle, 3);
                    gl.drawArrays(PrimitiveMode::TriangleFan, 0, 3);
                  },
                  DrawError::InvalidOperation},
        ErrorCase{"DrawWithNoVertexData",
                  [](PrimitiveDrawing& gl) {
                    useProgram(gl);
                    gl.drawArrays(PrimitiveMode::LineLoop, 0, 3);
                  },
                  DrawError::InvalidOperation},
        ErrorCase{"DrawPastTheVertexData",
                  [](PrimitiveDrawing& gl) {
                    useProgram(gl);
                    gl.vertexAttribPointer(0, 2, kTriangle, 3);
                    // Asks for vertices 2 and 3, but the data ends at vertex 2, so nothing is
                    // drawn, not even the part that exists.
                    gl.drawArrays(PrimitiveMode::Lines, 2, 2);
                  },
                  DrawError::InvalidOperation},
        ErrorCase{"NegativeCount",
                  [](PrimitiveDrawing& gl) {
                    useProgram(gl);
                    gl.vertexAttribPointer(0, 2, kTriangle, 3);
                    gl.drawArrays(PrimitiveMode::Points, 0, -1);
                  },
                  DrawError::InvalidValue},
        ErrorCase{"UnknownMode",
                  [](PrimitiveDrawing& gl) {
                    useProgram(gl);
                    gl.vertexAttribPointer(0, 2, kTriangle, 3);
                    gl.drawArrays(static_cast<PrimitiveMode>(42), 0, 3);
                  },
                  DrawError::InvalidEnum},
        ErrorCase{"OtherAttribute",
                  [](PrimitiveDrawing& gl) { gl.vertexAttribPointer(1, 2, kTriangle, 3); },
                  DrawError::InvalidValue},
        ErrorCase{"ThreeFloatsPerVertex",
                  [](PrimitiveDrawing& gl) { gl.vertexAttribPointer(0, 3, kTriangle, 2); },
                  DrawError::InvalidValue},
        ErrorCase{"NullData",
                  [](PrimitiveDrawing& gl) { gl.vertexAttribPointer(0, 2, nullptr, 3); },
                  DrawError::InvalidValue},
        ErrorCase{"BadPointerClearsTheOldData",
                  [](PrimitiveDrawing& gl) {
                    useProgram(gl);
                    gl.vertexAttribPointer(0, 2, kTriangle, 3);
                    // The failed call also drops the triangle set just before, so a later draw
                    // cannot go on with old data.
                    gl.vertexAttribPointer(0, 2, nullptr, 3);
                    // Reads away the InvalidValue of the null pointer. Otherwise it would stick
                    // and hide the error of the draw, which is the one under test.
                    gl.error();
                    gl.drawArrays(PrimitiveMode::TriangleFan, 0, 3);
                  },
                  DrawError::InvalidOperation},
        ErrorCase{"UnknownUniformLocation",
                  [](PrimitiveDrawing& gl) {
                    // Location 7 belongs to no uniform and is an error, in contrast to -1, which
                    // is ignored.
                    gl.shaderCache()
                        .programForKey(ShaderCache::kPositionUColor)
                        ->setUniform4f(7, 1, 1, 1, 1);
                  },
                  DrawError::InvalidOperation},
        ErrorCase{"PopWithNothingPushed", [](PrimitiveDrawing& gl) { gl.popMatrix(); },
                  DrawError::StackUnderflow},
        ErrorCase{"FirstErrorSticks",
                  [](PrimitiveDrawing& gl) {
                    gl.popMatrix();
                    // Would be InvalidValue on its own, but the underflow came first and has not
                    // been read yet.
                    gl.vertexAttribPointer(5, 2, kTriangle, 3);
                  },
                  DrawError::StackUnderflow}),
    [](const auto& info) { return std::string(info.param.name); });

// Setting a uniform that was not found and drawing zero vertices are both allowed to do nothing.
// The empty draw passes even though no vertex data was set, which is an error for a count above
// zero.
TEST_F(PrimitivesTest, MissingUniformLocationAndEmptyDrawsAreNoErrors) {
  ShaderProgram& p = program();
  p.use();
  p.setUniform4f(-1, 1, 1, 1, 1);
  gl().drawArrays(PrimitiveMode::Points, 0, 0);
  EXPECT_EQ(gl().error(), DrawError::None);
  EXPECT_TRUE(gl().draws().empty());
}

// A layer drawing one line per frame from its draw hook.
class LineLayer : public Layer {
 public:
  // Runs the whole drawing sequence in the order it needs. The matrix is pushed before the
  // builtins are set, and popped at the end so that the next node finds the stack as it was.
  void draw(Renderer& renderer, const AffineTransform& toWorld) override {
    Layer::draw(renderer, toWorld);
    PrimitiveDrawing& gl = PrimitiveDrawing::instance();
    gl.pushMatrix(toWorld);
    ShaderProgram* p = gl.shaderCache().programForKey(ShaderCache::kPositionUColor);
    p->use();
    p->setUniformsForBuiltins();
    p->setUniform4f(p->uniformLocation(ShaderCache::kColorUniform), 0, 1, 0, 1);
    // May live on the stack, because vertexAttribPointer() copies the floats at the call.
    const float line[] = {0, 0, 10, 10};
    gl.vertexAttribPointer(0, 2, line, 2);
    gl.drawArrays(PrimitiveMode::Lines, 0, 2);
    gl.addDrawCalls(1);
    gl.popMatrix();
  }
};

TEST_F(PrimitivesTest, RecordsAndCounterHoldOneFrameOnlyAndNeedNoBackend) {
  Renderer drawsNothing;  // a renderer that visits the scene and draws nothing, as headless
  Director& director = Director::instance();
  director.setRenderer(&drawsNothing);
  auto scene = Scene::create();
  auto layer = createNode<LineLayer>();
  layer->setPosition(30, 40);
  scene->addChild(layer);
  director.runWithScene(scene);
  // Each frame draws one line, so records that piled up would number three by the end.
  director.runFrames(3);
  ASSERT_EQ(gl().draws().size(), 1u) << "only the last frame's draw";
  EXPECT_EQ(gl().drawCount(), 1);
  EXPECT_EQ(gl().draws()[0].toWorld, AffineTransform::translation(30, 40));
  EXPECT_EQ(gl().draws()[0].mode, PrimitiveMode::Lines);
  // Starting a frame is what empties the records and the counter, so results must be read before
  // the next one begins.
  gl().beginFrame();
  EXPECT_TRUE(gl().draws().empty());
  EXPECT_EQ(gl().drawCount(), 0);
}

}  // namespace
}  // namespace engine
