#include "engine/node/texture.h"

namespace engine {

Texture::Texture(std::string fileName, Size pixelSize, bool placeholder)
    : fileName_(std::move(fileName)), pixelSize_(pixelSize), placeholder_(placeholder) {}

RefPtr<Texture> Texture::create(std::string fileName, Size pixelSize, bool placeholder) {
  return RefPtr<Texture>(new Texture(std::move(fileName), pixelSize, placeholder));
}

void Texture::reload(Size pixelSize, bool placeholder) {
  pixelSize_ = pixelSize;
  placeholder_ = placeholder;
  // Whatever the backend made belonged to the old content (or a lost GL context).
  backendData_.reset();
}

}  // namespace engine
