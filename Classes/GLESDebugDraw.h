#pragma once
// Box2D's debug drawing on the engine's primitive drawing: the world hands over shapes in
// metres, this draws them in points (metres times the ratio) as outlines and half-transparent
// fills, each operation with its own draw calls and colour, through the program
// "ShaderPosition_uColor" in the transform in force (PrimitiveDrawing::pushMatrix). For
// debugging only: nothing is batched. Main thread only.

#include <box2d/box2d.h>

namespace engine {
class ShaderProgram;
}

class GLESDebugDraw : public b2Draw {
 public:
  /// Ratio 1: a metre is a point.
  GLESDebugDraw();
  /// ratio: points per metre.
  explicit GLESDebugDraw(float ratio);
  ~GLESDebugDraw() override;

  /// Takes the program "ShaderPosition_uColor" from the shader cache and the location of
  /// its "u_color".
  void initShader();

  /// A closed outline in (r, g, b, 1).
  void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  /// A fill in (r/2, g/2, b/2, 0.5), then the outline in (r, g, b, 1).
  void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  /// A 16-sided outline in (r, g, b, 1).
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  /// A 16-sided fill and outline as DrawSolidPolygon, then the radius along axis.
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
  /// One line in (r, g, b, 1).
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  /// The frame's x axis in red and y axis in green, 0.4 m long.
  void DrawTransform(const b2Transform& xf) override;
  /// One point in (r, g, b, 1); the size is not used.
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
  /// Draws nothing.
  virtual void DrawString(int x, int y, const char* string, ...);
  /// The box's four corners as a closed outline in (r, g, b, 1).
  virtual void DrawAABB(b2AABB* aabb, const b2Color& color);

  /// Points per metre.
  float ratio() const { return ratio_; }

 private:
  /// Uses the program in the transform in force and sets its colour.
  void begin(float r, float g, float b, float a);
  /// Logs the drawing state's error, if any, naming the operation and line.
  void checkError(const char* operation, int line);

  float ratio_;
  engine::ShaderProgram* program_ = nullptr;
  int colorLocation_ = -1;
};
