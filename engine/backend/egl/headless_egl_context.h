#pragma once
// An OpenGL ES 2 context without any window system: Mesa's EGL surfaceless platform
// (software rendering by llvmpipe when there is no GPU), drawing into a pbuffer that stands
// in for the surface an app's Java part makes current. For tests, benchmarks and the JVM
// test's stand-in of that Java part; the game library itself never makes a context.

#include <memory>
#include <string>

namespace engine {

class HeadlessEglContext {
 public:
  /// A context with a width x height RGBA pbuffer, made current on the calling thread;
  /// null with the reason in error when the platform or the context cannot be had.
  static std::unique_ptr<HeadlessEglContext> create(int width, int height, std::string& error);

  /// Releases the context from this thread and destroys it and its pbuffer.
  ~HeadlessEglContext();
  HeadlessEglContext(const HeadlessEglContext&) = delete;
  HeadlessEglContext& operator=(const HeadlessEglContext&) = delete;

  /// Makes this context and its pbuffer current on the calling thread; false when EGL
  /// refuses.
  bool makeCurrent();
  /// Releases whatever context is current on the calling thread.
  static void releaseCurrent();

  int width() const { return width_; }
  int height() const { return height_; }
  /// GL_RENDERER of the context ("llvmpipe (LLVM 15.0.6, 256 bits)").
  const std::string& rendererName() const { return renderer_; }

 private:
  HeadlessEglContext() = default;

  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  std::string renderer_;
};

}  // namespace engine
