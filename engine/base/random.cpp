/*
 * Draws from a queue of scripted values first, then from the C library's rand() once it is empty.
 * The float draws go through next(), so a scripted value steers them too.
 */
#include "engine/base/random.h"

#include <cstdlib>

namespace engine {

int Random::max() { return RAND_MAX; }

int Random::next() {
  if (!scripted_.empty()) {
    const int v = scripted_.front();
    scripted_.pop_front();
    return v;
  }
  return std::rand();
}

float Random::next01() { return static_cast<float>(next()) / static_cast<float>(RAND_MAX); }

// A scripted 0 gives -1 here, and max() gives 1.
float Random::nextMinus1To1() { return next01() * 2.0f - 1.0f; }

void Random::seed(unsigned s) {
  std::srand(s);
  scripted_.clear();
}

void Random::script(std::initializer_list<int> values) { scripted_.insert(scripted_.end(), values); }

void Random::script(int value) { scripted_.push_back(value); }

}  // namespace engine
