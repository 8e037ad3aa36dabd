#pragma once
// A fixture for the two tracing levels (level 5: join the dots; level 6: trace the shape):
// the shared level driver with the tracing levels' stand-ins (the hint, the word table, the
// particle files) or the asset pack, and readers of the pack's pictures. Targets are found
// in the scene; the level tests add what each level's child looks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Localisation.h"
#include "level_kit.h"
#include "support/png_file.h"

namespace tracing_test {

using namespace level_kit;

inline constexpr const char* kHintPicture = "Phase_2_hint.png";

/// The nine shape words, in English and French (the other columns are left out).
inline constexpr const char* kWordKeys[] = {"circle", "heart",     "hexagon", "oval",    "pentagon",
                                            "rectangle", "square", "star",    "triangle"};
inline constexpr const char* kFrenchWords[] = {"cercle", "cœur",  "hexagone", "ovale",   "pentagone",
                                               "rectangle", "carré", "étoile", "triangle"};

/// The nine words in every column: the French column (1) and the English word in the others.
inline std::vector<WordRow> wordRows() {
  std::vector<WordRow> rows;
  for (size_t n = 0; n < std::size(kWordKeys); ++n) {
    WordRow& row = rows.emplace_back(WordRow{kWordKeys[n], {}});
    for (int column = 0; column < kLanguageColumnCount; ++column)
      row.words.emplace_back(column == 1 ? kFrenchWords[n] : kWordKeys[n]);
  }
  return rows;
}

/// A driver with the level chooser on the 1024 x 768 screen, and either the asset pack or
/// the gear panel's and the hint's pictures, the word table and short particle files,
/// declared in memory.
class TracingTest : public ::testing::Test, public LevelDriver {
 protected:
  explicit TracingTest(bool pack) {
    if (pack) {
      useThePack();
      return;
    }
    picture(kHintPicture, 100, 100);
    gearPanelPictures(*this);
    standInParticles();
    file(kMultiLanguageFile, wordTablePlist(wordRows()));
  }

  /// Particle files whose systems emit nothing, so they draw no random numbers: for tests
  /// that script the random source.
  void quietParticles() {
    file("star.plist", particleFile(kStarTexture, 0));
    file("Full_Screen_Done_Particle.plist", particleFile(kDoneTexture, 0));
  }

  /// The pack's picture of sprite, read from its file (empty when it cannot be read).
  static engine::Image packPicture(const engine::Sprite& sprite) {
    return engine::test::readPngFile((std::filesystem::path(kAssetPackFolder) / sprite.fileName()).string());
  }
  /// True when the pack's picture of sprite has a solid pixel within radius points of the
  /// world point at (the sprite's own scale counts).
  static bool drawnNear(const engine::Sprite& sprite, const engine::Image& image, engine::Point at, float radius) {
    if (image.empty()) return false;
    const engine::Point local = sprite.convertToNodeSpace(at);
    const engine::Size size = sprite.contentSize();
    const float toX = static_cast<float>(image.width) / size.width;
    const float toY = static_cast<float>(image.height) / size.height;
    const engine::Point edge = sprite.convertToNodeSpace(at + engine::Point{radius, 0}) - local;
    const float r = std::max(0.5f, edge.length());
    for (float dy = -r; dy <= r; dy += 1)
      for (float dx = -r; dx <= r; dx += 1) {
        if (dx * dx + dy * dy > r * r) continue;
        const int x = static_cast<int>(std::floor((local.x + dx) * toX));
        const int y = image.height - 1 - static_cast<int>(std::floor((local.y + dy) * toY));
        if (image.pixel(x, y).a > 128) return true;
      }
    return false;
  }
};

}  // namespace tracing_test
