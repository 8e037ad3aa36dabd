#pragma once
// The SDL2_mixer audio backend.

#include <functional>
#include <memory>
#include <string>

#include "engine/services/audio.h"

namespace engine {

/// Maps an asset file name to the path to open, or empty when the assets lack it.
using AudioPathResolver = std::function<std::string(const std::string& file)>;

/// An audio engine that plays files through SDL2_mixer: music streamed, effects loaded
/// once and cached by name. A missing or unreadable file is silent and logged once per
/// name; with no audio device it stays silent after one log line. Its recorder sees the
/// same calls as the null backend's. isBackgroundMusicPlaying() tells what the mixer plays
/// (false for a missing file or a track that ended), or, with no device, what the null
/// backend would say. resolve may be empty: names are then used as paths.
/// Only one should exist at a time (the mixer's channels are shared).
std::unique_ptr<AudioEngine> makeSdlAudio(AudioPathResolver resolve = {});

}  // namespace engine
