#pragma once
// The whole game, headless, the way the storm plays it: launched by its application
// delegate on a data folder of its own, every level unlocked (unless told otherwise), the
// asset pack as its assets, the virtual clock, analytics answered at once by a stand-in that
// sends nothing anywhere. Input goes in as the device sends it (view points, y down);
// frames run one by one and each is timed. Main thread; one game at a time.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/log.h"

class AppDelegate;

namespace storm {

struct GameOptions {
  /// Searched for pictures, sounds and the rest; empty: none (placeholders, silence).
  std::string assetsFolder;
  /// The data folder (settings store); empty: a new one of makeDataFolder(), removed at the
  /// end.
  std::string dataFolder;
  /// Seed of the game's random source.
  unsigned seed = 1;
  /// Store "LevelNo" = 13 before launch, so that the chooser opens every level.
  bool unlockAll = true;
};

/// What one frame cost the main thread.
struct FrameCost {
  /// Processor time of the main thread, milliseconds.
  double cpuMs = 0;
  /// Time on the wall clock, milliseconds.
  double wallMs = 0;
};

class StormGame {
 public:
  /// The asset pack this build made, or empty when it has none.
  static std::string builtAssetPack();
  /// A new empty folder for a game's data, in /dev/shm when there is one (every level choice
  /// flushes the store, and a long storm would otherwise wait on the disk), else in TMPDIR or
  /// /tmp; empty when none could be made.
  static std::string makeDataFolder();

  /// Resets the engine and the game globals and prepares the folders; launch() starts it.
  explicit StormGame(GameOptions options);
  /// Lets go of every scene, then of the application; removes a temporary data folder.
  ~StormGame();
  StormGame(const StormGame&) = delete;
  StormGame& operator=(const StormGame&) = delete;

  /// Runs the application delegate (reads the store, shows the splash), then one frame.
  /// False when the launch failed.
  bool launch();

  /// Runs one frame and returns its cost. Responses to HTTP requests sent before it are
  /// delivered in it, never later, so a run does not depend on the worker thread's speed.
  FrameCost frame();
  /// Frames run since the launch.
  std::uint64_t frames() const { return frames_; }

  /// Touches at design points, taking effect in the next frame.
  void touchesBegin(const std::vector<int>& fingers, const std::vector<engine::Point>& at);
  void touchesMove(const std::vector<int>& fingers, const std::vector<engine::Point>& at);
  void touchesEnd(const std::vector<int>& fingers, const std::vector<engine::Point>& at);
  void touchesCancel(const std::vector<int>& fingers, const std::vector<engine::Point>& at);
  /// The back key, the app leaving and coming back: in the next frame.
  void backKey();
  void enterBackground();
  void enterForeground();
  /// The natives the app's Java part calls; they run at once.
  void scaleMyView(const std::string& text);
  void adColonyAdAvailable();
  void adColonyVideoShown();

  /// The data folder in use.
  const std::string& dataFolder() const { return dataFolder_; }
  /// The last lines the game logged, oldest first (at most kLogLinesKept).
  std::vector<std::string> lastLogLines() const;
  static constexpr size_t kLogLinesKept = 40;

 private:
  void keepLogLine(std::string_view line);

  GameOptions options_;
  std::string dataFolder_;
  bool ownsDataFolder_ = false;
  std::unique_ptr<AppDelegate> app_;
  std::uint64_t frames_ = 0;
  mutable std::mutex logMutex_;  // the engine may log from its worker threads
  std::deque<std::string> log_;
  std::unique_ptr<engine::LogSinkScope> logSink_;
};

}  // namespace storm
