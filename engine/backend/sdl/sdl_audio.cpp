#include "engine/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

constexpr int kChannels = 16;

int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

// Every call goes to the wrapped null engine first, so the record and the volumes are the
// same as headless; the mixer then does what it can.
class SdlAudio : public AudioEngine {
 public:
  explicit SdlAudio(AudioPathResolver resolve) : resolve_(std::move(resolve)) { open(); }

  ~SdlAudio() override {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : chunks_)
      if (chunk != nullptr) Mix_FreeChunk(chunk);
    if (music_ != nullptr) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void preloadBackgroundMusic(const std::string& file) override {
    state_.preloadBackgroundMusic(file);
    loadMusic(file);
  }

  void playBackgroundMusic(const std::string& file, bool loop) override {
    state_.playBackgroundMusic(file, loop);
    if (!open_) return;
    Mix_HaltMusic();
    if (!loadMusic(file)) return;
    Mix_VolumeMusic(mixerVolume(state_.backgroundMusicVolume()));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
      if (firstFailure("music:" + file))
        log("audio: cannot play music \"%s\" (%s); silent", file.c_str(), Mix_GetError());
  }

  void stopBackgroundMusic() override {
    state_.stopBackgroundMusic();
    if (open_) Mix_HaltMusic();
  }

  void pauseBackgroundMusic() override {
    state_.pauseBackgroundMusic();
    if (open_) Mix_PauseMusic();
  }

  void resumeBackgroundMusic() override {
    state_.resumeBackgroundMusic();
    if (open_) Mix_ResumeMusic();
  }

  void setBackgroundMusicVolume(float volume) override {
    state_.setBackgroundMusicVolume(volume);
    if (open_) Mix_VolumeMusic(mixerVolume(state_.backgroundMusicVolume()));
  }

  float backgroundMusicVolume() const override { return state_.backgroundMusicVolume(); }

  bool isBackgroundMusicPlaying() const override {
    // Silent, the null state stands in so the game behaves as it does headless.
    if (!open_) return state_.isBackgroundMusicPlaying();
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
  }

  void preloadEffect(const std::string& file) override {
    state_.preloadEffect(file);
    chunkFor(file);
  }

  unsigned playEffect(const std::string& file, bool loop) override {
    const unsigned id = state_.playEffect(file, loop);
    Mix_Chunk* chunk = chunkFor(file);
    if (chunk == nullptr) return id;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // No free channel: this effect is dropped, as a busy mixer would.
    if (channel < 0 || channel >= kChannels) return id;
    Mix_Volume(channel, mixerVolume(state_.effectsVolume()));
    channelOwner_[static_cast<size_t>(channel)] = id;
    return id;
  }

  void stopEffect(unsigned id) override {
    state_.stopEffect(id);
    if (!open_ || id == 0) return;
    // A channel is reused by later effects; only the one still playing this id stops.
    for (int channel = 0; channel < kChannels; ++channel) {
      if (channelOwner_[static_cast<size_t>(channel)] == id && Mix_Playing(channel)) {
        Mix_HaltChannel(channel);
        channelOwner_[static_cast<size_t>(channel)] = 0;
      }
    }
  }

  void stopAllEffects() override {
    state_.stopAllEffects();
    if (open_) Mix_HaltChannel(-1);
  }

  void pauseAllEffects() override {
    state_.pauseAllEffects();
    if (open_) Mix_Pause(-1);
  }

  void resumeAllEffects() override {
    state_.resumeAllEffects();
    if (open_) Mix_Resume(-1);
  }

  void setEffectsVolume(float volume) override {
    state_.setEffectsVolume(volume);
    if (open_) Mix_Volume(-1, mixerVolume(state_.effectsVolume()));
  }

  float effectsVolume() const override { return state_.effectsVolume(); }

  AudioRecorder& recorder() override { return state_.recorder(); }

 private:
  void open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log("audio: no audio device (%s); sound is off", SDL_GetError());
      return;
    }
    // Whatever decoders load are enough; a missing one only makes its files silent.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      log("audio: cannot open the audio device (%s); sound is off", Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, 0);
    open_ = true;
  }

  std::string pathFor(const std::string& file) const { return resolve_ ? resolve_(file) : file; }

  // True the first time key is seen: each failing file is logged once.
  bool firstFailure(const std::string& key) { return logged_.insert(key).second; }

  // Keeps the one current track; true when music_ holds file.
  bool loadMusic(const std::string& file) {
    if (!open_) return false;
    if (music_ != nullptr && musicFile_ == file) return true;
    if (music_ != nullptr) {
      Mix_HaltMusic();
      Mix_FreeMusic(music_);
      music_ = nullptr;
      musicFile_.clear();
    }
    const std::string path = pathFor(file);
    if (path.empty()) {
      if (firstFailure("music:" + file)) log("audio: music \"%s\" not found; silent", file.c_str());
      return false;
    }
    music_ = Mix_LoadMUS(path.c_str());
    if (music_ == nullptr) {
      if (firstFailure("music:" + file))
        log("audio: cannot load music \"%s\" (%s); silent", file.c_str(), Mix_GetError());
      return false;
    }
    musicFile_ = file;
    return true;
  }

  // Cached by name, failures too, so a missing effect is tried and logged once.
  Mix_Chunk* chunkFor(const std::string& file) {
    if (!open_) return nullptr;
    const auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    const std::string path = pathFor(file);
    if (path.empty()) {
      if (firstFailure("effect:" + file)) log("audio: effect \"%s\" not found; silent", file.c_str());
    } else {
      // Closed here, not by the mixer: it leaks the stream of a file it cannot decode.
      SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
      if (stream != nullptr) {
        chunk = Mix_LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
      }
      if (chunk == nullptr && firstFailure("effect:" + file))
        log("audio: cannot load effect \"%s\" (%s); silent", file.c_str(), Mix_GetError());
    }
    chunks_[file] = chunk;
    return chunk;
  }

  NullAudio state_;
  AudioPathResolver resolve_;
  bool open_ = false;
  Mix_Music* music_ = nullptr;
  std::string musicFile_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<unsigned> channelOwner_;  // the effect id each channel last played
  std::set<std::string> logged_;
};

}  // namespace

std::unique_ptr<AudioEngine> makeSdlAudio(AudioPathResolver resolve) {
  return std::make_unique<SdlAudio>(std::move(resolve));
}

}  // namespace engine
