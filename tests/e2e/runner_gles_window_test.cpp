// The runner's window drawn through OpenGL ES (Mesa on a virtual X display), and SDL's
// software renderer when it is asked for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runner_process.h"

namespace e2e {
namespace {

class RunnerGlesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed";
  }
};

TEST_F(RunnerGlesWindow, FramesAreDrawnThroughGlEsWhereTheMachineOffersIt) {
  RunnerSandbox box;
  const RunResult run = box.runInWindowUntilTitle({});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("runner: drawing through OpenGL ES"), std::string::npos) << run.errors;
  ASSERT_GE(run.events("scene").size(), 2u) << "no frames ran in the window";
  EXPECT_EQ(run.events("scene")[1].value("class", ""), "MainScreen");
}

TEST_F(RunnerGlesWindow, AskingSdlForItsSoftwareRendererKeepsGlEsOut) {
  RunnerSandbox box;
  const RunResult run = box.runInWindowUntilTitle({"SDL_RENDER_DRIVER=software"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("OpenGL ES"), std::string::npos) << run.errors;
  ASSERT_GE(run.events("scene").size(), 2u) << "no frames ran in the window";
}

}  // namespace
}  // namespace e2e
