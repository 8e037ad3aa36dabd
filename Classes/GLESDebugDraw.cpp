/*
 * Draws Box2D's debug shapes at once through the engine's primitive drawing. An operation scales
 * its points by ratio_, calls begin() to select the program and colour, sends the coordinates with
 * drawVertices(), then adds to the draw-call count and checks for an error. begin() uses program_
 * without a test, so whoever calls it must have returned already when initShader() found no
 * program.
 */
#include "GLESDebugDraw.h"

#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/node/primitives.h"

namespace {

// Corners 22.5 degrees apart, for outline and fill alike.
constexpr int kCircleSegments = 16;
// In metres; DrawSegment() applies the ratio, so at ratio 32 an axis is 12.8 points long.
constexpr float kAxisLength = 0.4f;
// The name the error lines give the drawing code, as in the game's other logs.
constexpr const char* kSourceName = "Classes/GLES-Render";

engine::PrimitiveDrawing& gl() { return engine::PrimitiveDrawing::instance(); }

// xy holds x and y in turn, so 8 floats make 4 vertices. The position attribute has to be set
// before drawArrays(), which reads from it.
void drawVertices(engine::PrimitiveMode mode, const std::vector<float>& xy) {
  const int count = static_cast<int>(xy.size() / 2);
  gl().vertexAttribPointer(engine::PrimitiveDrawing::kPositionAttribute, 2, xy.data(), count);
  gl().drawArrays(mode, 0, count);
}

}  // namespace

GLESDebugDraw::GLESDebugDraw() : GLESDebugDraw(1.0f) {}

// The program is looked up once, here. If the shader cache has none at that time, nothing is drawn
// until initShader() is called again and finds it.
GLESDebugDraw::GLESDebugDraw(float ratio) : ratio_(ratio) { initShader(); }

GLESDebugDraw::~GLESDebugDraw() = default;

void GLESDebugDraw::initShader() {
  program_ = gl().shaderCache().programForKey(engine::ShaderCache::kPositionUColor);
  // -1 is OpenGL's own answer for a uniform that does not exist.
  colorLocation_ = program_ ? program_->uniformLocation(engine::ShaderCache::kColorUniform) : -1;
}

// The program must be in use before its uniforms are set. Setting the built-in ones for each
// operation lets a transform changed since the last one take effect.
void GLESDebugDraw::begin(float r, float g, float b, float a) {
  program_->use();
  program_->setUniformsForBuiltins();
  program_->setUniform4f(colorLocation_, r, g, b, a);
}

// line comes from the caller's __LINE__, so the log points to the operation and not to this
// helper.
void GLESDebugDraw::checkError(const char* operation, int line) {
  const engine::DrawError error = gl().error();
  if (error != engine::DrawError::None)
    engine::log("OpenGL error 0x%04X in %s %s %d", static_cast<unsigned>(error), kSourceName, operation, line);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  if (!program_) return;
  std::vector<float> xy;
  // From metres to points: at ratio 32 the vertex (2, 0.5) becomes 64, 16.
  for (int32 i = 0; i < vertexCount; ++i) xy.insert(xy.end(), {vertices[i].x * ratio_, vertices[i].y * ratio_});
  begin(color.r, color.g, color.b, 1);
  drawVertices(engine::PrimitiveMode::LineLoop, xy);
  gl().addDrawCalls(1);
  checkError("DrawPolygon", __LINE__);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  if (!program_) return;
  std::vector<float> xy;
  for (int32 i = 0; i < vertexCount; ++i) xy.insert(xy.end(), {vertices[i].x * ratio_, vertices[i].y * ratio_});
  // The fill goes first, or it would tint the outline.
  begin(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f);
  // A fan from the first vertex fills convex shapes only, which Box2D's polygons are.
  drawVertices(engine::PrimitiveMode::TriangleFan, xy);
  // Only the colour changes between fill and outline; program and transform are still set from
  // begin().
  program_->setUniform4f(colorLocation_, color.r, color.g, color.b, 1);
  drawVertices(engine::PrimitiveMode::LineLoop, xy);
  gl().addDrawCalls(2);
  checkError("DrawSolidPolygon", __LINE__);
}

namespace {

// The first point is not repeated at the end, since a line loop closes itself. Corner 4 has t = pi
// / 2 and lies straight above the centre by the radius. Centre and radius are both in metres and
// scaled together.
std::vector<float> circlePoints(const b2Vec2& center, float radius, float ratio) {
  std::vector<float> xy;
  const float step = 2 * b2_pi / kCircleSegments;
  for (int i = 0; i < kCircleSegments; ++i) {
    const float t = step * static_cast<float>(i);
    xy.insert(xy.end(), {(center.x + radius * std::cos(t)) * ratio, (center.y + radius * std::sin(t)) * ratio});
  }
  return xy;
}

}  // namespace

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
  if (!program_) return;
  const std::vector<float> xy = circlePoints(center, radius, ratio_);
  begin(color.r, color.g, color.b, 1);
  drawVertices(engine::PrimitiveMode::LineLoop, xy);
  gl().addDrawCalls(1);
  checkError("DrawCircle", __LINE__);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
  if (!program_) return;
  const std::vector<float> xy = circlePoints(center, radius, ratio_);
  begin(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f);
  drawVertices(engine::PrimitiveMode::TriangleFan, xy);
  program_->setUniform4f(colorLocation_, color.r, color.g, color.b, 1);
  drawVertices(engine::PrimitiveMode::LineLoop, xy);
  gl().addDrawCalls(2);
  checkError("DrawSolidCircle", __LINE__);
  // axis is a unit vector, so the line ends at the circle's radius and shows how the body is
  // turned. DrawSegment() calls begin() again and counts its own draw call, which makes three for
  // a solid circle.
  DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
  if (!program_) return;
  const std::vector<float> xy{p1.x * ratio_, p1.y * ratio_, p2.x * ratio_, p2.y * ratio_};
  begin(color.r, color.g, color.b, 1);
  drawVertices(engine::PrimitiveMode::Lines, xy);
  gl().addDrawCalls(1);
  checkError("DrawSegment", __LINE__);
}

// The axes are unit vectors turned by the frame's rotation, so their length is set by kAxisLength
// alone. The check for a missing program is left to DrawSegment().
void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
  const b2Vec2 p = xf.p;
  DrawSegment(p, p + kAxisLength * xf.q.GetXAxis(), b2Color(1, 0, 0));
  DrawSegment(p, p + kAxisLength * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
  (void)size;
  if (!program_) return;
  const std::vector<float> xy{p.x * ratio_, p.y * ratio_};
  begin(color.r, color.g, color.b, 1);
  // A single vertex, so the vector holds just two floats.
  drawVertices(engine::PrimitiveMode::Points, xy);
  gl().addDrawCalls(1);
  checkError("DrawPoint", __LINE__);
}

void GLESDebugDraw::DrawString(int x, int y, const char* string, ...) {
  (void)x;
  (void)y;
  (void)string;
}

void GLESDebugDraw::DrawAABB(b2AABB* aabb, const b2Color& color) {
  if (!program_ || !aabb) return;
  const b2Vec2 lower = aabb->lowerBound;
  const b2Vec2 upper = aabb->upperBound;
  // The corners go round the box from the lower bound: right, up, then left. In another order the
  // closed loop would cross itself.
  const std::vector<float> xy{lower.x * ratio_, lower.y * ratio_, upper.x * ratio_, lower.y * ratio_,
                              upper.x * ratio_, upper.y * ratio_, lower.x * ratio_, upper.y * ratio_};
  begin(color.r, color.g, color.b, 1);
  drawVertices(engine::PrimitiveMode::LineLoop, xy);
  gl().addDrawCalls(1);
  checkError("DrawAABB", __LINE__);
}
