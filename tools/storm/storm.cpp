#include "storm.h"

#include <algorithm>

#include "LevelTable.h"
#include "screen_probe.h"
#include "storm_player.h"

namespace storm {
namespace {

constexpr int kShellRoundEvery = 8;
// Frames after the last gesture of a round before the back key, so that what it started runs.
constexpr int kRoundEndFrames = 30;
// Input events at most spent elsewhere before a level left early is entered again.
constexpr int kMostAwayEvents = 60;

}  // namespace

Storm::Storm(StormPlayer& player, StormOptions options, Recorder recorder)
    : player_(player),
      options_(options),
      recorder_(std::move(recorder)),
      gestures_(options.seed),
      order_(options.seed ^ 0x5eedULL) {}

std::vector<int> Storm::builtLevels() {
  std::vector<int> levels;
  for (const LevelRow& row : levelTable())
    if (row.scene) levels.push_back(row.level);
  return levels;
}

bool Storm::step(const Event& event) {
  if (recorder_) recorder_(event);
  return player_.play(event);
}

bool Storm::play(const std::vector<Event>& events) {
  for (const Event& e : events)
    if (!step(e)) return false;
  return true;
}

int Storm::nextLevel() {
  if (deck_.empty()) {
    deck_ = builtLevels();
    std::shuffle(deck_.begin(), deck_.end(), order_);
  }
  if (deck_.empty()) return 0;
  const int level = deck_.back();
  deck_.pop_back();
  return level;
}

void Storm::shellRound() {
  // Back to the title screen: the back key leaves a level, then the chooser.
  for (int i = 0; i < 3 && !player_.failed(); ++i) {
    const Screen screen = currentScreen();
    if (screen.kind != ScreenKind::Level && screen.kind != ScreenKind::Chooser) break;
    play({Event::simple(EventKind::Back), Event::wait(3)});
  }
}

void Storm::run() {
  step(Event::seed(options_.seed));
  while (player_.inputs() < options_.events && !player_.failed()) {
    ++rounds_;
    const int level = rounds_ % kShellRoundEvery == 0 ? 0 : nextLevel();
    if (level > 0) {
      ++levelRounds_[level];
      if (!step(Event::enter(level))) break;
    } else {
      shellRound();
    }
    const long long budget = gestures_.between(options_.roundLeast, options_.roundMost);
    const long long end = std::min(options_.events, player_.inputs() + budget);
    // A level left early (back key, gear menu, its own end) is entered again after a few
    // gestures wherever the game went.
    long long awayUntil = -1;
    while (player_.inputs() < end && !player_.failed()) {
      const Screen screen = currentScreen();
      if (level > 0 && !(screen.kind == ScreenKind::Level && screen.level == level)) {
        if (awayUntil < 0) awayUntil = player_.inputs() + gestures_.between(0, kMostAwayEvents);
        if (player_.inputs() >= awayUntil) {
          step(Event::enter(level));
          awayUntil = -1;
          continue;
        }
      } else {
        awayUntil = -1;
      }
      play(gestures_.next(screen, tapTargets()));
    }
    if (player_.failed()) break;
    play({Event::wait(kRoundEndFrames)});
    if (currentScreen().kind == ScreenKind::Level) play({Event::simple(EventKind::Back), Event::wait(3)});
  }
}

}  // namespace storm
