#pragma once
// What the play-through tests of levels 3 and 8 share: a driver that starts at the level
// chooser, runs time to a moment, and reads the sounds and particles in the child's terms
// (a voice family heard as one word, a particle system told by the texture its file names).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "GameGlobals.h"
#include "LevelScreen.h"
#include "engine/node/particle_system.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "shell/chooser_driver.h"
#include "support/game_globals_reset.h"

namespace level_play {

inline constexpr double kFrame = 1.0 / 60.0;

inline constexpr const char* kStarTexture = "star_particle_dot.png";
inline constexpr const char* kDoneTexture = "done_particle_dot.png";
inline constexpr const char* kPopTexture = "pop_particle_dot.png";
inline constexpr const char* kStarSound = "PARTICLE.mp3";
inline constexpr const char* kDoneSound = "particle1.mp3";

/// A short particle file drawn with texture, so a system tells which file it came from.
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

/// A voice family heard as one word ("praise", "try again").
struct VoiceFamily {
  const char* word;
  std::vector<std::string> clips;
};

/// A chooser driver with the gear panel's pictures and the celebration particle files.
class LevelPlayDriver : public ChooserDriver {
 public:
  LevelPlayDriver() {
    for (const char* name : {"Zq_setting.png", "Zq_menu.png", "Zq_sound-on.png", "Zq_sound-off.png",
                             "Zq_share.png"})
      picture(name, 80, 80);
    for (const char* texture : {kStarTexture, kDoneTexture, kPopTexture}) picture(texture, 4, 4);
    file("star.plist", particleFile(kStarTexture));
    file("Full_Screen_Done_Particle.plist", particleFile(kDoneTexture));
    file("pop.plist", particleFile(kPopTexture));
  }

  /// Runs the frames up to the virtual time t (seconds since the driver started).
  void advanceTo(double t) { frames(static_cast<int>(std::lround((t - now()) / kFrame))); }
  /// Runs frames until done() holds, at most limit; false when it never did.
  bool framesUntil(const std::function<bool()>& done, int limit = 30) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  bool chooserRunning() const { return runningLayer<LevelScreen>() != nullptr; }

  /// The audio since mark in short: "stop" for stopping all effects, else the file played,
  /// a clip of one of families as the family's word.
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
  /// How often file was played since mark.
  int played(const std::string& file, size_t mark = 0) const {
    int n = 0;
    for (const std::string& e : audio().effectsPlayedSince(mark)) n += e == file;
    return n;
  }
  /// The particle systems shown so far whose file draws texture.
  std::vector<engine::ParticleSystem*> particles(const std::string& texture) const {
    std::vector<engine::ParticleSystem*> found;
    for (engine::ParticleSystem* s : findAll<engine::ParticleSystem>())
      if (s->textureFileName() == texture) found.push_back(s);
    return found;
  }
  static bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

 protected:
  /// Families soundsSince() names by their word.
  std::vector<VoiceFamily> families_;
};

}  // namespace level_play
