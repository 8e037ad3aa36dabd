// The runner's window drawn through OpenGL ES (Mesa on a virtual X display), and SDL's
// software renderer when it is asked for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runner_process.h"

namespace e2e {
namespace {

RunResult runInWindow(RunnerSandbox& box, const std::vector<std::string>& environment) {
  std::vector<std::string> command = {"env", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  command.insert(command.end(), environment.begin(), environment.end());
  for (const char* part : {"xvfb-run", "-a", "timeout", "--preserve-status", "-s", "TERM", "6"})
    command.push_back(part);
  command.insert(command.end(), {TOVIMAREL_RUNNER, "--data", box.file("data"), "--lang", "en",
                                 "--trace", box.file("trace.jsonl")});
  return box.runCommand(command);
}

class RunnerGlesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed";
  }
};

TEST_F(RunnerGlesWindow, FramesAreDrawnThroughGlEsWhereTheMachineOffersIt) {
  RunnerSandbox box;
  // Leak checks are off for this child, as for the other window run: SDL's video keeps
  // libdbus's globals to the end of the process.
  const RunResult run = runInWindow(box, {});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("runner: drawing through OpenGL ES"), std::string::npos) << run.errors;
  ASSERT_GE(run.events("scene").size(), 2u) << "no frames ran in the window";
  EXPECT_EQ(run.events("scene")[1].value("class", ""), "MainScreen");
}

TEST_F(RunnerGlesWindow, AskingSdlForItsSoftwareRendererKeepsGlEsOut) {
  RunnerSandbox box;
  const RunResult run = runInWindow(box, {"SDL_RENDER_DRIVER=software"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("OpenGL ES"), std::string::npos) << run.errors;
  ASSERT_GE(run.events("scene").size(), 2u) << "no frames ran in the window";
}

}  // namespace
}  // namespace e2e
