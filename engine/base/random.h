#pragma once
// The one random source of the game and the engine.
//
// By default it is the C library's rand(); tests seed it, or script the exact values the
// next draws return so a test can force what a level picks.

#include <cstdint>
#include <cstddef>
#include <deque>
#include <initializer_list>

namespace engine {

class Random {
 public:
  /// Largest value next() returns (the C library's RAND_MAX).
  static int max();

  /// A uniform integer in [0, max()]; a scripted value first, when one is queued.
  int next();
  /// A uniform float in [0, 1] (next() / max()).
  float next01();
  /// A uniform float in [-1, 1].
  float nextMinus1To1();

  /// Seeds the C library's source and drops scripted values.
  void seed(unsigned seed);
  /// Queues values that the next draws return as they are, in order.
  void script(std::initializer_list<int> values);
  void script(int value);
  /// Values still queued.
  std::size_t scriptedLeft() const { return scripted_.size(); }
  void clearScript() { scripted_.clear(); }

 private:
  std::deque<int> scripted_;
};

}  // namespace engine
