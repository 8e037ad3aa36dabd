// The runner in a real window, on a virtual X display when xvfb-run is installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runner_process.h"

namespace e2e {
namespace {

TEST(RunnerWindow, PlaysInAWindowUntilAskedToStop) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  RunnerSandbox box;
  // SIGTERM reaches SDL as a close request: the runner ends as when the window is closed.
  // The software renderer and the dummy sound device keep the run free of GL and sound
  // hardware. Leak checks are off for this one child: libdbus, which SDL's video opens,
  // keeps its globals to the end of the process (SDL 2.26 never shuts it down); the
  // runner's own code is leak-checked by the headless runs and the in-process window tests.
  const RunResult run = box.runCommand(
      {"env", "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
       "xvfb-run", "-a", "timeout", "--preserve-status", "-s", "TERM", "6", TOVIMAREL_RUNNER,
       "--data", box.file("data"), "--lang", "en", "--trace", box.file("trace.jsonl")});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_FALSE(run.events("scene").empty()) << run.errors;
  EXPECT_EQ(run.events("scene")[0].value("class", ""), "SplashScreen");
  EXPECT_FALSE(run.logged("cannot draw into the window"));
  // Frames run in real time: the title screen comes at 2.0 s (with room for a slow build).
  ASSERT_GE(run.events("scene").size(), 2u) << "no frames ran in the window";
  EXPECT_EQ(run.events("scene")[1].value("class", ""), "MainScreen");
}

}  // namespace
}  // namespace e2e
