#pragma once
// Background music and sound effects.
//
// Every backend keeps the same record of calls (AudioRecorder), so tests and the runner's
// trace read what the game asked for whether or not anything is heard. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The audio operations, one per recorded call.
enum class AudioOp {
  PreloadMusic,
  PlayMusic,
  StopMusic,
  PauseMusic,
  ResumeMusic,
  SetMusicVolume,
  PreloadEffect,
  PlayEffect,
  StopEffect,
  StopAllEffects,
  PauseAllEffects,
  ResumeAllEffects,
  SetEffectsVolume,
};

/// The operation's name as the interface spells it ("playEffect", "setEffectsVolume"...);
/// a static string.
const char* audioOpName(AudioOp op);

/// One recorded call.
struct AudioCall {
  AudioOp what = AudioOp::PlayEffect;
  /// The file of a preload or play call, else empty.
  std::string file;
  /// The loop flag of a play call, else false.
  bool loop = false;
  /// PlayEffect: the id it returned; StopEffect: the id it was given; else 0.
  unsigned id = 0;
  /// Set...Volume: the volume as asked, before clamping; else 0.
  float requested = 0;
  /// The volumes 0..1 in force once the call has taken effect.
  float musicVolume = 1;
  float effectsVolume = 1;
};

/// The record of audio calls, in call order.
class AudioRecorder {
 public:
  /// Every call recorded since the start or the last clearCalls().
  const std::vector<AudioCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  /// A mark for callsSince(): the number of calls recorded so far.
  std::size_t mark() const { return calls_.size(); }
  /// The calls recorded after mark.
  std::vector<AudioCall> callsSince(std::size_t mark) const;
  /// Files of the effects played after mark, in order.
  std::vector<std::string> effectsPlayedSince(std::size_t mark = 0) const;
  /// How many recorded calls are of op.
  int count(AudioOp op) const;
  /// The last recorded call of op, or null (valid until the next record or clear).
  const AudioCall* last(AudioOp op) const;

  /// Told about each call as it is recorded (the runner's trace). Empty to remove.
  void setObserver(std::function<void(const AudioCall&)> observer) { observer_ = std::move(observer); }
  /// Appends call and tells the observer (backends call this).
  void record(AudioCall call);

 private:
  std::vector<AudioCall> calls_;
  std::function<void(const AudioCall&)> observer_;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // Background music: one track at a time.

  /// Loads file ahead of playing it (a file name as the assets know it).
  virtual void preloadBackgroundMusic(const std::string& file) = 0;
  /// Starts file from its beginning, replacing any track; loops it when loop is true.
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  /// Sets the music volume; clamped to 0..1 (not a number reads as 0).
  virtual void setBackgroundMusicVolume(float volume) = 0;
  /// The music volume 0..1 (1 at the start).
  virtual float backgroundMusicVolume() const = 0;
  /// True while a track is started and neither stopped nor paused.
  virtual bool isBackgroundMusicPlaying() const = 0;

  // Effects: many at a time, each known by the id its play returned.

  /// Loads file ahead of playing it.
  virtual void preloadEffect(const std::string& file) = 0;
  /// Plays file once, or over and over when loop is true; returns its id (never 0), also
  /// when the file is missing.
  virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
  /// Stops the effect of id; an unknown or finished id does nothing.
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  /// Sets the volume of every effect, playing or to come; clamped to 0..1.
  virtual void setEffectsVolume(float volume) = 0;
  /// The effects volume 0..1 (1 at the start).
  virtual float effectsVolume() const = 0;

  /// The record of every call made on this engine; owned by it.
  virtual AudioRecorder& recorder() = 0;
};

/// The null backend: plays nothing, keeps the state a player would (volumes, music
/// playing or paused, effect ids) and records every call. The sdl backend wraps one.
class NullAudio : public AudioEngine {
 public:
  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  void setBackgroundMusicVolume(float volume) override;
  float backgroundMusicVolume() const override { return musicVolume_; }
  bool isBackgroundMusicPlaying() const override { return musicStarted_ && !musicPaused_; }

  void preloadEffect(const std::string& file) override;
  unsigned playEffect(const std::string& file, bool loop = false) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  float effectsVolume() const override { return effectsVolume_; }

  AudioRecorder& recorder() override { return recorder_; }

 private:
  void record(AudioOp op, const std::string& file = {}, bool loop = false, unsigned id = 0,
              float requested = 0);

  AudioRecorder recorder_;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  bool musicStarted_ = false;
  bool musicPaused_ = false;
  unsigned nextEffectId_ = 1;
};

/// The null backend as the director holds it.
std::unique_ptr<AudioEngine> makeNullAudio();

}  // namespace engine
