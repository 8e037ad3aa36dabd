#pragma once
// A fixture for the drag levels (11, the sand picture; 12, the train sceneries) that speaks
// the child's terms: what is on the board (shown and not parked), waiting by the virtual
// clock, the sounds since a mark in short, the particles shown so far, and starting a level
// from the level chooser.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameGlobals.h"
#include "LevelFrame.h"
#include "LevelScreen.h"
#include "engine/node/particle_system.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "shell/chooser_driver.h"
#include "support/asset_pack.h"
#include "support/game_globals_reset.h"

namespace drag_test {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr const char* kStarSound = "PARTICLE.mp3";
inline constexpr const char* kDoneSound = "particle1.mp3";
/// The pictures the test particle files draw with, so a system tells which file it is.
inline constexpr const char* kStarTexture = "test_star_dot.png";
inline constexpr const char* kDoneTexture = "test_done_dot.png";
inline constexpr const char* kHintPicture = "Phase_2_hint.png";
inline constexpr engine::Point kHintAt{80, 700};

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

/// A family of voice clips and the word the sound summaries use for any of them.
struct VoiceFamily {
  std::vector<std::string> clips;
  std::string word;
};

class DragLevelTest : public ::testing::Test, public ChooserDriver {
 protected:
  /// Particle files that tell the star burst from the done particles, always; with
  /// withPictures the gear panel's and the hint button's pictures too (false: the test
  /// plays with the asset pack, see playWithThePack()).
  explicit DragLevelTest(bool withPictures = true) {
    picture(kStarTexture, 4, 4);
    picture(kDoneTexture, 4, 4);
    file("star.plist", particleFile(kStarTexture));
    file("Full_Screen_Done_Particle.plist", particleFile(kDoneTexture));
    if (!withPictures) return;
    for (const char* name : {"Zq_setting.png", "Zq_menu.png", "Zq_sound-on.png", "Zq_sound-off.png",
                             "Zq_share.png"})
      picture(name, 80, 80);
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
    addAssetsFolder(folder);
    return true;
  }
  /// Fails for each missing or unusable file the engine logged (label fonts come from the
  /// system, not the pack) and for each sound played that the pack lacks.
  void expectNothingMissing() const {
    for (const std::string& line : logLines()) {
      if (line.rfind("fonts:", 0) == 0) continue;
      for (const char* sign : {"not found", "malformed", "not a particle description", "unusable", "cannot decode"})
        EXPECT_EQ(line.find(sign), std::string::npos) << line;
    }
    std::set<std::string> sounds;
    for (const engine::AudioCall& call : audio().callsSince(0))
      if (!call.file.empty()) sounds.insert(call.file);
    for (const std::string& file : sounds)
      EXPECT_TRUE(std::ifstream(std::string(kAssetPackFolder) + "/" + file).good())
          << "the pack has no sound \"" << file << "\"";
  }

  /// Starts level from the chooser as a child would: the chooser on the level's page with
  /// highest unlocked, a tap on the centre button, then the frames until the level runs.
  /// False when it never did.
  template <class Level>
  Level* startFromChooser(int level, int highest) {
    open(highest, level);
    advance(2.0);
    tap(kCentreButton);
    EXPECT_EQ(Running_View, level);
    framesUntil([&] { return runningLayer<Level>() != nullptr; }, 90);
    return runningLayer<Level>();
  }
  bool chooserRunning() const { return runningLayer<LevelScreen>() != nullptr; }

  // What the child sees ----------------------------------------------------------------------

  static bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
  static bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  /// The sprites shown and not parked for which keep says yes.
  std::vector<engine::Sprite*> onBoard(const std::function<bool(const engine::Sprite&)>& keep) const {
    std::vector<engine::Sprite*> found;
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (s->isVisible() && !isParked(*s) && keep(*s)) found.push_back(s);
    return found;
  }
  /// The sprites shown and not parked whose picture is name.
  std::vector<engine::Sprite*> onBoard(const std::string& name) const {
    return onBoard([&](const engine::Sprite& s) { return s.fileName() == name; });
  }
  /// How many particle systems drawn with texture were shown so far.
  int particlesShown(const std::string& texture) const {
    int n = 0;
    for (engine::ParticleSystem* s : findAll<engine::ParticleSystem>()) n += s->textureFileName() == texture;
    return n;
  }
  /// The particle systems drawn with texture, in the order they were added.
  std::vector<engine::ParticleSystem*> particles(const std::string& texture) const {
    std::vector<engine::ParticleSystem*> found;
    for (engine::ParticleSystem* s : findAll<engine::ParticleSystem>())
      if (s->textureFileName() == texture) found.push_back(s);
    return found;
  }

  // Time -----------------------------------------------------------------------------------

  /// Runs the frames up to the virtual time t (seconds since the driver started).
  void advanceTo(double t) {
    const long n = std::lround((t - now()) / kFrame);
    if (n > 0) frames(static_cast<int>(n));
  }
  /// Runs frames until done() holds, at most limit; false when it never did.
  bool framesUntil(const std::function<bool()>& done, int limit = 30) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  // Sounds ---------------------------------------------------------------------------------

  /// How often file was played since mark.
  int played(const std::string& file, size_t mark = 0) const {
    int n = 0;
    for (const std::string& e : audio().effectsPlayedSince(mark)) n += e == file;
    return n;
  }
  /// The audio since mark in short: "stop" for stopping all effects, else the file played,
  /// or the word of a family the file belongs to.
  std::vector<std::string> soundsSince(size_t mark) const {
    std::vector<std::string> out;
    for (const engine::AudioCall& call : audio().callsSince(mark)) {
      if (call.what == engine::AudioOp::StopAllEffects) {
        out.push_back("stop");
      } else if (call.what == engine::AudioOp::PlayEffect) {
        std::string name = call.file;
        for (const VoiceFamily& family : families_)
          for (const std::string& clip : family.clips)
            if (name == clip) name = family.word;
        out.push_back(name);
      }
    }
    return out;
  }

  std::vector<VoiceFamily> families_;
};

/// Joins a sound summary for failure messages.
inline std::string joined(const std::vector<std::string>& sounds) {
  std::string out;
  for (const std::string& s : sounds) out += (out.empty() ? "" : ", ") + s;
  return out;
}

}  // namespace drag_test
