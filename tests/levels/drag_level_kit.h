#pragma once
// A fixture for the drag levels (11, the sand picture; 12, the train sceneries): the shared
// level driver with the hint button, the stand-in particle files always (so a system tells
// which file it is), and the asset pack on request.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "level_kit.h"

namespace drag_test {

using namespace level_kit;

inline constexpr const char* kHintPicture = "Phase_2_hint.png";
inline constexpr engine::Point kHintAt{80, 700};

class DragLevelTest : public ::testing::Test, public LevelDriver {
 protected:
  /// The stand-in particle files, always; with withPictures the gear panel's and the hint
  /// button's pictures too (false: the test plays with the asset pack, see playWithThePack()).
  explicit DragLevelTest(bool withPictures = true) {
    standInParticles();
    if (!withPictures) return;
    gearPanelPictures(*this);
    picture(kHintPicture, 100, 100);
  }

  /// Reads pictures and sounds from the asset pack; false (and a failure naming it) when the
  /// pack lacks sentinel, one of the level's own pictures.
  bool playWithThePack(const std::string& sentinel) {
    const std::string folder = kAssetPackFolder;
    if (!std::ifstream(folder + "/" + sentinel).good()) {
      ADD_FAILURE() << "the asset pack in " << folder << " has no " << sentinel << " (build the asset_pack target)";
      return false;
    }
    useThePack();
    return true;
  }
};

/// Joins a sound summary for failure messages.
inline std::string joined(const std::vector<std::string>& sounds) {
  std::string out;
  for (const std::string& s : sounds) out += (out.empty() ? "" : ", ") + s;
  return out;
}

}  // namespace drag_test
