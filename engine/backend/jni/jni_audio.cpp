/*
 * Forwards audio calls to static Java methods of the same names, after applying each to a
 * NullAudio kept here. Queries are answered from that NullAudio alone, so nothing is ever read
 * back from Java. The state goes first because Java is sent values it produces, such as effect ids
 * and volumes. File names are resolved to paths only on the way to Java; the state gets them as
 * given.
 */
#include "engine/backend/jni/jni_audio.h"

#include <vector>

#include "engine/backend/jni/jni_bridge.h"

namespace engine {
namespace {

class JavaAudio : public AudioEngine {
 public:
  explicit JavaAudio(JavaAudioPathResolver resolve) : resolve_(std::move(resolve)) {}

  void preloadBackgroundMusic(const std::string& file) override {
    state_.preloadBackgroundMusic(file);
    call("preloadBackgroundMusic", {JavaArg::string(pathFor(file))});
  }
  void playBackgroundMusic(const std::string& file, bool loop) override {
    state_.playBackgroundMusic(file, loop);
    call("playBackgroundMusic", {JavaArg::string(pathFor(file)), JavaArg::of(loop)});
  }
  void stopBackgroundMusic() override {
    state_.stopBackgroundMusic();
    call("stopBackgroundMusic", {});
  }
  void pauseBackgroundMusic() override {
    state_.pauseBackgroundMusic();
    call("pauseBackgroundMusic", {});
  }
  void resumeBackgroundMusic() override {
    state_.resumeBackgroundMusic();
    call("resumeBackgroundMusic", {});
  }
  // The volume is read back from the state, so Java gets the one in force rather than the raw
  // argument.
  void setBackgroundMusicVolume(float volume) override {
    state_.setBackgroundMusicVolume(volume);
    call("setBackgroundMusicVolume", {JavaArg::of(state_.backgroundMusicVolume())});
  }
  float backgroundMusicVolume() const override { return state_.backgroundMusicVolume(); }
  bool isBackgroundMusicPlaying() const override { return state_.isBackgroundMusicPlaying(); }

  void preloadEffect(const std::string& file) override {
    state_.preloadEffect(file);
    call("preloadEffect", {JavaArg::string(pathFor(file))});
  }
  // The id comes from the state and is returned even when the Java call was dropped. It crosses as
  // an int because Java has no unsigned type; stopEffect() converts it the same way, so the two
  // match.
  unsigned playEffect(const std::string& file, bool loop) override {
    const unsigned id = state_.playEffect(file, loop);
    call("playEffect", {JavaArg::string(pathFor(file)), JavaArg::of(loop),
                        JavaArg::of(static_cast<int>(id))});
    return id;
  }
  void stopEffect(unsigned id) override {
    state_.stopEffect(id);
    call("stopEffect", {JavaArg::of(static_cast<int>(id))});
  }
  void stopAllEffects() override {
    state_.stopAllEffects();
    call("stopAllEffects", {});
  }
  void pauseAllEffects() override {
    state_.pauseAllEffects();
    call("pauseAllEffects", {});
  }
  void resumeAllEffects() override {
    state_.resumeAllEffects();
    call("resumeAllEffects", {});
  }
  void setEffectsVolume(float volume) override {
    state_.setEffectsVolume(volume);
    call("setEffectsVolume", {JavaArg::of(state_.effectsVolume())});
  }
  float effectsVolume() const override { return state_.effectsVolume(); }

  AudioRecorder& recorder() override { return state_.recorder(); }

 private:
  // Falls back to the name itself both without a resolver and when the resolver answers with an
  // empty path.
  std::string pathFor(const std::string& file) const {
    if (!resolve_) return file;
    std::string path = resolve_(file);
    return path.empty() ? file : path;
  }

  // The JNI signature is built from the kinds in args, so their order and types must match the
  // Java declaration: playEffect's string, boolean and int need (Ljava/lang/String;ZI)V.
  static void call(const char* method, const std::vector<JavaArg>& args) {
    callStaticVoid(kEngineAudioClass, method, args);
  }

  JavaAudioPathResolver resolve_;
  NullAudio state_;
};

}  // namespace

std::unique_ptr<AudioEngine> makeJavaAudio(JavaAudioPathResolver resolve) {
  return std::make_unique<JavaAudio>(std::move(resolve));
}

}  // namespace engine
