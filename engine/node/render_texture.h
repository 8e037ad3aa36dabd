#pragma once
// Drawing nodes into a picture in memory, and saving that picture as a PNG.
//
// A render texture of w x h pixels shows the whole design area (Director::winSize()) stretched
// to its size, like the window: with w x h equal to the design size a point is a pixel.
// It starts fully transparent; each begin() ... end() adds to what it holds. A node drawn
// into it appears where it is in the world, with its children.
//
// The core draws nothing itself: a drawing backend provides the targets through
// setTargetFactory() (the sdl backend's installSdlRenderTextures() does so). Without one,
// drawing does nothing and saving fails, both logged. The render texture is not drawn
// when it is part of a scene. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref.h"
#include "engine/node/node.h"

namespace engine {

class Renderer;

/// An RGBA picture in memory: rows top to bottom, 4 bytes a pixel (r, g, b, a), no padding.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  /// True when it holds no pixels.
  bool empty() const { return width <= 0 || height <= 0; }
  /// The pixel at column x, row y from the top; transparent black outside the picture.
  Color4B pixel(int x, int y) const;
};

/// The image as a PNG file (8 bits per channel, with alpha); empty (logged) when the image
/// is empty or its pixel data does not match its size.
std::vector<std::uint8_t> encodePng(const Image& image);

/// A backend's drawing surface for a render texture.
class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  /// Starts drawing, keeping what the target holds; the renderer to visit nodes with.
  virtual Renderer& begin() = 0;
  /// Ends the drawing begin() started.
  virtual void end() = 0;
  /// What the target holds.
  virtual Image pixels() const = 0;
};

/// Makes a target of width x height pixels (both >= 1), or null when it cannot.
using RenderTargetFactory = std::function<std::unique_ptr<RenderTarget>(int width, int height)>;

class RenderTexture : public Node {
 public:
  /// The largest side accepted, in pixels; larger sizes are clamped (logged).
  static constexpr int kMaxSide = 8192;

  /// A transparent target of width x height pixels; a side below 1 becomes 1 and one above
  /// kMaxSide becomes kMaxSide (logged). Its content size is that size, its anchor (0.5,
  /// 0.5). Never null.
  static RefPtr<RenderTexture> create(int width, int height);

  /// Sets the backend for render textures made from now on and for those still without a
  /// target; an empty function removes it. Kept across Director::reset().
  static void setTargetFactory(RenderTargetFactory factory);
  /// True when a backend is set.
  static bool hasTargetFactory();

  RenderTexture();
  ~RenderTexture() override;

  using Node::init;
  /// Builds a target of width x height pixels (see create()).
  bool init(int width, int height);

  /// Size in pixels.
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }

  /// Starts drawing into the target; a second begin() before end() is logged and ignored.
  void begin();
  /// Draws node and its children into the target, where they are in the world; only
  /// between begin() and end() (else logged and ignored).
  void visitInto(Node& node);
  /// Ends the drawing begin() started.
  void end();
  /// Empties the target: it is transparent again, as when made. Not while drawing (logged
  /// and ignored).
  void clear();

  /// What the target holds, upright; empty without a backend.
  Image image() const;
  /// Saves the target as a PNG with alpha under name in the writable folder
  /// (Director::instance().fileSystem().writableFolder()), replacing any file of that name
  /// atomically. False (logged) without a backend, for an empty name or on a write error.
  bool saveToFile(const std::string& name);

 private:
  bool ensureTarget();

  int width_ = 1, height_ = 1;
  std::unique_ptr<RenderTarget> target_;
  Renderer* drawing_ = nullptr;  // the target's renderer between begin() and end()
};

}  // namespace engine
