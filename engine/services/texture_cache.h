#pragma once
// Pictures by file name, loaded once.
//
// A picture's size is read from its PNG header; the pixels are left to the drawing backend.
// A missing picture, a file that is not a valid PNG (JPEG included), or one wider or taller
// than Texture::kMaxSide, gives a placeholder texture of kPlaceholderSize that keeps the
// name it was asked for, logged once per name.
// Tests register pictures of chosen sizes without any file. Main thread only.

#include <map>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/node/texture.h"

namespace engine {

class TextureCache {
 public:
  /// The size of the stand-in for a picture that cannot be loaded, in pixels.
  static constexpr Size kPlaceholderSize{64, 64};

  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The texture of name, loaded through the director's file system on first use and
  /// cached; never null (a placeholder when the picture cannot be loaded).
  RefPtr<Texture> addImage(const std::string& name);
  /// Declares an in-memory picture of size (pixels, both > 0) under name, so addImage needs
  /// no file for it; it outlives removeAll(). A texture of that name already cached takes
  /// the new size in place. Null (logged) for a bad size.
  RefPtr<Texture> registerImage(const std::string& name, Size size);
  /// The cached texture of name, or null when it is not cached (nothing is loaded).
  Texture* textureForKey(const std::string& name) const;
  /// Number of cached textures.
  size_t count() const { return textures_.size(); }

  /// Forgets every cached texture; sprites keep the ones they hold, and the next addImage
  /// loads afresh. Registered in-memory pictures stay declared.
  void removeAll();
  /// Loads every cached picture again (after the GL context was lost), keeping the same
  /// Texture objects so the sprites holding them stay valid; backend data is dropped.
  void reloadAll();

 private:
  struct Loaded {
    Size size;
    bool placeholder = false;
  };
  Loaded load(const std::string& name) const;

  std::map<std::string, RefPtr<Texture>, std::less<>> textures_;
  std::map<std::string, Size, std::less<>> registered_;
};

}  // namespace engine
