#pragma once
// Cuts a failing list down to a short one that still fails the same way: first the shortest
// tail of whole rounds (from an "enter" line) that fails from a fresh start, then the moves
// of sliding fingers, then the latest gesture such a tail can start at, then whole gestures
// and single lines left out by delta debugging, then waits shortened. Every list it
// tries is first made one a device could send (keepPossible). Each try is a fresh replay;
// tries run a batch at a time so a caller may run them side by side.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storm_event.h"

namespace storm {

class Shrinker {
 public:
  /// Replays each list and tells, for each, whether it fails the same way.
  using BatchTest = std::function<std::vector<bool>(const std::vector<std::vector<Event>>& lists)>;

  /// batch: tries lists; width: how many lists a batch may hold; seconds: time to stop
  /// trying (the best list so far is kept).
  Shrinker(BatchTest test, int width, double seconds);

  /// The shortest list found that fails like events (which must start with its seed line
  /// and is known to fail). Returns events itself when no shorter one fails.
  std::vector<Event> shrink(const std::vector<Event>& events);

  /// Lists tried.
  int tries() const { return tries_; }
  /// True when time ran out before the shrinking was done.
  bool ranOutOfTime() const { return outOfTime_; }
  /// True when some list it tried failed (so what shrink() returned is known to fail, not
  /// only assumed to).
  bool reproduced() const { return reproduced_; }

  /// The list split into its units: a touch from the first finger down to the last finger
  /// up (with what comes between), or a single line. Exposed for tests.
  static std::vector<std::vector<Event>> units(const std::vector<Event>& events);

 private:
  bool timeLeft();
  /// Indexes of the lists that fail, trying at most width at a time, in order; stops at the
  /// first batch with a failing list.
  int firstFailing(const std::vector<std::vector<Event>>& lists);
  /// Whether each list fails, trying width at a time (all of them, unless time runs out).
  std::vector<bool> tryAll(const std::vector<std::vector<Event>>& lists);
  std::vector<Event> tails(const std::vector<Event>& events);
  std::vector<std::vector<Event>> latestStart(std::vector<std::vector<Event>> parts, const Event& seed);
  std::vector<std::vector<Event>> ddmin(std::vector<std::vector<Event>> parts, const Event& seed);
  std::vector<Event> dropMoves(std::vector<Event> events);
  std::vector<Event> shortenWaits(std::vector<Event> events);

  BatchTest test_;
  int width_;
  std::chrono::steady_clock::time_point deadline_;
  std::map<std::string, bool> tried_;
  int tries_ = 0;
  bool outOfTime_ = false;
  bool reproduced_ = false;
};

/// seed followed by the lines of parts, made possible, its waits joined.
std::vector<Event> joinParts(const Event& seed, const std::vector<std::vector<Event>>& parts);

}  // namespace storm
