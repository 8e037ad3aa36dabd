#pragma once
// A node that draws a picture, or part of one (its texture rect), stretched to its content.
//
// Made from a file, the sprite takes the whole picture: texture rect and content size are
// the picture's size. setTexture() swaps the picture but keeps the texture rect and the
// content size, so the new picture is drawn stretched to the old one's size;
// setTextureByFile() takes the new picture's size instead. Flipping mirrors only the
// drawing, never the bounding box. Opacity and colour are the node's.

#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/node/node.h"
#include "engine/node/texture.h"

namespace engine {

class Sprite : public Node {
 public:
  /// An empty sprite: no texture, size 0.
  static RefPtr<Sprite> create();
  /// A sprite of the whole picture file (from the director's texture cache); a missing
  /// picture gives the cache's placeholder, so this never returns null.
  static RefPtr<Sprite> create(const std::string& file);
  /// A sprite of the whole texture; null texture gives an empty sprite.
  static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);

  /// Anchor (0.5, 0.5): a sprite is placed by its centre.
  Sprite();

  using Node::init;
  /// Builds from a picture file (see create(file)).
  bool init(const std::string& file);
  /// Builds from a texture, taking all of it.
  bool init(RefPtr<Texture> texture);

  /// The picture drawn, or null; shared with the texture cache.
  Texture* texture() const { return texture_.get(); }
  /// Swaps the picture, keeping the texture rect and content size. A sprite that had no
  /// texture yet takes the whole new picture. Null leaves the sprite drawing nothing.
  void setTexture(RefPtr<Texture> texture);
  /// Swaps to the picture file (through the texture cache) and takes its whole size.
  void setTextureByFile(const std::string& file);
  /// The part of the picture drawn, in pixels of the picture (origin bottom left).
  Rect textureRect() const { return textureRect_; }
  /// The picture's file name (also for a placeholder); empty without a texture.
  const std::string& fileName() const;

  bool isFlipX() const { return flipX_; }
  /// Mirrors the drawing left to right.
  void setFlipX(bool on) { flipX_ = on; }
  bool isFlipY() const { return flipY_; }
  /// Mirrors the drawing top to bottom.
  void setFlipY(bool on) { flipY_ = on; }

  /// Hands the sprite to the renderer when it has a texture.
  void draw(Renderer& renderer, const AffineTransform& toWorld) override;

 private:
  void takeWholeTexture(RefPtr<Texture> texture);

  RefPtr<Texture> texture_;
  Rect textureRect_;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
