/*
 * Keeps an OpenGL-like drawing state in memory and turns each accepted draw into a self-contained
 * record. A caller gets the program from the cache, puts it in use, copies the matrix in force
 * into it, sets its colour and supplies vertices; drawArrays() then snapshots all of these. The
 * program writes back to its owner: use() sets inUse_, and bad calls land in the one error slot.
 * Records and counter go when the director's frame count changes, while program, matrix stack and
 * vertices carry over.
 */
#include "engine/node/primitives.h"

#include "engine/time/director.h"

namespace engine {

namespace {
constexpr int kColorLocation = 1;  // 0 would be the matrix, as a real program lays them out
}

// ShaderProgram --------------------------------------------------------------------------

ShaderProgram::ShaderProgram(PrimitiveDrawing& owner, std::string name)
    : owner_(owner), name_(std::move(name)) {}

int ShaderProgram::uniformLocation(const std::string& uniform) const {
  return uniform == ShaderCache::kColorUniform ? kColorLocation : -1;
}

void ShaderProgram::use() { owner_.inUse_ = this; }

// The matrix is copied, so a later pushMatrix() or popMatrix() does not reach draws until this is
// called again.
void ShaderProgram::setUniformsForBuiltins() { matrix_ = owner_.currentMatrix(); }

void ShaderProgram::setUniform4f(int location, float v0, float v1, float v2, float v3) {
  // uniformLocation() gives -1 for an unknown name, so a failed lookup can be passed on without
  // raising an error.
  if (location == -1) return;
  if (location != kColorLocation) {
    owner_.setError(DrawError::InvalidOperation);
    return;
  }
  color_ = {v0, v1, v2, v3};
}

// ShaderCache ----------------------------------------------------------------------------

ShaderCache::ShaderCache(PrimitiveDrawing& owner)
    : owner_(owner), positionUColor_(new ShaderProgram(owner, kPositionUColor)) {}

ShaderProgram* ShaderCache::programForKey(const std::string& key) {
  if (key == kPositionUColor) return positionUColor_.get();
  owner_.setError(DrawError::InvalidValue);
  return nullptr;
}

// PrimitiveDrawing -----------------------------------------------------------------------

PrimitiveDrawing& PrimitiveDrawing::instance() {
  static PrimitiveDrawing drawing;
  return drawing;
}

// The cache receives *this before the members after it are constructed; its constructor and the
// program's may only store the reference.
PrimitiveDrawing::PrimitiveDrawing() : shaders_(*this) {}

void PrimitiveDrawing::pushMatrix(const AffineTransform& toWorld) {
  matrixStack_.push_back(toWorld);
}

void PrimitiveDrawing::popMatrix() {
  if (matrixStack_.empty()) {
    setError(DrawError::StackUnderflow);
    return;
  }
  matrixStack_.pop_back();
}

const AffineTransform& PrimitiveDrawing::currentMatrix() const {
  // Static because a reference is returned. A reference into the stack, by contrast, lasts only
  // until the stack changes.
  static constexpr AffineTransform kIdentity;
  return matrixStack_.empty() ? kIdentity : matrixStack_.back();
}

void PrimitiveDrawing::vertexAttribPointer(unsigned index, int componentsPerVertex,
                                           const float* data, int vertexCount) {
  // Cleared before the checks, so after a rejected call a draw fails rather than showing the
  // previous vertices.
  attribute_.clear();
  hasAttribute_ = false;
  if (index != kPositionAttribute || componentsPerVertex != 2 || vertexCount < 0 ||
      (!data && vertexCount > 0)) {
    setError(DrawError::InvalidValue);
    return;
  }
  // A copy: callers free their arrays right after drawing, and a stale pointer must not
  // be read.
  attribute_.assign(data, data + static_cast<size_t>(vertexCount) * 2);
  hasAttribute_ = true;
}

void PrimitiveDrawing::drawArrays(PrimitiveMode mode, int first, int count) {
  // Runs before the checks, so even a rejected draw drops the records of an earlier frame.
  followDirectorFrame();
  switch (mode) {
    case PrimitiveMode::Points:
    case PrimitiveMode::Lines:
    case PrimitiveMode::LineLoop:
    case PrimitiveMode::TriangleFan:
      break;
    default:
      setError(DrawError::InvalidEnum);
      return;
  }
  if (first < 0 || count < 0) {
    setError(DrawError::InvalidValue);
    return;
  }
  if (!inUse_) {
    setError(DrawError::InvalidOperation);
    return;
  }
  // Placed after the mode, range and program checks, which therefore still report errors for an
  // empty draw; missing vertex data does not.
  if (count == 0) return;
  const size_t available = attribute_.size() / 2;
  // With 8 floats there are 4 vertices: first 1 with count 3 fits, first 2 with count 3 does not.
  // Widening before the addition keeps the sum from overflowing int.
  if (!hasAttribute_ || static_cast<size_t>(first) + static_cast<size_t>(count) > available) {
    setError(DrawError::InvalidOperation);
    return;
  }
  PrimitiveDraw draw;
  draw.mode = mode;
  draw.color = inUse_->color();
  draw.toWorld = inUse_->matrix();
  draw.vertices.reserve(static_cast<size_t>(count));
  for (int i = first; i < first + count; ++i)
    draw.vertices.push_back(
        {attribute_[static_cast<size_t>(i) * 2], attribute_[static_cast<size_t>(i) * 2 + 1]});
  draws_.push_back(std::move(draw));
}

void PrimitiveDrawing::addDrawCalls(int n) {
  followDirectorFrame();
  drawCount_ += n;
}

DrawError PrimitiveDrawing::error() {
  const DrawError e = error_;
  error_ = DrawError::None;
  return e;
}

void PrimitiveDrawing::setError(DrawError e) {
  if (error_ == DrawError::None) error_ = e;
}

void PrimitiveDrawing::followDirectorFrame() {
  const std::uint64_t frame = Director::instance().frameCount();
  // Tests for a different count, not a larger one, so a count that went back also starts a new
  // frame.
  if (frame == frame_) return;
  frame_ = frame;
  draws_.clear();
  drawCount_ = 0;
}

void PrimitiveDrawing::beginFrame() {
  // Taking over the current count keeps the next draw of this frame from clearing the records
  // again.
  frame_ = Director::instance().frameCount();
  draws_.clear();
  drawCount_ = 0;
}

void PrimitiveDrawing::reset() {
  beginFrame();
  error_ = DrawError::None;
  inUse_ = nullptr;
  matrixStack_.clear();
  attribute_.clear();
  hasAttribute_ = false;
  // The program object is kept and only its values are reset, so pointers handed out by
  // programForKey() stay valid.
  ShaderProgram& program = *shaders_.positionUColor_;
  program.color_ = {0, 0, 0, 0};
  program.matrix_ = AffineTransform::identity();
}

}  // namespace engine
