/*
 * Drives the audio engine through its two backends, the null one that only records and the SDL
 * one, and checks the calls each leaves in its recorder. A scripted session and a table of the
 * calls it should leave are shared by tests of both backends, so the SDL record is held to the
 * same standard as the null one. The SDL tests pick a driver through an environment variable
 * before building the engine, work in a temporary assets folder and watch the log to see what was
 * reported. The script, the expected table and the comparison belong together: a change to the
 * script needs the matching row changed too.
 */
#include "engine/services/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_audio.h"
#include "engine/base/log.h"
#include "support/test_names.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// What the lifecycle and the gear panel do with the audio engine, as one script.
void playTypicalSession(AudioEngine& audio) {
  audio.preloadBackgroundMusic("Zq_music.mp3");
  audio.playBackgroundMusic("Zq_music.mp3", true);
  audio.setBackgroundMusicVolume(0.2f);
  audio.preloadEffect("Zq_Other button.mp3");
  // Only this id is kept, for the stopEffect below. The looping cheer's id is dropped, so it is
  // left to stopAllEffects to end it.
  const unsigned click = audio.playEffect("Zq_Other button.mp3");
  audio.playEffect("Zq_cheer.mp3", true);
  audio.stopEffect(click);
  audio.pauseBackgroundMusic();
  audio.pauseAllEffects();
  // Effects are muted while paused and restored only after the resume, so the record has to show a
  // resume at volume 0 followed by a return to 1.
  audio.setEffectsVolume(0);
  audio.resumeAllEffects();
  audio.setEffectsVolume(1.0f);
  audio.resumeBackgroundMusic();
  audio.setBackgroundMusicVolume(0);
  audio.stopAllEffects();
  audio.stopBackgroundMusic();
}

// Compares two records field by field, in order. Volumes are compared exactly, which works because
// the expected rows use the same float literals as the script.
void expectSameCalls(const std::vector<AudioCall>& actual, const std::vector<AudioCall>& expected) {
  // A length mismatch ends this helper before the loop can index past the shorter list. It returns
  // from the helper only; the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    // Adds the index and operation name to a failure message, since the field checks alone would
    // not tell which call differed.
    SCOPED_TRACE(std::string("call ") + std::to_string(i) + " " + audioOpName(expected[i].what));
    EXPECT_EQ(actual[i].what, expected[i].what);
    EXPECT_EQ(actual[i].file, expected[i].file);
    EXPECT_EQ(actual[i].loop, expected[i].loop);
    EXPECT_EQ(actual[i].id, expected[i].id);
    EXPECT_EQ(actual[i].requested, expected[i].requested);
    EXPECT_EQ(actual[i].musicVolume, expected[i].musicVolume);
    EXPECT_EQ(actual[i].effectsVolume, expected[i].effectsVolume);
  }
}

// The calls of playTypicalSession, with the volumes in force after each.
std::vector<AudioCall> typicalSessionCalls() {
  using Op = AudioOp;
  // Each row reads operation, file, loop, effect id, requested volume, then the music and effects
  // volumes after the call. Fields a call does not use stay empty or zero. Ids count from 1, so
  // the button is 1, the cheer 2, and the StopEffect row carries 1. A volume persists until
  // changed: music stays at 0.2 from the third row until the second SetMusicVolume makes it 0.
  return {
      {Op::PreloadMusic, "Zq_music.mp3", false, 0, 0, 1, 1},
      {Op::PlayMusic, "Zq_music.mp3", true, 0, 0, 1, 1},
      {Op::SetMusicVolume, "", false, 0, 0.2f, 0.2f, 1},
      {Op::PreloadEffect, "Zq_Other button.mp3", false, 0, 0, 0.2f, 1},
      {Op::PlayEffect, "Zq_Other button.mp3", false, 1, 0, 0.2f, 1},
      {Op::PlayEffect, "Zq_cheer.mp3", true, 2, 0, 0.2f, 1},
      {Op::StopEffect, "", false, 1, 0, 0.2f, 1},
      {Op::PauseMusic, "", false, 0, 0, 0.2f, 1},
      {Op::PauseAllEffects, "", false, 0, 0, 0.2f, 1},
      {Op::SetEffectsVolume, "", false, 0, 0, 0.2f, 0},
      {Op::ResumeAllEffects, "", false, 0, 0, 0.2f, 0},
      {Op::SetEffectsVolume, "", false, 0, 1, 0.2f, 1},
      {Op::ResumeMusic, "", false, 0, 0, 0.2f, 1},
      {Op::SetMusicVolume, "", false, 0, 0, 0, 1},
      {Op::StopAllEffects, "", false, 0, 0, 0, 1},
      {Op::StopMusic, "", false, 0, 0, 0, 1},
  };
}

TEST(NullAudio, RecordsEveryCallWithItsArgumentsAndTheVolumesInForce) {
  auto audio = makeNullAudio();
  playTypicalSession(*audio);
  expectSameCalls(audio->recorder().calls(), typicalSessionCalls());
}

// Pairs the volume passed to a setter with the one the engine should then report; asking for 3
// should give 1.
struct VolumeCase {
  float asked;
  float inForce;
};

class NullAudioVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(NullAudioVolume, IsClampedToZeroToOneAndRecordedAsAsked) {
  NullAudio audio;
  const VolumeCase c = GetParam();
  audio.setBackgroundMusicVolume(c.asked);
  audio.setEffectsVolume(c.asked);
  EXPECT_EQ(audio.backgroundMusicVolume(), c.inForce);
  EXPECT_EQ(audio.effectsVolume(), c.inForce);
  // The setters ran music first, then effects, so index 0 holds the music call and index 1 the
  // effects call.
  const auto& calls = audio.recorder().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].musicVolume, c.inForce);
  EXPECT_EQ(calls[1].effectsVolume, c.inForce);
  // NaN never equals itself, so the requested value can only be compared for the other cases.
  if (!std::isnan(c.asked)) {
    EXPECT_EQ(calls[1].requested, c.asked);
  }
}

// Covers both ends of the range, values beyond them and the non-finite ones. Infinities clamp to
// the nearer end, while NaN, which has no nearer end, must become 0.
INSTANTIATE_TEST_SUITE_P(Volumes, NullAudioVolume,
                         ::testing::Values(VolumeCase{-0.5f, 0}, VolumeCase{0, 0},
                                           VolumeCase{0.2f, 0.2f}, VolumeCase{1, 1},
                                           VolumeCase{3, 1}, VolumeCase{NAN, 0},
                                           VolumeCase{INFINITY, 1}, VolumeCase{-INFINITY, 0}),
                         [](const auto& info) { return "Asked" + test::caseName(info.param.asked); });

TEST(NullAudio, VolumeThatIsNotANumberIsLogged) {
  LogCapture log;
  NullAudio audio;
  audio.setEffectsVolume(NAN);
  EXPECT_EQ(log.count("not a number"), 1);
}

TEST(NullAudio, VolumesStartAtFull) {
  NullAudio audio;
  EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
  EXPECT_EQ(audio.effectsVolume(), 1.0f);
}

TEST(NullAudio, EffectIdsAreNeverZeroAndNeverRepeat) {
  NullAudio audio;
  std::vector<unsigned> ids;
  // The same file is played each time, so ids have to belong to the playback and not to the file
  // name.
  for (int i = 0; i < 5; ++i) ids.push_back(audio.playEffect("a.mp3"));
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(ids[i], 0u);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
  }
}

TEST(NullAudio, MusicPlaysBetweenPlayAndStopExceptWhilePaused) {
  NullAudio audio;
  struct Step {
    void (*call)(NullAudio&);
    bool playing;
    const char* what;
  };
  // The steps share one engine and build on each other, so their order matters. For example, "play
  // while paused" needs the pause before it, and shows that a new play clears the paused state;
  // the last row shows that resume cannot revive stopped music.
  const Step steps[] = {
      {[](NullAudio&) {}, false, "at the start"},
      {[](NullAudio& a) { a.pauseBackgroundMusic(); }, false, "pause with nothing playing"},
      {[](NullAudio& a) { a.resumeBackgroundMusic(); }, false, "resume with nothing playing"},
      {[](NullAudio& a) { a.playBackgroundMusic("m.mp3", false); }, true, "play"},
      {[](NullAudio& a) { a.pauseBackgroundMusic(); }, false, "pause"},
      {[](NullAudio& a) { a.resumeBackgroundMusic(); }, true, "resume"},
      {[](NullAudio& a) { a.pauseBackgroundMusic(); }, false, "pause again"},
      {[](NullAudio& a) { a.playBackgroundMusic("n.mp3", true); }, true, "play while paused"},
      {[](NullAudio& a) { a.stopBackgroundMusic(); }, false, "stop"},
      {[](NullAudio& a) { a.resumeBackgroundMusic(); }, false, "resume after stop"},
  };
  for (const Step& step : steps) {
    step.call(audio);
    EXPECT_EQ(audio.isBackgroundMusicPlaying(), step.playing) << step.what;
  }
}

TEST(AudioRecorder, AnswersWhatWasPlayedSinceAMark) {
  NullAudio audio;
  audio.playEffect("before.mp3");
  // Taken after before.mp3, so that effect must be left out of queries using the mark but appear
  // in those without it.
  const size_t mark = audio.recorder().mark();
  audio.setEffectsVolume(0.5f);
  audio.playEffect("one.mp3");
  audio.playBackgroundMusic("music.mp3", true);
  audio.playEffect("two.mp3", true);

  const AudioRecorder& rec = audio.recorder();
  // The extra parentheses keep the commas in the braced list from being read as separate macro
  // arguments. The music file is absent because only effects are listed.
  EXPECT_EQ(rec.effectsPlayedSince(mark), (std::vector<std::string>{"one.mp3", "two.mp3"}));
  EXPECT_EQ(rec.effectsPlayedSince(), (std::vector<std::string>{"before.mp3", "one.mp3", "two.mp3"}));
  // Counts every kind of call after the mark: one volume change, two effects and one music start.
  EXPECT_EQ(rec.callsSince(mark).size(), 4u);
  EXPECT_EQ(rec.count(AudioOp::PlayEffect), 3);
  ASSERT_NE(rec.last(AudioOp::PlayEffect), nullptr);
  EXPECT_EQ(rec.last(AudioOp::PlayEffect)->file, "two.mp3");
  EXPECT_TRUE(rec.last(AudioOp::PlayEffect)->loop);
  EXPECT_EQ(rec.last(AudioOp::PlayEffect)->effectsVolume, 0.5f);
  EXPECT_EQ(rec.last(AudioOp::StopMusic), nullptr);

  // rec refers to the same recorder, so the checks below see the cleared list.
  audio.recorder().clearCalls();
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_TRUE(rec.callsSince(mark).empty()) << "a mark from before the clear reads nothing";
}

TEST(AudioRecorder, ObserverSeesEachCallAsItIsRecorded) {
  NullAudio audio;
  std::vector<std::string> trace;
  // The observer calls back into the engine, so it is re-entered while music is being reported.
  // Only PlayMusic triggers the nested call, which stops the recursion after one level. Pushing to
  // the trace first puts the music ahead of the nested effect.
  audio.recorder().setObserver([&](const AudioCall& call) {
    trace.push_back(std::string(audioOpName(call.what)) + " " + call.file);
    if (call.what == AudioOp::PlayMusic) audio.playEffect("nested.mp3");
  });
  audio.playBackgroundMusic("m.mp3", true);
  audio.stopAllEffects();
  EXPECT_EQ(trace, (std::vector<std::string>{"playBackgroundMusic m.mp3", "playEffect nested.mp3",
                                              "stopAllEffects "}));
  // The nested effect counts as a recorded call too, beside the music and the stop.
  EXPECT_EQ(audio.recorder().calls().size(), 3u);
}

// Sets SDL's audio driver for one test and puts the old value back.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because a later setenv may invalidate the pointer from getenv. The
    // optional stays unset when the variable was absent, which lets TearDown tell absent from
    // empty.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) oldDriver_ = old;
    std::string pattern = (fs::temp_directory_path() / "tovimarel-audio-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the X characters in place, so the pattern must be
    // a writable string and holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    assets_ = pattern;
  }
  void TearDown() override {
    if (oldDriver_) {
      ::setenv("SDL_AUDIODRIVER", oldDriver_->c_str(), 1);
    } else {
      ::unsetenv("SDL_AUDIODRIVER");
    }
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(assets_, ignored);
  }

  // Call before makeSdlAudio, since SDL looks at this variable when its audio is initialised.
  void useDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }

  // Resolves names inside the test's assets folder, empty when the file is not there.
  AudioPathResolver resolver() const {
    // The folder is captured by value, so the resolver does not depend on the fixture object.
    return [folder = assets_](const std::string& file) {
      const fs::path path = fs::path(folder) / file;
      return fs::exists(path) ? path.string() : std::string();
    };
  }

  // A short silent 16-bit mono PCM WAV file.
  void writeWav(const std::string& name) const {
    // 2205 samples at 22050 per second last a tenth of a second; at two bytes each they take 4410
    // bytes.
    const std::uint32_t rate = 22050, samples = 2205, dataBytes = samples * 2;
    std::ofstream out(fs::path(assets_) / name, std::ios::binary);
    // These write the integer's bytes in host order, which gives the little-endian fields WAV
    // expects on a little-endian machine.
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 more header bytes plus the samples, here
    // 4446.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, 44100 here, followed by bytes per sample frame and bits per sample. They
    // must agree with the rate and the 16-bit mono format.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    const std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
  }

  std::optional<std::string> oldDriver_;
  std::string assets_;
};

TEST_F(SdlAudioTest, WithoutAnAudioDeviceStaysSilentLogsOnceAndRecordsLikeTheNullBackend) {
  useDriver("no-such-driver");
  LogCapture log;
  auto audio = makeSdlAudio(resolver());
  playTypicalSession(*audio);
  // One call beyond the script, for a file that does not exist. With no device it must add no log
  // line of its own.
  audio->playEffect("missing.mp3");
  EXPECT_EQ(log.count("audio:"), 1) << "one line for the missing device, none per file";
  EXPECT_TRUE(log.contains("sound is off"));

  // A copy, so the extra missing.mp3 call can be dropped before comparing with the script's table.
  auto calls = audio->recorder().calls();
  ASSERT_FALSE(calls.empty());
  calls.pop_back();
  expectSameCalls(calls, typicalSessionCalls());
}

TEST_F(SdlAudioTest, WithoutAnAudioDeviceMusicStateFollowsTheCallsAsHeadless) {
  useDriver("no-such-driver");
  LogCapture log;
  auto audio = makeSdlAudio(resolver());
  audio->playBackgroundMusic("m.mp3", true);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, MissingFilesAreSilentAndLoggedOncePerName) {
  useDriver("dummy");
  writeWav("click.wav");
  LogCapture log;
  auto audio = makeSdlAudio(resolver());
  // The log capture must exist before the engine is built, because the missing device is reported
  // during construction and this check relies on seeing it.
  if (log.contains("sound is off")) GTEST_SKIP() << "SDL's dummy audio driver is not available";

  audio->preloadEffect("gone.wav");
  for (int i = 0; i < 3; ++i) {
    // A missing file still yields a usable nonzero id, so callers need no special case.
    EXPECT_NE(audio->playEffect("gone.wav"), 0u);
    audio->playEffect("also-gone.wav", true);
    audio->playEffect("click.wav");
    audio->playBackgroundMusic("no-music.mp3", true);
  }
  audio->stopAllEffects();
  // The quotes are part of the search text; without them, gone.wav would also match also-gone.wav.
  // The preload and three plays ask for this file four times but may log once.
  EXPECT_EQ(log.count("\"gone.wav\""), 1);
  EXPECT_EQ(log.count("\"also-gone.wav\""), 1);
  EXPECT_EQ(log.count("\"no-music.mp3\""), 1);
  EXPECT_EQ(log.count("click.wav"), 0) << "a file that exists is not logged";
  // Three rounds of three effects, with missing files counted like the others. The preload is a
  // different operation and is not included.
  EXPECT_EQ(audio->recorder().count(AudioOp::PlayEffect), 9);
  EXPECT_EQ(audio->recorder().count(AudioOp::PlayMusic), 3);
}

TEST_F(SdlAudioTest, UnreadableFileIsLoggedOnceAndSilent) {
  useDriver("dummy");
  { std::ofstream(fs::path(assets_) / "broken.wav") << "not a sound"; }
  LogCapture log;
  auto audio = makeSdlAudio(resolver());
  if (log.contains("sound is off")) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  audio->playEffect("broken.wav");
  audio->playEffect("broken.wav");
  // The same name is reported again as music, once, because effect and music load failures have
  // separate messages.
  audio->playBackgroundMusic("broken.wav", true);
  audio->playBackgroundMusic("broken.wav", true);
  EXPECT_EQ(log.count("cannot load effect \"broken.wav\""), 1);
  EXPECT_EQ(log.count("cannot load music \"broken.wav\""), 1);
  // With a working device, music that fails to load does not count as playing, unlike the run
  // without a device, where the state follows the calls.
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, PlaysMusicFromTheAssetsAndKeepsTheNullRecord) {
  useDriver("dummy");
  writeWav("theme.wav");
  writeWav("click.wav");
  LogCapture log;
  auto audio = makeSdlAudio(resolver());
  if (log.contains("sound is off")) GTEST_SKIP() << "SDL's dummy audio driver is not available";

  // The clip lasts only a tenth of a second, so looping keeps it from ending by itself before the
  // state checks.
  audio->playBackgroundMusic("theme.wav", true);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->pauseBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->resumeBackgroundMusic();
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  const unsigned id = audio->playEffect("click.wav", true);
  audio->stopEffect(id);
  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  // The streamed message is evaluated only on failure, when the log has at least one line, so
  // front is not called on an empty log.
  EXPECT_FALSE(log.contains("audio:")) << log.lines().front();

  // Repeats the same calls in the same order on a null engine. Effect ids must match too, so an
  // added or reordered call above needs the same change here.
  NullAudio reference;
  reference.playBackgroundMusic("theme.wav", true);
  reference.pauseBackgroundMusic();
  reference.resumeBackgroundMusic();
  reference.stopEffect(reference.playEffect("click.wav", true));
  reference.stopBackgroundMusic();
  expectSameCalls(audio->recorder().calls(), reference.recorder().calls());
}

}  // namespace
}  // namespace engine
