#pragma once
// Plays a storm's lines into the game and watches it: every frame is timed, every back key
// in a level must lead to the level chooser, no scene may stand empty, and the way into a
// level (an "enter" line) must get there. The first thing that goes wrong is kept as the
// failure and nothing more is played. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/base/geometry.h"
#include "screen_probe.h"
#include "storm_event.h"
#include "storm_game.h"

namespace storm {

/// What went wrong, and where.
struct Failure {
  /// A short name of the kind of fault, the same for the same fault: "frame over budget",
  /// "back key does not leave", "no way into the level", "empty scene".
  std::string kind;
  /// What was seen, in a sentence.
  std::string detail;
  /// The screen it happened on.
  std::string screen;
  /// The 1-based number of the list's line being played.
  long long line = 0;
};

struct PlayerOptions {
  /// Longest a frame may take, milliseconds of the main thread's processor time.
  double frameBudgetMs = 50;
  /// Frames after a back key in a level by which the level chooser must run.
  int backKeyFrames = 2;
};

/// The frames of one screen.
struct ScreenStats {
  long long frames = 0;
  double maxCpuMs = 0;
  double maxWallMs = 0;
  /// The sound effects played there, each once: how far play got shows in how many differ.
  std::set<std::string> effects;
};

class StormPlayer {
 public:
  StormPlayer(StormGame& game, PlayerOptions options = {});
  ~StormPlayer();
  StormPlayer(const StormPlayer&) = delete;
  StormPlayer& operator=(const StormPlayer&) = delete;

  /// Plays one line of the list: input goes to the game, a wait runs its frames, an enter
  /// line finds the way into its level. False when a failure is known (then nothing is
  /// played). A seed line is not played (the game took its seed when it was made).
  bool play(const Event& event);

  /// Sends input that is not a line of the list (the way into a level), with the same checks.
  void send(const Event& input);
  /// Runs n frames (none once failed).
  void runFrames(long long n);

  /// The first failure, if any.
  const std::optional<Failure>& failure() const { return failure_; }
  bool failed() const { return failure_.has_value(); }
  /// Records a failure (the first one wins).
  void fail(std::string kind, std::string detail);

  /// Input events sent so far (lines and the ways into levels).
  long long inputs() const { return inputs_; }
  /// Lines played so far.
  long long lines() const { return lines_; }
  /// True while the app is in the background.
  bool inBackground() const { return background_; }
  /// Fingers down now, with their last design points.
  const std::map<int, engine::Point>& fingersDown() const { return fingers_; }
  /// Frames and their worst costs by screen name.
  const std::map<std::string, ScreenStats>& stats() const { return stats_; }
  /// The slowest frame so far (processor time) and the screen it was on.
  double slowestFrameMs() const { return slowestMs_; }
  const std::string& slowestScreen() const { return slowestScreen_; }

  StormGame& game() { return game_; }

  /// Called after each frame with its cost, before the checks (a benchmark draws it here).
  void setFrameObserver(std::function<void(const FrameCost&)> observer) { frameObserver_ = std::move(observer); }

 private:
  void afterFrame(double cpuMs, double wallMs);

  StormGame& game_;
  PlayerOptions options_;
  std::function<void(const FrameCost&)> frameObserver_;
  std::optional<Failure> failure_;
  long long inputs_ = 0;
  long long lines_ = 0;
  bool background_ = false;
  std::map<int, engine::Point> fingers_;
  std::map<std::string, ScreenStats> stats_;
  double slowestMs_ = 0;
  std::string slowestScreen_;
  // A back key pressed in a level: frames left for the chooser to show, and the level.
  int backFramesLeft_ = 0;
  int backLevel_ = 0;
};

}  // namespace storm
