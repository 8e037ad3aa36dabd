#pragma once
// What the tests of the puzzle levels (4 and 9) share: a driver that opens the level
// chooser, the gear panel's and the celebration layer's files, and readers in the child's
// terms: the star bursts and done particles shown, the sounds heard (with a praise family
// summed up as "praise"), sprites by their picture.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "LevelFrame.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/node/particle_system.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"
#include "shell/chooser_driver.h"
#include "support/asset_pack.h"
#include "support/game_globals_reset.h"

namespace puzzle_test {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr const char* kStarSound = "PARTICLE.mp3";
inline constexpr const char* kDoneSound = "particle1.mp3";

/// A short particle file drawn with texture.
inline std::string particleFile(const std::string& texture) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>maxParticles</key><real>4</real>\n"
         "<key>duration</key><real>0.1</real>\n"
         "<key>particleLifespan</key><real>0.2</real>\n"
         "<key>speed</key><real>40</real>\n"
         "<key>startParticleSize</key><real>4</real>\n"
         "<key>emitterType</key><real>0</real>\n"
         "<key>textureFileName</key><string>" +
         texture + "</string>\n</dict>\n</plist>\n";
}

class PuzzleDriver : public ChooserDriver {
 public:
  /// pack: plays with the asset pack; else with small pictures of the gear panel and short
  /// particle files of the celebration layer, declared in memory.
  explicit PuzzleDriver(bool pack) : pack_(pack) {
    if (pack) {
      addAssetsFolder(kAssetPackFolder);
      return;
    }
    for (const char* name : {"Zq_setting.png", "Zq_menu.png", "Zq_sound-on.png", "Zq_sound-off.png",
                             "Zq_share.png"})
      picture(name, 80, 80);
    picture("star_dot.png", 4, 4);
    picture("done_dot.png", 4, 4);
    file(ParticleSetup::kStarParticles, particleFile("star_dot.png"));
    file(ParticleSetup::kDoneParticles, particleFile("done_dot.png"));
  }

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

  /// The audio since mark in short: "stop" for stopping all effects, else the file played,
  /// "praise" for any clip of praise.
  std::vector<std::string> soundsSince(size_t mark, std::span<const char* const> praise) const {
    std::vector<std::string> out;
    for (const engine::AudioCall& call : audio().callsSince(mark)) {
      if (call.what == engine::AudioOp::StopAllEffects) {
        out.push_back("stop");
      } else if (call.what == engine::AudioOp::PlayEffect) {
        std::string name = call.file;
        for (const char* p : praise)
          if (name == p) name = "praise";
        out.push_back(name);
      }
    }
    return out;
  }
  /// How often file was played since mark.
  int played(const std::string& file, size_t mark = 0) const {
    int n = 0;
    for (const std::string& e : audio().effectsPlayedSince(mark)) n += e == file;
    return n;
  }

  /// Sprites of the running scene for which keep says yes.
  std::vector<engine::Sprite*> sprites(const std::function<bool(const engine::Sprite&)>& keep) const {
    std::vector<engine::Sprite*> found;
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (keep(*s)) found.push_back(s);
    return found;
  }
  /// Shown, not parked sprites whose picture is file.
  std::vector<engine::Sprite*> shown(const std::string& file) const {
    return sprites([&](const engine::Sprite& s) { return s.fileName() == file && s.isVisible() && !isParked(s); });
  }
  static bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  static bool startsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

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

  /// With the pack: every effect played since mark is a file of the pack, and nothing was
  /// logged as missing. (The test's audio is silent, so it cannot tell a missing sound.)
  void expectNothingMissing(size_t mark = 0) const {
    ASSERT_TRUE(pack_) << "only a test that plays with the pack can tell";
    for (const std::string& e : audio().effectsPlayedSince(mark))
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(kAssetPackFolder) / e))
          << "the pack has no sound \"" << e << "\"";
    for (const std::string& line : logLines()) {
      for (const char* word : {"not found", "missing", "placeholder"})
        EXPECT_EQ(line.find(word), std::string::npos) << line;
    }
  }

 private:
  bool pack_;
};

}  // namespace puzzle_test
