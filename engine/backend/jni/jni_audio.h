#pragma once
// Sound on a device: every audio call becomes a static call on the Java part's engine audio
// class, which plays it (music with a media player, effects with a sound pool, say).

#include <functional>
#include <memory>
#include <string>

#include "engine/services/audio.h"

namespace engine {

/// The Java part's engine audio class (JNI slash form). Its static methods, all "V":
/// preloadBackgroundMusic (String path), playBackgroundMusic (String path, boolean loop),
/// stopBackgroundMusic (), pauseBackgroundMusic (), resumeBackgroundMusic (),
/// setBackgroundMusicVolume (float volume), preloadEffect (String path), playEffect (String
/// path, boolean loop, int id), stopEffect (int id), stopAllEffects (), pauseAllEffects (),
/// resumeAllEffects (), setEffectsVolume (float volume).
inline constexpr const char* kEngineAudioClass = "org/tovimarel/engine/EngineAudio";

/// Maps an asset file name to the path the Java part is given; empty when the assets
/// lack it (the name is then passed as it is, for a Java part with its own asset reader).
using JavaAudioPathResolver = std::function<std::string(const std::string& file)>;

/// An audio engine that keeps the null backend's state and record (the same calls, ids and
/// volumes as headless) and hands each call to the Java part: volumes as they are in force
/// after the call (0..1), effects with the id the engine gave them. isBackgroundMusicPlaying()
/// answers from that state. A call the Java part cannot take is logged and dropped.
/// Main thread.
std::unique_ptr<AudioEngine> makeJavaAudio(JavaAudioPathResolver resolve = {});

}  // namespace engine
