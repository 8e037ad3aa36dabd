// The settings loader on any text, then what launch reads from it.

#include "engine/services/settings.h"

#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  engine::Settings settings;
  std::string problem;
  if (!settings.loadText(fuzz::text(data, size), problem)) return 0;
  // What the game reads at launch, each as every type.
  for (const char* key : {"LevelNo", "MyLanguageCode", "IsLocalAppLanguage", "GAmeFirstTime"}) {
    (void)settings.getInt(key);
    (void)settings.getBool(key);
    (void)settings.getFloat(key);
    (void)settings.getString(key);
  }
  return 0;
}
