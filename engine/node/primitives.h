#pragma once
// Coloured lines, loops, fans and points for debug views, in the manner of an OpenGL ES 2
// context with one shader program: the shader cache gives the program
// "ShaderPosition_uColor" with its colour uniform "u_color", vertex attribute 0 takes two
// floats per vertex, and drawArrays() draws them in the program's colour.
//
// Every draw is recorded with its mode, vertices, colour and the transform in force, so
// headless tests can read what was drawn; the sdl renderer draws the records in order with
// the nodes around them. Records and the draw counter belong to one frame: the renderer's
// frame start clears them, and so does the first draw of a later director frame.
// Errors are kept like OpenGL's: the first one sticks until error() reads it.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

/// How drawArrays() joins the vertices.
enum class PrimitiveMode {
  Points,       ///< one point each
  Lines,        ///< pairs as separate segments (an odd last vertex is dropped)
  LineLoop,     ///< a closed outline through all of them
  TriangleFan,  ///< a filled fan around the first vertex
};

/// Error codes numbered as OpenGL numbers them, so a log line reads like a GL one.
enum class DrawError : std::uint32_t {
  None = 0,
  InvalidEnum = 0x0500,       ///< an unknown mode
  InvalidValue = 0x0501,      ///< a bad index, size, count, or an unknown program name
  InvalidOperation = 0x0502,  ///< no program in use, no vertex data, a bad uniform location
  StackUnderflow = 0x0504,    ///< popMatrix() with nothing pushed
};

/// One recorded draw call.
struct PrimitiveDraw {
  PrimitiveMode mode = PrimitiveMode::Points;
  std::vector<Point> vertices;  // in the space toWorld maps from
  Color4F color;                // the program's "u_color" when drawn
  AffineTransform toWorld;      // the program's matrix when drawn
};

class PrimitiveDrawing;

/// A shader program of the cache; owned by the cache, valid for the process.
class ShaderProgram {
 public:
  /// The name the cache knows it by.
  const std::string& name() const { return name_; }
  /// The location of a uniform, or -1 when the program has none of that name.
  int uniformLocation(const std::string& uniform) const;
  /// Makes this the program later draws use.
  void use();
  /// Sets the program's matrix to the transform in force (see PrimitiveDrawing::pushMatrix).
  void setUniformsForBuiltins();
  /// Sets a four-float uniform; location -1 is ignored, another unknown one is an
  /// InvalidOperation error.
  void setUniform4f(int location, float v0, float v1, float v2, float v3);

  /// The colour later draws use (the value of "u_color"; zeros until set).
  Color4F color() const { return color_; }
  /// The matrix later draws use (identity until setUniformsForBuiltins()).
  const AffineTransform& matrix() const { return matrix_; }

 private:
  friend class ShaderCache;
  friend class PrimitiveDrawing;
  ShaderProgram(PrimitiveDrawing& owner, std::string name);

  PrimitiveDrawing& owner_;
  std::string name_;
  Color4F color_{0, 0, 0, 0};
  AffineTransform matrix_;
};

/// The programs by name.
class ShaderCache {
 public:
  /// The program of a position attribute and one colour uniform.
  static constexpr const char* kPositionUColor = "ShaderPosition_uColor";
  /// Its colour uniform.
  static constexpr const char* kColorUniform = "u_color";

  /// The program called key, or null (an InvalidValue error) when there is none.
  ShaderProgram* programForKey(const std::string& key);

 private:
  friend class PrimitiveDrawing;
  explicit ShaderCache(PrimitiveDrawing& owner);
  PrimitiveDrawing& owner_;
  std::unique_ptr<ShaderProgram> positionUColor_;
};

/// The drawing state debug views draw through.
class PrimitiveDrawing {
 public:
  /// Vertex attribute 0: the position, two floats per vertex.
  static constexpr unsigned kPositionAttribute = 0;

  /// The one drawing state of the process.
  static PrimitiveDrawing& instance();

  PrimitiveDrawing(const PrimitiveDrawing&) = delete;
  PrimitiveDrawing& operator=(const PrimitiveDrawing&) = delete;

  /// The shader cache.
  ShaderCache& shaderCache() { return shaders_; }

  // Transform ---------------------------------------------------------------------------

  /// Saves the transform in force and makes toWorld (a node's space to the world, as a draw
  /// hook receives it) the one in force; identity when nothing is pushed.
  void pushMatrix(const AffineTransform& toWorld);
  /// Restores the transform saved by the last pushMatrix(); StackUnderflow when none.
  void popMatrix();
  /// The transform in force.
  const AffineTransform& currentMatrix() const;

  // Drawing -----------------------------------------------------------------------------

  /// Copies vertexCount vertices of componentsPerVertex floats from data for attribute
  /// index. Only attribute 0 with 2 floats a vertex exists; anything else, a negative
  /// count or null data with a positive count is an InvalidValue error and clears the data.
  void vertexAttribPointer(unsigned index, int componentsPerVertex, const float* data,
                           int vertexCount);
  /// Draws count vertices from first with the program in use, in its colour and matrix,
  /// and records the draw. Errors (nothing drawn): no program in use, or fewer vertices
  /// than first + count (InvalidOperation); negative first or count (InvalidValue); an
  /// unknown mode (InvalidEnum). A count of 0 draws nothing and is no error.
  void drawArrays(PrimitiveMode mode, int first, int count);

  /// Adds n to this frame's draw counter (what the debug drawers report they drew).
  void addDrawCalls(int n);
  /// This frame's draw counter.
  int drawCount() const { return drawCount_; }

  /// The first error since the last call, then None again (like glGetError).
  DrawError error();

  /// The draws recorded this frame, in order.
  const std::vector<PrimitiveDraw>& draws() const { return draws_; }

  // Frames ------------------------------------------------------------------------------

  /// Starts a new frame: clears the records and the draw counter (the renderer calls it).
  void beginFrame();
  /// Back to the start-up state: no records, counter 0, no error, no program in use, no
  /// vertex data, nothing pushed (Director::reset() and a re-created GL context call it).
  void reset();

 private:
  friend class ShaderProgram;
  friend class ShaderCache;
  PrimitiveDrawing();
  void setError(DrawError e);
  void followDirectorFrame();

  ShaderCache shaders_;
  ShaderProgram* inUse_ = nullptr;
  std::vector<AffineTransform> matrixStack_;
  std::vector<float> attribute_;
  bool hasAttribute_ = false;
  std::vector<PrimitiveDraw> draws_;
  int drawCount_ = 0;
  DrawError error_ = DrawError::None;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
