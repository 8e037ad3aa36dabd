/*
 * Keeps a picture with the texture rect and content size that frame it. Loading by file goes
 * through the director's texture cache and then takeWholeTexture(), which sets all three together.
 * draw() passes the sprite itself to the renderer.
 */
#include "engine/node/sprite.h"

#include "engine/node/renderer.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<Sprite> Sprite::create() { return createNode<Sprite>(); }

RefPtr<Sprite> Sprite::create(const std::string& file) { return createNode<Sprite>(file); }

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
  return createNode<Sprite>(std::move(texture));
}

bool Sprite::init(const std::string& file) {
  return init(Director::instance().textureCache().addImage(file));
}

bool Sprite::init(RefPtr<Texture> texture) {
  if (texture) takeWholeTexture(std::move(texture));
  return true;
}

void Sprite::takeWholeTexture(RefPtr<Texture> texture) {
  // Read the size before the move below gives texture away.
  const Size size = texture ? texture->pixelSize() : Size{};
  texture_ = std::move(texture);
  textureRect_ = Rect{{0, 0}, size};
  setContentSize(size);
}

void Sprite::setTexture(RefPtr<Texture> texture) {
  // After setTexture(null) the old rect and size stay, but the next picture set comes through here
  // and brings its own.
  if (!texture_) {
    takeWholeTexture(std::move(texture));
    return;
  }
  texture_ = std::move(texture);
}

void Sprite::setTextureByFile(const std::string& file) {
  takeWholeTexture(Director::instance().textureCache().addImage(file));
}

const std::string& Sprite::fileName() const {
  static const std::string kNone;
  return texture_ ? texture_->fileName() : kNone;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld) {
  if (texture_) renderer.drawSprite(*this, toWorld);
}

}  // namespace engine
