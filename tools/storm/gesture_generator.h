#pragma once
// Makes up what a child does next, from a seeded random source and what the screen holds:
// taps on the nodes drawn there and on empty places, drags from node to node along wobbly
// paths and through several nodes in the order of their numbers, long presses, double taps, flicks, mashing, two to four fingers at once, the back
// key, leaving the app and coming back, waits, and the Java part's calls with random text.
// One call gives one gesture: a short list of lines that starts and ends with no finger down.

#include <cstdint>
#include <random>
#include <vector>

#include "screen_probe.h"
#include "storm_event.h"

namespace storm {

class GestureGenerator {
 public:
  explicit GestureGenerator(std::uint64_t seed) : random_(seed) {}

  /// The next gesture on screen, whose drawn nodes are targets.
  std::vector<Event> next(const Screen& screen, const std::vector<Target>& targets);

  /// A text as the Java part might pass to ScaleMyView: mostly a sensible percentage, now
  /// and then a small, negative, huge or malformed number, stray bytes or nothing.
  std::string scaleText();

  /// A uniform whole number in [low, high].
  int between(int low, int high);
  /// True with probability p.
  bool chance(double p);

 private:
  engine::Point pointOn(const Target& target);
  engine::Point anywhere();
  const Target* pick(const std::vector<Target>& targets);
  const Target* partnerFor(const Target& from, const std::vector<Target>& targets);
  engine::Point startPoint(const std::vector<Target>& targets);

  void tap(std::vector<Event>& out, engine::Point at, int finger = 0);
  void drag(std::vector<Event>& out, const std::vector<engine::Point>& path, int frames, int finger = 0);
  void multiTouch(std::vector<Event>& out, const std::vector<Target>& targets);
  void leaveAndComeBack(std::vector<Event>& out);

  std::mt19937_64 random_;
};

}  // namespace storm
