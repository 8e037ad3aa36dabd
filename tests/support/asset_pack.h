#pragma once
// Where the build put the asset pack, for tests that play with the real pictures and sounds,
// and how to tell a missing asset in the log.

#include <string>

/// The asset pack folder of this build (made by the asset_pack target).
inline constexpr const char* kAssetPackFolder = TOVIMAREL_BINARY_DIR "/assets";

/// True when line is what the engine logs for a file the game names that is missing or
/// unusable. Label fonts are found by the font lookup among the system's fonts, not in the pack.
inline bool isAssetProblem(const std::string& line) {
  if (line.rfind("fonts:", 0) == 0) return false;
  for (const char* sign : {"not found", "malformed", "not a particle description", "has no region",
                           "names no animation", "unusable", "cannot decode"})
    if (line.find(sign) != std::string::npos) return true;
  return false;
}
