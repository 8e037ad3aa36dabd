// storm: a seeded monkey over the whole game, headless. See usage() below and the README.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameGlobals.h"
#include "AppDelegate.h"
#include "LevelFrame.h"
#include "child_process.h"
#include "failure_report.h"
#include "gesture_generator.h"
#include "screen_probe.h"
#include "shrinker.h"
#include "storm.h"
#include "storm_event.h"
#include "storm_game.h"
#include "storm_player.h"

namespace {

using namespace storm;
namespace fs = std::filesystem;

// Also returned when a list cannot be read or the worker's log cannot be opened, so it does not
// only mean a wrong command line.
constexpr int kExitUsage = 2;
// A frame that has not ended after this long (real time) never will.
constexpr int kHangSeconds = 120;

const char* const kUsage =
    "usage: storm [--events N] [--seed S] [options]   storm over the game; on a failure,\n"
    "                                                 cut its list short and print it\n"
    "       storm --replay FILE [options]            play a list again\n"
    "options:\n"
    "  --events N            input events to send (default 20000)\n"
    "  --seed S              the storm's seed (default: from the clock, printed)\n"
    "  --assets DIR          assets folder (default: this build's asset pack)\n"
    "  --no-assets           no assets: placeholders and silence\n"
    "  --frame-budget-ms X   longest frame, processor time of the main thread (default 50)\n"
    "  --shrink-seconds T    time for cutting a failing list short (default 900)\n"
    "  --jobs J              replays run side by side while cutting (default 4)\n"
    "  --out FILE            where the cut list goes (default storm-failure-SEED.txt)\n"
    "  --no-shrink           report a failure without cutting its list\n"
    "  --quiet               (with --replay) print only a failure\n"
    "  --data DIR            (with --replay) the game's data folder (default: a new one)\n";

// Storm is the mode a user starts; it runs this same program again as Worker and as Replay. The
// seed stays empty unless given: Storm then makes one up, Worker and UntilKilled refuse to start,
// and Replay takes its seed from the list.
struct Options {
  enum class Mode { Storm, Worker, Replay, UntilKilled } mode = Mode::Storm;
  long long events = 20000;
  std::optional<unsigned> seed;
  std::string assets = StormGame::builtAssetPack();
  double budgetMs = 50;
  double shrinkSeconds = 900;
  int jobs = 4;
  std::string out;
  std::string file;  // replay: the list; worker: the log
  std::string data;  // the data folder; empty: a new one the game removes itself
  bool shrink = true;
  bool quiet = false;
};

// Accepts only a text that is a number to its end: "12" passes, "12x" and "" do not. errno is
// cleared first because strtoll sets it on overflow but never resets it. On failure out may still
// have been written, so callers must test the result before using it.
bool number(const std::string& text, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && errno == 0;
}

// Like number(), takes the whole text or fails. Whether the value is in range is for the caller to
// test.
bool decimal(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

// Returns nothing and fills error on the first bad argument. Options are applied from left to
// right, so a later one overrides an earlier one, the mode included. The returns with a comma set
// the message first and then give back the empty result.
std::optional<Options> parse(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument whatever it looks like and moves i past it, so the loop does
    // not read it as an option. Call it once for each option.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    long long n = 0;
    double d = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--events") {
      auto v = value();
      // The message set here replaces the one from value(), so a missing count and a bad count
      // read the same.
      if (!v || !number(*v, n) || n < 0) return error = "--events takes a count", std::nullopt;
      o.events = n;
    } else if (a == "--seed") {
      auto v = value();
      // The upper end is 2^32 - 1, the largest seed that fits a 32-bit unsigned.
      if (!v || !number(*v, n) || n < 0 || n > 4294967295LL) return error = "--seed takes 0..4294967295", std::nullopt;
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--assets") {
      auto v = value();
      if (!v) return std::nullopt;
      o.assets = *v;
    } else if (a == "--no-assets") {
      // An empty folder name stands for playing without assets; runStorm() turns it back into this
      // option for its children.
      o.assets.clear();
    } else if (a == "--frame-budget-ms") {
      auto v = value();
      if (!v || !decimal(*v, d) || d <= 0) return error = "--frame-budget-ms takes milliseconds", std::nullopt;
      o.budgetMs = d;
    } else if (a == "--shrink-seconds") {
      auto v = value();
      if (!v || !decimal(*v, d) || d < 0) return error = "--shrink-seconds takes seconds", std::nullopt;
      o.shrinkSeconds = d;
    } else if (a == "--jobs") {
      auto v = value();
      if (!v || !number(*v, n) || n < 1 || n > 64) return error = "--jobs takes 1..64", std::nullopt;
      o.jobs = static_cast<int>(n);
    } else if (a == "--out") {
      auto v = value();
      if (!v) return std::nullopt;
      o.out = *v;
    } else if (a == "--no-shrink") {
      o.shrink = false;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--replay") {
      auto v = value();
      if (!v) return std::nullopt;
      o.mode = Options::Mode::Replay;
      o.file = *v;
    } else if (a == "--worker") {
      auto v = value();
      if (!v) return std::nullopt;
      o.mode = Options::Mode::Worker;
      o.file = *v;
    } else if (a == "--until-killed") {
      auto v = value();
      if (!v) return std::nullopt;
      o.mode = Options::Mode::UntilKilled;
      o.data = *v;
    } else if (a == "--data") {
      auto v = value();
      if (!v) return std::nullopt;
      o.data = *v;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

// The link names the running binary whatever the current folder or PATH, which matters because
// runStorm() starts its children by this path. If it cannot be read, the name the program was
// called by has to do.
std::string selfPath(const char* argv0) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : self.string();
}

// The storm's own lines go to standard error: the game prints analytics answers on standard
// output, which a worker throws away.
std::FILE* report() { return stderr; }

// Ends the process when a frame never ends: a hang is a failure too.
void startWatchdog(const StormGame& game) {
  // Looks at the frame counter once a second and counts the looks at which it has not moved; any
  // progress sets the count back to 0. The thread is detached because its loop has no end of its
  // own.
  std::thread([&game] {
    std::uint64_t seen = game.frames();
    int still = 0;
    while (true) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const std::uint64_t now = game.frames();
      still = now == seen ? still + 1 : 0;
      seen = now;
      if (still >= kHangSeconds) {
        // The counter holds finished frames, so the one that is stuck has the next number.
        std::fprintf(report(), "storm: failure: hang: frame %llu has run for %d s\n",
                     static_cast<unsigned long long>(now + 1), kHangSeconds);
        std::fflush(report());
        // Leaves without running destructors or exit handlers, since the main thread is still
        // inside the frame and could not take part in an orderly end.
        std::_Exit(kExitHang);
      }
    }
  }).detach();
}

// The minutes assume 60 frames a second, so 216000 frames are 60 min. Pass null for storm on a
// replay, which has no rounds to list.
void printSummary(const StormPlayer& player, const StormGame& game, double seconds, const Storm* storm) {
  std::fprintf(report(), "storm: %lld events, %llu frames (%.0f min of game time) in %.0f s\n", player.inputs(),
              static_cast<unsigned long long>(game.frames()), static_cast<double>(game.frames()) / 3600.0, seconds);
  if (storm) {
    std::fprintf(report(), "storm: %d rounds; by level:", storm->rounds());
    for (const auto& [level, rounds] : storm->levelRounds()) std::fprintf(report(), " %d x %d", level, rounds);
    std::fprintf(report(), "\n");
  }
  std::fprintf(report(), "storm: %-16s %10s %14s %15s %8s\n", "screen", "frames", "slowest cpu ms",
               "slowest wall ms", "effects");
  for (const auto& [screen, s] : player.stats())
    std::fprintf(report(), "storm: %-16s %10lld %14.2f %15.2f %8zu\n", screen.c_str(), s.frames, s.maxCpuMs,
                 s.maxWallMs, s.effects.size());
  std::fflush(report());
}

// Call this only after the player has failed, as the failure is read without a test. The failure
// line must keep its form: cutAtFailure() looks for it in the output of the child process.
int reportOwnFailure(const StormPlayer& player, const StormGame& game) {
  std::fprintf(report(), "%s\n", failureLine(*player.failure()).c_str());
  for (const std::string& line : game.lastLogLines()) std::fprintf(report(), "storm:   log: %s\n", line.c_str());
  std::fflush(report());
  return kExitFailure;
}

// The storm in this process, each line written to log before it is played.
int runWorker(const Options& o) {
  if (!std::freopen("/dev/null", "w", stdout)) return kExitUsage;
  std::FILE* log = std::fopen(o.file.c_str(), "w");
  if (!log) {
    std::fprintf(stderr, "storm: cannot write %s\n", o.file.c_str());
    return kExitUsage;
  }
  const auto start = std::chrono::steady_clock::now();
  int code = 0;
  {
    // The seed is read without a test because main() has refused a worker without one. The game,
    // player and storm live in this inner block so that they are gone before the log, which the
    // storm's callback writes to, is closed.
    StormGame game({o.assets, o.data, *o.seed, true});
    startWatchdog(game);
    StormPlayer player(game, {o.budgetMs});
    // A launch that fails is recorded like any other failure, so it goes through the same report
    // and exit code.
    if (!game.launch()) player.fail("no launch", "the application did not launch");
    StormOptions so;
    so.seed = *o.seed;
    so.events = o.events;
    long long nextReport = 100000;
    Storm storm(player, so, [&](const Event& e) {
      std::fputs((toLine(e) + '\n').c_str(), log);
      // Flushed line by line: if the next event crashes the process, lines still in the buffer
      // would be lost, the guilty one among them.
      std::fflush(log);
      // Compares with at least, so a count that jumps past the mark still reports.
      if (player.inputs() >= nextReport) {
        std::fprintf(report(), "storm: %lld events ...\n", player.inputs());
        std::fflush(report());
        nextReport += 100000;
      }
    });
    if (!player.failed()) storm.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printSummary(player, game, seconds, &storm);
    if (player.failed()) code = reportOwnFailure(player, game);
  }
  std::fclose(log);
  return code;
}

// Reads the file as raw bytes, so nothing in a line is changed on the way in. One line that cannot
// be parsed rejects the whole list, and the message gives its number; an errorLine of 0 means
// there was none.
std::optional<std::vector<Event>> readList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "storm: cannot read %s\n", path.c_str());
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ParsedList list = parseList(text);
  if (list.errorLine) {
    std::fprintf(stderr, "storm: %s:%d: %s\n", path.c_str(), list.errorLine, list.error.c_str());
    return std::nullopt;
  }
  return list.events;
}

int runReplay(const Options& o) {
  if (o.quiet && !std::freopen("/dev/null", "w", stdout)) return kExitUsage;
  const std::optional<std::vector<Event>> events = readList(o.file);
  if (!events) return kExitUsage;
  unsigned seed = 1;
  // The game needs its seed when it is built, before any event is played, so the first event is
  // looked at ahead of time. A list that does not start with a seed gets 1.
  if (!events->empty() && events->front().kind == EventKind::Seed) seed = static_cast<unsigned>(events->front().number);
  const auto start = std::chrono::steady_clock::now();
  StormGame game({o.assets, o.data, seed, true});
  startWatchdog(game);
  StormPlayer player(game, {o.budgetMs});
  if (!game.launch()) player.fail("no launch", "the application did not launch");
  for (const Event& e : *events)
    if (!player.play(e)) break;
  // Two more frames give the last event time to show its effect; a failure it causes would
  // otherwise be missed.
  if (!player.failed()) player.runFrames(2);
  if (!o.quiet)
    printSummary(player, game, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                 nullptr);
  return player.failed() ? reportOwnFailure(player, game) : 0;
}

// The kill test's game: launches on a data folder, says what it read, and plays on until it
// is killed; most of its rounds end with the unlock step of the highest level, as the end
// of that level would, so that "LevelNo" keeps being written.
int runUntilKilled(const Options& o) {
  // The budget of 1e9 ms, over eleven days, means a slow frame does not end this run.
  StormGame game({o.assets, o.data, *o.seed, false});
  StormPlayer player(game, {1e9});
  if (!game.launch()) return 1;
  std::fprintf(report(), "launched LevelNo %d\n", LevelNo1);
  std::fflush(report());
  GestureGenerator gestures(*o.seed);
  while (!player.failed()) {
    // Built afresh each round because LevelNo1 can change while the game runs. With LevelNo1 at 4,
    // the built levels up to 4 are open.
    std::vector<int> open;
    for (const int level : Storm::builtLevels())
      if (level <= LevelNo1) open.push_back(level);
    // between() includes both ends, so the last index is size - 1. The test for an empty list
    // keeps it from being asked for a number in [0, -1].
    if (!open.empty()) player.play(Event::enter(open[gestures.between(0, static_cast<int>(open.size()) - 1)]));
    const int count = gestures.between(5, 60);
    // Screen and targets are probed again for each gesture, as the one before may have led
    // elsewhere. The break only ends the current gesture; the failed() tests end the loops around
    // it.
    for (int i = 0; i < count && !player.failed(); ++i)
      for (const Event& e : gestures.next(currentScreen(), tapTargets()))
        if (!player.play(e)) break;
    // The end of the highest level, on the chooser so that no level sees the number change.
    if (currentScreen().kind == ScreenKind::Level) player.play(Event::simple(EventKind::Back));
    // Lets the back key take effect before the screen is tested for the chooser.
    player.play(Event::wait(2));
    if (currentScreen().kind == ScreenKind::Chooser && gestures.chance(0.7)) {
      // The unlock step is run with Running_View set to the highest level, and the old value is
      // put back at once so that play goes on as before. About seven in ten of the rounds that end
      // on the chooser do this.
      const int playing = Running_View;
      Running_View = LevelNo1;
      runUnlockStep();
      Running_View = playing;
    }
  }
  std::fprintf(report(), "%s\n", failureLine(*player.failure()).c_str());
  return kExitFailure;
}

// Keeps the events up to and including the one being played at the failure. If the output has no
// failure line, or no usable number in it, the list comes back whole. The search runs from the
// end, so the last failure line counts.
std::vector<Event> cutAtFailure(std::vector<Event> events, const std::string& output) {
  // The failure line ends with "(line N)", the line being played; the rest never ran.
  const size_t failure = output.rfind("storm: failure: ");
  if (failure == std::string::npos) return events;
  const size_t at = output.find("(line ", failure);
  if (at == std::string::npos) return events;
  long long line = 0;
  if (!number(output.substr(at + 6, output.find(')', at) - at - 6), line) || line < 1) return events;
  if (static_cast<size_t>(line) < events.size()) events.resize(static_cast<size_t>(line));
  return events;
}

// Runs the storm in a child process, so that a crash or hang of the game leaves this one alive to
// deal with it. With no verdict the result is 0. Otherwise the child's log is read back, cut at
// the failure, shortened by replays in further children, then written out and printed, with result
// 1. A slow frame that never recurs is the one failure that ends in 0.
int runStorm(const Options& given, const std::string& self) {
  Options o = given;
  // The seed made here is printed and handed to the worker, so the run can be repeated with
  // --seed.
  if (!o.seed) o.seed = std::random_device{}() ^ static_cast<unsigned>(std::time(nullptr));
  const char* tmp = std::getenv("TMPDIR");
  // Seed and process number are both in the name, so storms running side by side write to
  // different logs, even with the same seed.
  const std::string logPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/tovimarel-storm-" +
                              std::to_string(*o.seed) + "-" + std::to_string(::getpid()) + ".txt";
  // These go to the worker and to each replay alike. With other assets or another budget, a replay
  // could pass where the worker failed, and cutting would go astray.
  std::vector<std::string> common;
  if (o.assets.empty()) {
    common.push_back("--no-assets");
  } else {
    common.insert(common.end(), {"--assets", o.assets});
  }
  char budget[32];
  std::snprintf(budget, sizeof budget, "%g", o.budgetMs);
  common.insert(common.end(), {"--frame-budget-ms", budget});

  std::fprintf(report(), "storm: seed %u, %lld events%s\n", *o.seed, o.events, o.assets.empty() ? ", no assets" : "");
  std::fflush(report());
  std::vector<std::string> worker{self, "--worker", logPath, "--seed", std::to_string(*o.seed), "--events",
                                  std::to_string(o.events)};
  worker.insert(worker.end(), common.begin(), common.end());
  // Each child plays on a data folder made and removed here: a child that crashes cannot.
  auto withData = [](std::vector<std::string> argv, const std::string& folder) {
    argv.insert(argv.end(), {"--data", folder});
    return argv;
  };
  auto removeFolder = [](const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
  };
  const std::string workerData = StormGame::makeDataFolder();
  // The limit is a year, in effect none: a long storm must not be cut off, and a frame that hangs
  // is ended by the child's own watchdog.
  const ChildResult run = runChild(withData(worker, workerData), 365 * 24 * 3600.0, true);
  removeFolder(workerData);
  const std::optional<Verdict> verdict = readVerdict(run);
  if (!verdict) {
    // The log is only worth keeping after a failure, where it is the full list.
    std::remove(logPath.c_str());
    std::fprintf(report(), "storm: seed %u: no failure\n", *o.seed);
    return 0;
  }

  std::fprintf(report(), "\nstorm: FAILED with seed %u: %s\n", *o.seed, verdict->signature.c_str());
  // The events come from the log and not from the child itself, which may have crashed without a
  // chance to hand over anything.
  std::optional<std::vector<Event>> events = readList(logPath);
  if (!events) return 1;
  std::vector<Event> list = cutAtFailure(*events, run.output);
  const std::string out = o.out.empty() ? "storm-failure-" + std::to_string(*o.seed) + ".txt" : o.out;
  std::fprintf(report(), "storm: the whole list (%zu lines) is %s\n", list.size(), logPath.c_str());

  if (o.shrink) {
    std::fprintf(report(), "storm: cutting it short (at most %.0f s, %d replays at a time) ...\n", o.shrinkSeconds, o.jobs);
    std::fflush(report());
    std::atomic<int> trial{0};
    // Plays each list in a child process of its own, started from its own thread, and tells the
    // shrinker which of them still fail in the worker's way.
    auto test = [&](const std::vector<std::vector<Event>>& lists) {
      std::vector<bool> fails(lists.size(), false);
      std::vector<std::thread> threads;
      for (size_t i = 0; i < lists.size(); ++i) {
        threads.emplace_back([&, i] {
          // The counter is atomic because the threads draw from it at the same time; each gets its
          // own number and so its own file.
          const std::string path = logPath + ".try" + std::to_string(trial++);
          {
            // The stream sits in its own block so that it is closed, and the list fully written,
            // before the child opens the file.
            std::ofstream f(path, std::ios::binary);
            f << toText(lists[i]);
          }
          std::vector<std::string> argv{self, "--replay", path, "--quiet"};
          argv.insert(argv.end(), common.begin(), common.end());
          const std::string data = StormGame::makeDataFolder();
          // Each replay may take half an hour. Its signature must equal the worker's: if any
          // failure counted, cutting could drift to a different fault and lose the one being
          // looked for.
          const std::optional<Verdict> v = readVerdict(runChild(withData(argv, data), 1800));
          removeFolder(data);
          fails[i] = v && v->signature == verdict->signature;
          std::remove(path.c_str());
        });
      }
      // The threads refer to the lists and to variables of this call, so all must have ended
      // before it returns.
      for (std::thread& t : threads) t.join();
      return fails;
    };
    Shrinker shrinker(test, o.jobs, o.shrinkSeconds);
    list = shrinker.shrink(list);
    std::fprintf(report(), "storm: %d replays tried%s\n", shrinker.tries(), shrinker.ranOutOfTime() ? "; time ran out" : "");
    // If time ran out, a failure that was not seen again proves nothing, so the storm's verdict
    // stands.
    if (!shrinker.reproduced() && !shrinker.ranOutOfTime()) {
      // A frame that is slow once and never again when the same frames are played again
      // was slowed down by the machine, not by the game.
      if (verdict->signature.rfind("frame over budget", 0) == 0) {
        std::fprintf(report(), "storm: a frame was over the budget once but never when played again: not counted\n");
        std::remove(logPath.c_str());
        return 0;
      }
      // Other failures are still written out and count as failures, even when they did not come
      // back.
      std::fprintf(report(), "storm: it did not fail again when played again\n");
    }
  }

  {
    // The heading with seed and signature is written above the events, so the file tells by itself
    // what it is about.
    std::ofstream f(out, std::ios::binary);
    f << "# storm failure, seed " << *o.seed << ": " << verdict->signature << "\n" << toText(list);
  }
  std::fprintf(report(), "\n%s", verdict->report.c_str());
  std::fprintf(report(), "\nstorm: the shortest list found, %zu lines, is in %s:\n", list.size(), out.c_str());
  // Long lists are printed only in part: of 1000 lines, 300 are shown and 700 are left to the
  // file.
  const size_t shown = std::min<size_t>(list.size(), 300);
  for (size_t i = 0; i < shown; ++i) std::fprintf(report(), "  %s\n", toLine(list[i]).c_str());
  if (shown < list.size()) std::fprintf(report(), "  ... (%zu more lines in the file)\n", list.size() - shown);
  std::fprintf(report(), "storm: replay it with: %s --replay %s\n", self.c_str(), out.c_str());
  return 1;
}

}  // namespace

// Picks the mode and returns its exit code. Only the storm mode needs the path of this program,
// because only it starts children.
int main(int argc, char** argv) {
  std::string error;
  const std::optional<Options> options = parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "storm: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  switch (options->mode) {
    case Options::Mode::Replay:
      return runReplay(*options);
    case Options::Mode::Worker:
    case Options::Mode::UntilKilled:
      // Both modes read the seed without testing it, so this is the place that keeps an empty one
      // out.
      if (!options->seed) {
        std::fprintf(stderr, "storm: this mode needs --seed\n");
        return kExitUsage;
      }
      return options->mode == Options::Mode::Worker ? runWorker(*options) : runUntilKilled(*options);
    case Options::Mode::Storm:
      return runStorm(*options, selfPath(argv[0]));
  }
  return kExitUsage;
}
