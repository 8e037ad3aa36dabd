// Memory: round trips chooser -> level -> chooser over every level keep the resident size of
// the process flat.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "gesture_generator.h"
#include "screen_probe.h"
#include "storm.h"
#include "storm_game.h"
#include "failure_report.h"
#include "storm_player.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOVIMAREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVIMAREL_ASAN 1
#endif
#endif

namespace storm {
namespace {

constexpr int kRoundTrips = 1000;
constexpr double kMostGrowth = 0.05;
// A few gestures in each level, so that what a visit starts (particles, voices, timers) runs.
constexpr int kGesturesPerVisit = 10;

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(RoundTrips, AThousandTripsThroughEveryLevelKeepTheResidentSizeFlat) {
#ifdef TOVIMAREL_ASAN
  GTEST_SKIP() << "the sanitizers keep freed memory in quarantine: the resident size says nothing here";
#endif
  const std::vector<int> levels = Storm::builtLevels();
  ASSERT_FALSE(levels.empty());
  StormGame game(GameOptions{StormGame::builtAssetPack(), {}, 1, true});
  StormPlayer player(game, PlayerOptions{1e9, 2});  // memory, not time, is measured here
  ASSERT_TRUE(game.launch());
  GestureGenerator gestures(1);

  long first = 0;
  for (int trip = 0; trip < kRoundTrips; ++trip) {
    const int level = levels[static_cast<size_t>(trip) % levels.size()];
    ASSERT_TRUE(player.play(Event::enter(level))) << failureLine(*player.failure());
    for (int g = 0; g < kGesturesPerVisit; ++g) {
      const Screen screen = currentScreen();
      if (screen.kind != ScreenKind::Level) break;
      for (const Event& e : gestures.next(screen, tapTargets()))
        if (e.kind != EventKind::Back) player.play(e);
    }
    player.play(Event::wait(30));
    if (currentScreen().kind == ScreenKind::Level) player.play(Event::simple(EventKind::Back));
    player.play(Event::wait(3));
    ASSERT_FALSE(player.failed()) << failureLine(*player.failure());
    // The first figure once every level and its pictures have been seen once.
    if (trip + 1 == static_cast<int>(levels.size())) first = residentKilobytes();
  }
  const long last = residentKilobytes();
  const double growth = static_cast<double>(last - first) / static_cast<double>(first);
  std::printf("resident size after the first %zu round trips: %ld KB; after %d: %ld KB (%+.2f %%)\n",
              levels.size(), first, kRoundTrips, last, growth * 100);
  RecordProperty("first_kb", static_cast<int>(first));
  RecordProperty("last_kb", static_cast<int>(last));
  EXPECT_LT(growth, kMostGrowth);
}

}  // namespace
}  // namespace storm
