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
  // The software renderer keeps the run free of GL.
  const RunResult run = box.runInWindowUntilTitle({"SDL_RENDER_DRIVER=software"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_FALSE(run.events("scene").empty()) << run.errors;
  EXPECT_EQ(run.events("scene")[0].value("class", ""), "SplashScreen");
  EXPECT_FALSE(run.logged("cannot draw into the window"));
  // Frames run in real time: the title screen comes at 2.0 s.
  ASSERT_GE(run.events("scene").size(), 2u) << "no frames ran in the window";
  EXPECT_EQ(run.events("scene")[1].value("class", ""), "MainScreen");
}

}  // namespace
}  // namespace e2e
