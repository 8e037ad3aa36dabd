#pragma once
// What every level's tests share: a level chooser driver that starts a level (from the
// chooser, as a child does, or straight away), runs time to a moment, and reads the scene
// and the sounds in the child's terms (what is on the board, a voice family heard as one
// word, a particle system told by the picture its file draws with); the stand-in files; and
// the checks a play-through ends with. A level's own kit adds what only its levels have.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "GameGlobals.h"
#include "LevelFrame.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/node/particle_system.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"
#include "shell/chooser_driver.h"
#include "shell/gear_panel_pictures.h"
#include "support/asset_pack.h"
#include "support/game_globals_reset.h"

namespace level_kit {

/// One frame of the virtual clock, in seconds.
inline constexpr double kFrame = 1.0 / 60.0;
/// The whole frames nearest to seconds.
inline int framesOf(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

/// The celebration layer's sounds: the star burst's and the done particles'.
inline constexpr const char* kStarSound = "PARTICLE.mp3";
inline constexpr const char* kDoneSound = "particle1.mp3";
/// The pictures the stand-in particle files draw with (see standInParticles()).
inline constexpr const char* kStarTexture = "star_particle_dot.png";
inline constexpr const char* kDoneTexture = "done_particle_dot.png";
inline constexpr const char* kPopTexture = "pop_particle_dot.png";

/// A short particle file (0.1 s, at most maxParticles particles) drawn with texture, so a
/// system tells which file it came from. With 0 it emits nothing, so it draws no random
/// numbers.
inline std::string particleFile(const std::string& texture, int maxParticles = 4) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>maxParticles</key><real>" +
         std::to_string(maxParticles) +
         "</real>\n"
         "<key>duration</key><real>0.1</real>\n"
         "<key>particleLifespan</key><real>0.2</real>\n"
         "<key>speed</key><real>40</real>\n"
         "<key>startParticleSize</key><real>4</real>\n"
         "<key>emitterType</key><real>0</real>\n"
         "<key>textureFileName</key><string>" +
         texture + "</string>\n</dict>\n</plist>\n";
}

/// A skeleton with the given animations, each a second long turning its root bone, and no
/// pictures: enough for a level that only plays them.
inline std::string skeletonFile(std::initializer_list<const char*> animations) {
  std::string list;
  for (const char* name : animations) {
    if (!list.empty()) list += ",";
    list += std::string("\"") + name +
            "\":{\"bones\":{\"root\":{\"rotate\":[{\"time\":0,\"angle\":0},{\"time\":1,\"angle\":10}]}}}";
  }
  return "{\"bones\":[{\"name\":\"root\"}],\"slots\":[],\"animations\":{" + list + "}}";
}

/// One key of the word table and its word in each language column, column 0 first.
struct WordRow {
  std::string key;
  std::vector<std::string> words;
};

/// The text of "MultiLanguage.plist" holding rows, in their order.
inline std::string wordTablePlist(const std::vector<WordRow>& rows) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const WordRow& row : rows) {
    text += "  <key>" + row.key + "</key>\n  <array>";
    for (const std::string& word : row.words) text += "<string>" + word + "</string>";
    text += "</array>\n";
  }
  return text + "</dict>\n</plist>\n";
}

/// Voice clips a child hears as one word ("praise", "try again").
struct VoiceFamily {
  std::string word;
  std::vector<std::string> clips;
};

/// The word of the first of families that holds file, else file itself.
inline std::string heardAs(const std::string& file, const std::vector<VoiceFamily>& families) {
  for (const VoiceFamily& family : families)
    for (const std::string& clip : family.clips)
      if (clip == file) return family.word;
  return file;
}

/// The name of a play-through's case whose parameter says whether it is a replay of a level
/// below the highest unlocked one.
inline std::string replayOrFirstFinish(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Replay" : "FirstFinish";
}

/// A level chooser driver with the words of the level tests. Set-up (pictures, particle
/// files, the pack) is for the constructor of the level's own fixture.
class LevelDriver : public ChooserDriver {
 public:
  /// A level's own scene factory, such as `phase7_pictopic::scene`.
  using SceneMaker = engine::RefPtr<engine::Scene> (*)();

  explicit LevelDriver(Pictures pictures = Pictures::StandIns) : ChooserDriver(pictures) {}

  // Set-up ---------------------------------------------------------------------------------

  /// Declares the stand-in particle files of the celebration layer ("star.plist",
  /// "Full_Screen_Done_Particle.plist") and of the pop ("pop.plist"), each drawn with its own
  /// 4 x 4 picture: kStarTexture, kDoneTexture, kPopTexture. They win over the pack's.
  void standInParticles() {
    for (const char* texture : {kStarTexture, kDoneTexture, kPopTexture}) picture(texture, 4, 4);
    file("star.plist", particleFile(kStarTexture));
    file("Full_Screen_Done_Particle.plist", particleFile(kDoneTexture));
    file("pop.plist", particleFile(kPopTexture));
  }
  /// Reads pictures, sounds and files from the asset pack, after anything declared in memory
  /// and any folder added before; expectNothingMissing() can tell then.
  void useThePack() {
    addAssetsFolder(kAssetPackFolder);
    pack_ = true;
  }

  // Starting a level -------------------------------------------------------------------------

  /// Starts level as a child does: the chooser opens on the level's page with highest
  /// unlocked, the child taps the page's button, and the frames run until a Level runs (at
  /// most 1.5 s). Returns it, or null when none ran. tapMark() is the audio mark of the tap.
  template <class Level>
  Level* startFromChooser(int level, int highest) {
    open(highest, level);
    advance(2.0);
    tap(kCentreButton);
    tapMark_ = audio().mark();
    EXPECT_EQ(Running_View, level) << "the button chose another level";
    framesUntil([&] { return runningLayer<Level>() != nullptr; }, 90);
    return runningLayer<Level>();
  }
  /// The audio mark just after the tap of the last startFromChooser(): what the level plays
  /// as it starts comes after it.
  size_t tapMark() const { return tapMark_; }

  /// Starts the scene makeScene makes straight away, with the globals as the chooser leaves
  /// them for level with highest unlocked: in place of the running scene (then one frame),
  /// or as the first scene. A level's own counter is the test's to set first.
  void startLevel(int level, int highest, SceneMaker makeScene) {
    Running_View = level;
    LevelNo1 = highest;
    if (scene()) {
      engine::Director::instance().replaceScene(makeScene());
      frames(1);
    } else {
      boot(makeScene());
    }
  }
  /// startLevel() with Level's scene; returns the Level running then, or null.
  template <class Level>
  Level* startLevel(int level, int highest) {
    startLevel(level, highest, &Level::scene);
    return runningLayer<Level>();
  }

  // Time -------------------------------------------------------------------------------------

  /// Runs the frames up to the virtual time t (seconds since the driver started); none when
  /// t has passed.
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

  // What the child sees ----------------------------------------------------------------------

  bool chooserRunning() const { return runningLayer<LevelScreen>() != nullptr; }

  static bool startsWith(std::string_view s, std::string_view head) { return s.starts_with(head); }
  static bool endsWith(std::string_view s, std::string_view tail) { return s.ends_with(tail); }

  /// The sprites of the running scene for which keep says yes, shown or not.
  std::vector<engine::Sprite*> sprites(const std::function<bool(const engine::Sprite&)>& keep) const {
    std::vector<engine::Sprite*> found;
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (keep(*s)) found.push_back(s);
    return found;
  }
  /// The nodes of type T (sprites unless told) shown and not parked for which keep says yes.
  template <class T = engine::Sprite>
  std::vector<T*> onBoard(const std::type_identity_t<std::function<bool(T&)>>& keep) const {
    std::vector<T*> found;
    for (T* node : findAll<T>())
      if (node->isVisible() && !isParked(*node) && keep(*node)) found.push_back(node);
    return found;
  }
  /// The sprites shown and not parked whose picture is name.
  std::vector<engine::Sprite*> onBoard(const std::string& name) const {
    return onBoard([&](const engine::Sprite& s) { return s.fileName() == name; });
  }

  /// The particle systems shown so far whose file draws with texture, in the order they
  /// were added.
  std::vector<engine::ParticleSystem*> particles(const std::string& texture) const {
    std::vector<engine::ParticleSystem*> found;
    for (engine::ParticleSystem* s : findAll<engine::ParticleSystem>())
      if (s->textureFileName() == texture) found.push_back(s);
    return found;
  }
  /// How many of them.
  int particlesShown(const std::string& texture) const { return static_cast<int>(particles(texture).size()); }
  /// The celebration layer's star bursts and done particles shown so far in the running
  /// scene, told apart by their z in the layer (whatever files they come from).
  int starBursts() const { return celebrationSystems(ParticleSetup::kStarZ); }
  int doneParticles() const { return celebrationSystems(ParticleSetup::kDoneZ); }

  // What the child hears ---------------------------------------------------------------------

  /// How often file was played since mark.
  int played(const std::string& file, size_t mark = 0) const {
    int n = 0;
    for (const std::string& e : audio().effectsPlayedSince(mark)) n += e == file;
    return n;
  }
  /// The audio since mark in short: "stop" for stopping all effects, else the file played,
  /// or the word of the family in families_ that holds it.
  std::vector<std::string> soundsSince(size_t mark) const {
    std::vector<std::string> out;
    for (const engine::AudioCall& call : audio().callsSince(mark)) {
      if (call.what == engine::AudioOp::StopAllEffects)
        out.push_back("stop");
      else if (call.what == engine::AudioOp::PlayEffect)
        out.push_back(heardAs(call.file, families_));
    }
    return out;
  }
  /// Scripts the random source to give draw, runs pick and returns every audio call it made
  /// in short: "stop" for stopping all effects, the file of an effect played (no family
  /// words), the name of any other call. Fails when pick did not take the draw.
  std::vector<std::string> soundsOfPick(int draw, const std::function<void()>& pick) {
    engine::Random& random = engine::Director::instance().random();
    random.script(draw);
    const size_t mark = audio().mark();
    pick();
    EXPECT_EQ(random.scriptedLeft(), 0u) << "the draw " << draw << " was not taken";
    std::vector<std::string> out;
    for (const engine::AudioCall& call : audio().callsSince(mark)) {
      if (call.what == engine::AudioOp::StopAllEffects)
        out.push_back("stop");
      else if (call.what == engine::AudioOp::PlayEffect)
        out.push_back(call.file);
      else
        out.push_back(engine::audioOpName(call.what));
    }
    return out;
  }

  // What every level does ---------------------------------------------------------------------

  /// After level ends, started with highest unlocked: a first finish (highest is level)
  /// unlocks level + 1 and stores it; a replay (highest above level) changes and stores
  /// nothing.
  void expectUnlockStep(int level, int highest) const {
    if (highest > level) {
      EXPECT_EQ(LevelNo1, highest) << "a replay unlocks nothing";
      for (const engine::SettingsEvent& e : settingsWrites()) EXPECT_NE(e.key, "LevelNo") << "a replay stores nothing";
    } else {
      EXPECT_EQ(LevelNo1, level + 1) << "a first finish unlocks the next level";
      EXPECT_EQ(settings().getInt("LevelNo", -1), level + 1) << "and stores it";
    }
  }
  /// Runs to t, when the level chooser is due (when says when, for the messages): it does
  /// not run two frames before; one frame after, it runs with no transition left.
  void expectChooserAt(double t, const std::string& when) {
    advanceTo(t - 2 * kFrame);
    EXPECT_FALSE(chooserRunning()) << "the chooser came before " << when;
    frames(3);
    EXPECT_TRUE(chooserRunning()) << "no chooser " << when;
    EXPECT_FALSE(engine::Director::instance().isInTransition()) << "the chooser is still fading in " << when;
  }
  /// Presses the back key and expects what it does in every level: the voices stop before
  /// anything else sounds, and the level chooser runs at once.
  void expectBackToTheChooser() {
    const size_t mark = audio().mark();
    back();
    const std::vector<engine::AudioCall> calls = audio().callsSince(mark);
    if (calls.empty())
      ADD_FAILURE() << "the back key stops no voice";
    else
      EXPECT_EQ(calls.front().what, engine::AudioOp::StopAllEffects) << "the back key does not stop the voices first";
    EXPECT_TRUE(chooserRunning()) << "the back key does not show the level chooser at once";
  }
  /// After useThePack(): every file the audio was asked for is one of the pack's, and the
  /// log names no missing or unusable asset. (The tests' audio is silent, so only this can
  /// tell a missing sound.)
  void expectNothingMissing() const {
    ASSERT_TRUE(pack_) << "only a test that plays with the pack can tell";
    std::set<std::string> sounds;
    for (const engine::AudioCall& call : audio().callsSince(0))
      if (!call.file.empty()) sounds.insert(call.file);
    for (const std::string& file : sounds)
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(kAssetPackFolder) / file))
          << "the pack has no sound \"" << file << "\"";
    for (const std::string& line : logLines()) {
      bool missing = isAssetProblem(line);
      for (const char* word : {"not found", "missing", "placeholder"}) missing |= line.find(word) != std::string::npos;
      EXPECT_FALSE(missing) << line;
    }
  }

 protected:
  /// Families soundsSince() names by their word; none unless a test sets them.
  std::vector<VoiceFamily> families_;

 private:
  int celebrationSystems(int z) const {
    int n = 0;
    for (engine::ParticleSystem* s : findAll<engine::ParticleSystem>())
      n += dynamic_cast<ParticleSetup*>(s->parent()) != nullptr && s->zOrder() == z;
    return n;
  }

  bool pack_ = false;
  size_t tapMark_ = 0;
};

}  // namespace level_kit
