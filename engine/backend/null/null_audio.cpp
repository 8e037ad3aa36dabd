/*
 * Keeps the state of an audio engine without making a sound, and records each request. The
 * NullAudio methods first update the volumes, the music flags or the next effect id, then call
 * NullAudio::record(), which adds the current volumes and passes the call to AudioRecorder. The
 * recorder appends it to calls_ and then tells its observer, so an observer sees the state as it
 * is after the change.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/services/audio.h"

namespace engine {
namespace {

float clampVolume(float volume, const char* what) {
  // NaN needs its own test: it compares false with both bounds, so std::clamp would hand it back
  // unchanged. Other values are limited, 1.5 to 1 and -0.2 to 0.
  if (std::isnan(volume)) {
    log("audio: %s volume is not a number; using 0", what);
    return 0.0f;
  }
  return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

const char* audioOpName(AudioOp op) {
  switch (op) {
    case AudioOp::PreloadMusic: return "preloadBackgroundMusic";
    case AudioOp::PlayMusic: return "playBackgroundMusic";
    case AudioOp::StopMusic: return "stopBackgroundMusic";
    case AudioOp::PauseMusic: return "pauseBackgroundMusic";
    case AudioOp::ResumeMusic: return "resumeBackgroundMusic";
    case AudioOp::SetMusicVolume: return "setBackgroundMusicVolume";
    case AudioOp::PreloadEffect: return "preloadEffect";
    case AudioOp::PlayEffect: return "playEffect";
    case AudioOp::StopEffect: return "stopEffect";
    case AudioOp::StopAllEffects: return "stopAllEffects";
    case AudioOp::PauseAllEffects: return "pauseAllEffects";
    case AudioOp::ResumeAllEffects: return "resumeAllEffects";
    case AudioOp::SetEffectsVolume: return "setEffectsVolume";
  }
  // Reached only by a value that matches no case above.
  return "unknown";
}

// AudioRecorder ---------------------------------------------------------------------------

std::vector<AudioCall> AudioRecorder::callsSince(std::size_t mark) const {
  // mark is an index into calls_, such as its size at an earlier moment. With 5 calls, mark 3
  // gives those at 3 and 4; a mark at or past the end, as after a clear, gives none.
  if (mark >= calls_.size()) return {};
  return {calls_.begin() + static_cast<std::ptrdiff_t>(mark), calls_.end()};
}

std::vector<std::string> AudioRecorder::effectsPlayedSince(std::size_t mark) const {
  std::vector<std::string> files;
  for (std::size_t i = mark; i < calls_.size(); ++i)
    if (calls_[i].what == AudioOp::PlayEffect) files.push_back(calls_[i].file);
  return files;
}

int AudioRecorder::count(AudioOp op) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [op](const AudioCall& c) { return c.what == op; }));
}

const AudioCall* AudioRecorder::last(AudioOp op) const {
  // Searches from the newest call back. The result points into calls_ and is not a copy, so read
  // it before the list changes.
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->what == op) return &*it;
  return nullptr;
}

void AudioRecorder::record(AudioCall call) {
  calls_.push_back(std::move(call));
  if (!observer_) return;
  // Copies: the observer may record, clear or replace itself while it runs.
  const AudioCall copy = calls_.back();
  const auto observer = observer_;
  observer(copy);
}

// NullAudio -------------------------------------------------------------------------------

void NullAudio::record(AudioOp op, const std::string& file, bool loop, unsigned id,
                       float requested) {
  AudioCall call;
  call.what = op;
  call.file = file;
  call.loop = loop;
  call.id = id;
  call.requested = requested;
  // For a volume change these hold the limited value while requested keeps the raw one: asking for
  // 1.5 records requested 1.5 and a volume of 1.
  call.musicVolume = musicVolume_;
  call.effectsVolume = effectsVolume_;
  recorder_.record(std::move(call));
}

void NullAudio::preloadBackgroundMusic(const std::string& file) { record(AudioOp::PreloadMusic, file); }

void NullAudio::playBackgroundMusic(const std::string& file, bool loop) {
  musicStarted_ = true;
  musicPaused_ = false;
  record(AudioOp::PlayMusic, file, loop);
}

void NullAudio::stopBackgroundMusic() {
  musicStarted_ = false;
  musicPaused_ = false;
  record(AudioOp::StopMusic);
}

void NullAudio::pauseBackgroundMusic() {
  // Pausing with no music started leaves the flag clear, but the request is still recorded.
  if (musicStarted_) musicPaused_ = true;
  record(AudioOp::PauseMusic);
}

void NullAudio::resumeBackgroundMusic() {
  musicPaused_ = false;
  record(AudioOp::ResumeMusic);
}

void NullAudio::setBackgroundMusicVolume(float volume) {
  // Must come before record(), which reads the volume member.
  musicVolume_ = clampVolume(volume, "music");
  record(AudioOp::SetMusicVolume, {}, false, 0, volume);
}

void NullAudio::preloadEffect(const std::string& file) { record(AudioOp::PreloadEffect, file); }

unsigned NullAudio::playEffect(const std::string& file, bool loop) {
  // The id is taken before the step, so the largest unsigned value is still handed out; the
  // counter then wraps to 0 and is moved on to 1.
  const unsigned id = nextEffectId_++;
  if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 is never an id, even after wrapping
  record(AudioOp::PlayEffect, file, loop, id);
  return id;
}

// The id is recorded as given, without a check that such an effect was ever played.
void NullAudio::stopEffect(unsigned id) { record(AudioOp::StopEffect, {}, false, id); }
void NullAudio::stopAllEffects() { record(AudioOp::StopAllEffects); }
void NullAudio::pauseAllEffects() { record(AudioOp::PauseAllEffects); }
void NullAudio::resumeAllEffects() { record(AudioOp::ResumeAllEffects); }

void NullAudio::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume, "effects");
  record(AudioOp::SetEffectsVolume, {}, false, 0, volume);
}

std::unique_ptr<AudioEngine> makeNullAudio() { return std::make_unique<NullAudio>(); }

}  // namespace engine
