#pragma once
// The driver of the puzzle levels (4 and 9): the shared level driver playing with the asset
// pack, or with stand-ins of the gear panel's pictures and the particle files.

#include "level_kit.h"

namespace puzzle_test {

using namespace level_kit;

class PuzzleDriver : public LevelDriver {
 public:
  /// pack: plays with the asset pack; else with small pictures of the gear panel and short
  /// particle files, declared in memory.
  explicit PuzzleDriver(bool pack) {
    if (pack) {
      useThePack();
      return;
    }
    gearPanelPictures(*this);
    standInParticles();
  }
};

}  // namespace puzzle_test
