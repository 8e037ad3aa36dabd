// The atlas reader on any text.

#include "engine/node/atlas.h"

#include <string>

#include "fuzz_support.h"

// Looks up each parsed region by its own name and drops the result; text that does not parse ends
// the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string problem;
  if (auto atlas = engine::Atlas::parse(fuzz::text(data, size), problem)) {
    for (const engine::AtlasRegion& region : atlas->regions()) (void)atlas->findRegion(region.name);
  }
  return 0;
}
