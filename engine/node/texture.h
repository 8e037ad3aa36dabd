#pragma once
// A picture known by its file name: its size, and a slot where a drawing backend keeps its
// own copy of the pixels. Sizes are in pixels, which are also points (no content scale).

#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class TextureCache;

class Texture : public Ref {
 public:
  /// Largest width or height of a picture read from a file, in pixels, as for render
  /// textures: a larger one is refused from its header, before any decoding (a small file
  /// can declare gigabytes of pixels).
  static constexpr int kMaxSide = 8192;

  /// A texture of pixelSize named fileName; placeholder marks a stand-in for a picture that
  /// could not be loaded. Normally made by the texture cache; tests may make their own.
  static RefPtr<Texture> create(std::string fileName, Size pixelSize, bool placeholder = false);

  /// The picture's name as it was asked for (also for a placeholder).
  const std::string& fileName() const { return fileName_; }
  /// Width and height in pixels.
  Size pixelSize() const { return pixelSize_; }
  /// True when this stands in for a missing or unreadable picture.
  bool isPlaceholder() const { return placeholder_; }

  /// The drawing backend's data for this picture (GPU texture, surface); null until the
  /// backend attaches some, and dropped again whenever the cache reloads the picture.
  const std::shared_ptr<void>& backendData() const { return backendData_; }
  /// Attaches the backend's data; the texture shares its ownership.
  void setBackendData(std::shared_ptr<void> data) { backendData_ = std::move(data); }

 private:
  friend class TextureCache;
  Texture(std::string fileName, Size pixelSize, bool placeholder);
  /// Takes new content in place, so every holder of this object sees it.
  void reload(Size pixelSize, bool placeholder);

  std::string fileName_;
  Size pixelSize_;
  bool placeholder_ = false;
  std::shared_ptr<void> backendData_;
};

}  // namespace engine
