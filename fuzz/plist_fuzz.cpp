// The property-list reader on any text, and the conversions of every value it gives.

#include "engine/services/plist.h"

#include "fuzz_support.h"

namespace {

// Runs each conversion whatever type the value really has, then descends through the items;
// results are dropped.
void readEverything(const engine::PlistValue& value, int depth) {
  (void)value.asInt();
  (void)value.asInt64();
  (void)value.asFloat();
  (void)value.asBool();
  (void)value.asString();
  (void)value.holdsNumber();
  (void)engine::pointFromString(value.asString());
  // Checked after the conversions, so a value one level past the limit is still converted but its
  // children are not visited.
  if (depth > engine::kMaxPlistDepth) return;
  for (size_t i = 0; i < value.keys().size(); ++i) (void)value.find(value.keys()[i]);
  for (const engine::PlistValue& item : value.items()) readEverything(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  readEverything(engine::parsePlist(fuzz::text(data, size), "fuzz.plist"), 0);
  return 0;
}
