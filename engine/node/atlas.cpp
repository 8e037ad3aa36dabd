/*
 * Reads atlas text in one pass, with inPage and region deciding what each line means. A line
 * without a colon names a page when none is open and a region otherwise; a line with one sets a
 * value on whichever was named last. A blank line closes both. The first bad value ends the parse
 * with its line number, and after a good pass the names are indexed for findRegion().
 */
#include "engine/node/atlas.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/saturating_cast.h"

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The comma-separated numbers of a value; false when one does not parse or the count differs.
bool numbers(std::string_view value, float* out, size_t count) {
  size_t n = 0;
  while (true) {
    const size_t comma = value.find(',');
    const std::string part(trim(value.substr(0, comma)));
    // Tested before the write, so out is never overrun: "1,2,3" with a count of 2 fails at the
    // third part. An empty part, as in "1,,2", fails too.
    if (n == count || part.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(part.c_str(), &end);
    // The whole part must be used up, so "12px" is refused, as are infinities and NaN.
    if (end != part.c_str() + part.size() || !std::isfinite(v)) return false;
    out[n++] = v;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return n == count;
}

}  // namespace

std::optional<Atlas> Atlas::parse(std::string_view text, std::string& problem) {
  Atlas atlas;
  bool inPage = false;
  // Points into regions_, which may reallocate as it grows, so it is cleared before each push and
  // taken again after it.
  AtlasRegion* region = nullptr;
  bool sawOrig = false;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    problem = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  // Without an orig line the region was not stripped: its original size is its size.
  auto finishRegion = [&] {
    // Waits until the region ends because its size may come on any of its lines.
    if (region && !sawOrig) region->original = region->bounds.size;
    region = nullptr;
    sawOrig = false;
  };
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    const std::string_view line = trim(text.substr(0, eol));
    // A last line without a newline consumes the rest of the text, which ends the loop.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    ++lineNo;
    if (line.empty()) {
      finishRegion();
      inPage = false;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      finishRegion();
      if (!inPage) {
        atlas.pages_.push_back({std::string(line), {}});
        inPage = true;
      } else {
        atlas.regions_.push_back({});
        region = &atlas.regions_.back();
        region->name = std::string(line);
        // The newest page owns the region; under the first page this gives 0.
        region->page = static_cast<int>(atlas.pages_.size()) - 1;
      }
      continue;
    }
    if (!inPage) return fail("a value outside any page");
    const std::string_view key = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    float v[4];
    if (!region) {
      if (key == "size") {
        if (!numbers(value, v, 2)) return fail("bad page size");
        atlas.pages_.back().size = {v[0], v[1]};
      }
      continue;  // format, filter, repeat, pma, scale: nothing to do headless
    }
    if (key == "rotate") {
      // Other values, such as "false" or "0", leave the region upright.
      region->rotated = value == "true" || value == "90" || value == "270";
    } else if (key == "xy") {
      if (!numbers(value, v, 2)) return fail("bad xy");
      region->bounds.origin = {v[0], v[1]};
    } else if (key == "size") {
      if (!numbers(value, v, 2)) return fail("bad size");
      region->bounds.size = {v[0], v[1]};
    } else if (key == "bounds") {
      if (!numbers(value, v, 4)) return fail("bad bounds");
      region->bounds = {v[0], v[1], v[2], v[3]};
    } else if (key == "orig") {
      if (!numbers(value, v, 2)) return fail("bad orig");
      region->original = {v[0], v[1]};
      sawOrig = true;
    } else if (key == "offset") {
      if (!numbers(value, v, 2)) return fail("bad offset");
      region->offset = {v[0], v[1]};
    } else if (key == "offsets") {
      if (!numbers(value, v, 4)) return fail("bad offsets");
      // One line carries both pairs: "2, 3, 64, 48" means offset 2, 3 and original size 64 by 48.
      region->offset = {v[0], v[1]};
      region->original = {v[2], v[3]};
      sawOrig = true;
    } else if (key == "index") {
      if (!numbers(value, v, 1)) return fail("bad index");
      // Outside input: an index beyond int's range must not overflow.
      region->index = saturatingCast<int>(v[0]);
    }
  }
  finishRegion();
  if (atlas.pages_.empty()) {
    problem = "no page";
    return std::nullopt;
  }
  // emplace() leaves an existing key alone, so the first of several equal names wins. Positions,
  // unlike pointers, stay right when the atlas is moved.
  for (size_t i = 0; i < atlas.regions_.size(); ++i) atlas.regionIndex_.emplace(atlas.regions_[i].name, i);
  return atlas;
}

const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  const auto it = regionIndex_.find(name);
  return it == regionIndex_.end() ? nullptr : &regions_[it->second];
}

}  // namespace engine
