#pragma once
// The storm: round after round, into a level through the chooser (each built level in turn,
// in a shuffled order), a random number of gestures wherever the game then is, and out again
// by the back key; every eighth round storms the shell's screens instead. Every line played
// is handed to a recorder first, so a run that dies still leaves its list behind.

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "gesture_generator.h"
#include "storm_event.h"

namespace storm {

class StormPlayer;

struct StormOptions {
  /// Seeds the gestures (the game's own random source is seeded with it too).
  unsigned seed = 1;
  /// Input events to send in all.
  long long events = 20000;
  /// Input events of one round: at least, at most.
  int roundLeast = 150;
  int roundMost = 1500;
};

class Storm {
 public:
  using Recorder = std::function<void(const Event&)>;

  Storm(StormPlayer& player, StormOptions options, Recorder recorder);

  /// Storms until the events are sent or something fails.
  void run();

  /// Rounds begun.
  int rounds() const { return rounds_; }
  /// Rounds played in each level.
  const std::map<int, int>& levelRounds() const { return levelRounds_; }

  /// The levels the chooser can open now (their scenes exist), in level order.
  static std::vector<int> builtLevels();

 private:
  bool step(const Event& event);
  bool play(const std::vector<Event>& events);
  int nextLevel();
  void shellRound();

  StormPlayer& player_;
  StormOptions options_;
  Recorder recorder_;
  GestureGenerator gestures_;
  std::mt19937_64 order_;
  std::vector<int> deck_;
  int rounds_ = 0;
  std::map<int, int> levelRounds_;
};

}  // namespace storm
