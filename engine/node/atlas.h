#pragma once
// A texture atlas in the libgdx-style text format that skeleton tools write.
//
// Pages are separated by blank lines. A page starts with its picture's file name, then
// "key: value" lines (size, format, filter, repeat, pma); then come its regions, each a name
// line followed by indented "key: value" lines (rotate, xy, size, orig, offset, index, or the
// newer bounds and offsets). Unknown keys are skipped.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/string_hash.h"

namespace engine {

struct AtlasPage {
  std::string name;  // the picture's file name, as the atlas gives it
  Size size;         // pixels; zero when the atlas does not say
};

struct AtlasRegion {
  std::string name;
  int page = 0;       // index into Atlas::pages()
  Rect bounds;        // x, y from the page's top-left, pixels; width and height unrotated
  bool rotated = false;  // stored turned by 90 degrees in the page
  Size original;      // size before whitespace was stripped, pixels
  Point offset;       // stripped whitespace at the left and bottom, pixels
  int index = -1;
};

class Atlas {
 public:
  /// Parses atlas text; nullopt with a reason in problem when it is malformed (no page, a
  /// region before any page, a number that does not parse).
  static std::optional<Atlas> parse(std::string_view text, std::string& problem);

  const std::vector<AtlasPage>& pages() const { return pages_; }
  const std::vector<AtlasRegion>& regions() const { return regions_; }
  /// The first region called name, or null; the pointer lives as long as the atlas.
  /// Constant time.
  const AtlasRegion* findRegion(std::string_view name) const;

 private:
  std::vector<AtlasPage> pages_;
  std::vector<AtlasRegion> regions_;
  // Name to position in regions_ (the first of a name): drawing looks up every attachment.
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> regionIndex_;
};

}  // namespace engine
