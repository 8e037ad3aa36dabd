// The runner's script parser on any text.

#include "script.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Script script = parseScript(fuzz::text(data, size));
  (void)script.commands.size();
  return 0;
}
