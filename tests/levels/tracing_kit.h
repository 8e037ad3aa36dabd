#pragma once
// A fixture for the two tracing levels (level 5: join the dots; level 6: trace the shape)
// that speaks the child's terms: the chooser that opens a level, time, the voices heard in
// short, the particles seen, and the word table. Targets are found in the scene; the level
// tests add what each level's child looks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <filesystem>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "LevelScreen.h"
#include "Localisation.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/node/particle_system.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"
#include "shell/chooser_driver.h"
#include "support/asset_pack.h"
#include "support/game_globals_reset.h"
#include "support/png_file.h"

namespace tracing_test {

inline constexpr double kFrame = 1.0 / 60.0;

inline constexpr const char* kStarSound = "PARTICLE.mp3";
inline constexpr const char* kDoneSound = "particle1.mp3";
inline constexpr const char* kStarTexture = "star_particle_dot.png";
inline constexpr const char* kDoneTexture = "done_particle_dot.png";
inline constexpr const char* kHintPicture = "Phase_2_hint.png";

/// The nine shape words, in English and French (the other columns are left out).
inline constexpr const char* kWordKeys[] = {"circle", "heart",     "hexagon", "oval",    "pentagon",
                                            "rectangle", "square", "star",    "triangle"};
inline constexpr const char* kFrenchWords[] = {"cercle", "cœur",  "hexagone", "ovale",   "pentagone",
                                               "rectangle", "carré", "étoile", "triangle"};

/// "MultiLanguage.plist" with the nine words: the French column (1) and the English one
/// (10); the columns between hold the English word too.
inline std::string wordTablePlist() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (size_t n = 0; n < std::size(kWordKeys); ++n) {
    text += std::string("  <key>") + kWordKeys[n] + "</key>\n  <array>";
    for (int column = 0; column < kLanguageColumnCount; ++column)
      text += std::string("<string>") + (column == 1 ? kFrenchWords[n] : kWordKeys[n]) + "</string>";
    text += "</array>\n";
  }
  return text + "</dict>\n</plist>\n";
}

/// A short particle file drawn with texture, so a system tells which file it came from.
inline std::string particleFile(const std::string& texture, int maxParticles = 4) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>maxParticles</key><real>" + std::to_string(maxParticles) + "</real>\n"
         "<key>duration</key><real>0.1</real>\n"
         "<key>particleLifespan</key><real>0.2</real>\n"
         "<key>speed</key><real>40</real>\n"
         "<key>startParticleSize</key><real>4</real>\n"
         "<key>emitterType</key><real>0</real>\n"
         "<key>textureFileName</key><string>" +
         texture + "</string>\n</dict>\n</plist>\n";
}

inline std::string formatted(const char* format, int n) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

/// A driver with the level chooser on the 1024 x 768 screen, and either the asset pack or
/// the gear panel's and the hint's pictures, the word table and short particle files,
/// declared in memory.
class TracingTest : public ::testing::Test, public ChooserDriver {
 protected:
  explicit TracingTest(bool pack) : pack_(pack) {
    if (pack) {
      addAssetsFolder(kAssetPackFolder);
      return;
    }
    picture(kHintPicture, 100, 100);
    for (const char* name : {"Zq_setting.png", "Zq_menu.png", "Zq_sound-on.png", "Zq_sound-off.png",
                             "Zq_share.png"})
      picture(name, 80, 80);
    picture(kStarTexture, 4, 4);
    picture(kDoneTexture, 4, 4);
    file(kMultiLanguageFile, wordTablePlist());
    file("star.plist", particleFile(kStarTexture));
    file("Full_Screen_Done_Particle.plist", particleFile(kDoneTexture));
  }

  /// Particle files whose systems emit nothing, so they draw no random numbers: for tests
  /// that script the random source.
  void quietParticles() {
    file("star.plist", particleFile(kStarTexture, 0));
    file("Full_Screen_Done_Particle.plist", particleFile(kDoneTexture, 0));
  }

  /// Runs the frames up to the virtual time t (seconds since the driver started).
  void advanceTo(double t) {
    const int n = static_cast<int>(std::lround((t - now()) / kFrame));
    if (n > 0) frames(n);
  }
  /// Runs frames until done() holds, at most limit; false when it never did.
  bool framesUntil(const std::function<bool()>& done, int limit = 30) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  bool chooserRunning() const { return runningLayer<LevelScreen>() != nullptr; }

  /// The celebration effects shown so far in the running scene: star bursts and done
  /// particles (told apart by their z in the celebration layer).
  int starBursts() const { return celebrationSystems(ParticleSetup::kStarZ); }
  int doneParticles() const { return celebrationSystems(ParticleSetup::kDoneZ); }
  int celebrationSystems(int z) const {
    int n = 0;
    for (engine::ParticleSystem* s : findAll<engine::ParticleSystem>())
      n += dynamic_cast<ParticleSetup*>(s->parent()) != nullptr && s->zOrder() == z;
    return n;
  }

  /// With the pack: every effect played since mark is a file of the pack, and nothing was
  /// logged as missing. (The test's audio is silent, so it cannot tell a missing sound.)
  void expectNothingMissing(size_t mark = 0) const {
    ASSERT_TRUE(pack_) << "only a test that plays with the pack can tell";
    for (const std::string& e : audio().effectsPlayedSince(mark))
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(kAssetPackFolder) / e))
          << "the pack has no sound \"" << e << "\"";
    for (const std::string& line : logLines())
      for (const char* word : {"not found", "missing", "placeholder"})
        EXPECT_EQ(line.find(word), std::string::npos) << line;
  }
  bool withPack() const { return pack_; }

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

  /// How often file was played since mark.
  int played(const std::string& file, size_t mark = 0) const {
    int n = 0;
    for (const std::string& e : audio().effectsPlayedSince(mark)) n += e == file;
    return n;
  }
  /// The audio since mark in short: "stop" for stopping all effects, else the file played,
  /// each renamed by rename (for families).
  std::vector<std::string> soundsSince(size_t mark,
                                       const std::function<std::string(const std::string&)>& rename = {}) const {
    std::vector<std::string> out;
    for (const engine::AudioCall& call : audio().callsSince(mark)) {
      if (call.what == engine::AudioOp::StopAllEffects) {
        out.push_back("stop");
      } else if (call.what == engine::AudioOp::PlayEffect) {
        out.push_back(rename ? rename(call.file) : call.file);
      }
    }
    return out;
  }
  /// name when file is one of family, else file.
  static std::string familyName(const std::string& file, const std::vector<std::string>& family,
                                const std::string& name) {
    for (const std::string& f : family)
      if (f == file) return name;
    return file;
  }
 private:
  bool pack_;
};

}  // namespace tracing_test
