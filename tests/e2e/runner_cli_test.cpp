// The runner's command line and script checks: a bad option, folder or script line stops
// it with exit code 2 and a message saying what is wrong, before the game starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner_process.h"

namespace e2e {
namespace {

std::string replaceDir(std::string arg, const std::string& dir) {
  const std::string key = "{dir}";
  if (const size_t at = arg.find(key); at != std::string::npos) arg.replace(at, key.size(), dir);
  return arg;
}

struct BadOptionCase {
  const char* name;
  std::vector<const char*> args;
  const char* says;  // a part of the message
};

class RunnerBadOption : public ::testing::TestWithParam<BadOptionCase> {};

TEST_P(RunnerBadOption, ExitsTwoWithAMessageBeforeStarting) {
  RunnerSandbox box;
  box.write("plain-file", "not a folder");
  box.write("empty-script.txt", "");
  std::vector<std::string> args;
  for (const char* a : GetParam().args) args.push_back(replaceDir(a, box.path()));
  const RunResult run = box.runWithArgs(args);
  EXPECT_EQ(run.exitCode, 2) << run.errors;
  EXPECT_NE(run.errors.find(replaceDir(GetParam().says, box.path())), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("texture cache"), std::string::npos) << "the game started";
}

INSTANTIATE_TEST_SUITE_P(
    Options, RunnerBadOption,
    ::testing::Values(
        BadOptionCase{"UnknownOption", {"--headless", "--fullscreen"}, "unknown option \"--fullscreen\""},
        BadOptionCase{"MissingValue", {"--headless", "--seed"}, "--seed needs a value"},
        BadOptionCase{"SeedNotANumber", {"--headless", "--seed", "12x"}, "--seed"},
        BadOptionCase{"NegativeSeed", {"--headless", "--seed=-1"}, "--seed"},
        BadOptionCase{"FlagWithValue", {"--headless=yes"}, "--headless takes no value"},
        BadOptionCase{"PortZero", {"--headless", "--analytics-host", "127.0.0.1:0"}, "--analytics-host"},
        BadOptionCase{"PortTooLarge", {"--headless", "--analytics-host=localhost:65536"}, "--analytics-host"},
        BadOptionCase{"HostWithPath", {"--headless", "--analytics-host", "a.example/collect"}, "--analytics-host"},
        BadOptionCase{"LanguageWithBlank", {"--headless", "--lang", "e n"}, "--lang"},
        BadOptionCase{"EmptyValue", {"--headless", "--data="}, "--data needs a non-empty value"},
        BadOptionCase{"ScriptWithoutHeadless", {"--script", "{dir}/empty-script.txt"}, "--script needs --headless"},
        BadOptionCase{"MissingAssetsFolder", {"--headless", "--data", "{dir}/data", "--assets", "{dir}/nowhere"},
                      "cannot read the assets folder"},
        BadOptionCase{"DataFolderIsAFile", {"--headless", "--data", "{dir}/plain-file"}, "cannot create the data folder"},
        BadOptionCase{"MissingScript", {"--headless", "--data", "{dir}/data", "--script", "{dir}/none.txt"},
                      "cannot read the script"},
        // Once an uncaught exception: exit 134.
        BadOptionCase{"ScriptIsAFolder", {"--headless", "--data", "{dir}/data", "--script", "{dir}"},
                      "cannot read the script \"{dir}\" (it is a folder)"},
        BadOptionCase{"TraceInMissingFolder", {"--headless", "--data", "{dir}/data", "--trace", "{dir}/no/trace.jsonl"},
                      "cannot write the trace file"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLineCase {
  const char* name;
  const char* line;
  const char* says;
};

class RunnerBadScriptLine : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(RunnerBadScriptLine, StopsWithItsLineNumberAndExitCodeTwo) {
  RunnerSandbox box;
  // The bad line is line 4: a command, a comment and a blank line come first.
  const RunResult run =
      box.runScript(std::string("wait 0.5\n# a comment\n\n") + GetParam().line + "\nwait 1\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("script.txt:4: "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(GetParam().says), std::string::npos) << run.errors;
  EXPECT_TRUE(run.trace.empty()) << "the game ran before the script was checked";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunnerBadScriptLine,
    ::testing::Values(
        BadLineCase{"UnknownCommand", "jump 1 2", "unknown command \"jump\""},
        BadLineCase{"WaitWithoutSeconds", "wait", "wait takes 1 number"},
        BadLineCase{"NegativeWait", "wait -1", "seconds must be"},
        BadLineCase{"EndlessWait", "wait 1000000000", "seconds must be"},
        BadLineCase{"HexadecimalWait", "wait 0x10", "wait: \"0x10\" is not a number"},
        BadLineCase{"TapFarOutsideTheScreen", "tap 3000000000 400", "tap: points must be -1000000..1000000"},
        BadLineCase{"NotANumber", "tap 10 ten", "\"ten\" is not a number"},
        BadLineCase{"NotFinite", "tap nan 10", "\"nan\" is not a number"},
        BadLineCase{"TooManyNumbers", "tap 1 2 3", "tap takes 2 numbers"},
        BadLineCase{"DragWithoutSeconds", "drag 1 2 3 4", "drag takes 5 numbers"},
        BadLineCase{"MoveWithoutFingerDown", "move 1 2", "no finger is down"},
        BadLineCase{"UpWithoutFingerDown", "up 1 2", "no finger is down"},
        BadLineCase{"BackWithArgument", "back now", "back takes nothing"},
        BadLineCase{"UnknownNative", "java showMore", "unknown native \"showMore\""},
        BadLineCase{"ScaleWithoutText", "java ScaleMyView", "needs the text"},
        BadLineCase{"NativeWithArgument", "java AdColonyVideoShown 1", "takes nothing"},
        BadLineCase{"DumpWithoutFile", "dump   # no name", "dump needs a file name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunnerCli, SecondDownWhileTheFingerIsDownIsABadLine) {
  RunnerSandbox box;
  const RunResult run = box.runScript("down 1 2\nmove 3 4\ndown 5 6\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("script.txt:3: down: the finger is already down"), std::string::npos)
      << run.errors;
}

TEST(RunnerCli, HelpListsTheOptionsAndExitsZero) {
  RunnerSandbox box;
  const RunResult run = box.runWithArgs({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  std::ifstream in(box.file("stdout.txt"));
  std::stringstream text;
  text << in.rdbuf();
  for (const char* option : {"--assets", "--data", "--lang", "--analytics-host", "--seed",
                             "--headless", "--script", "--trace", "--help"})
    EXPECT_NE(text.str().find(option), std::string::npos) << option;
}

TEST(RunnerCli, HeadlessWithoutScriptLaunchesAndEndsAndMissingDefaultAssetsAreFine) {
  RunnerSandbox box;
  // A copy of the runner with no asset pack beside it.
  const std::string runner = box.file("tovimarel");
  std::filesystem::copy_file(TOVIMAREL_RUNNER, runner);
  const RunResult run = box.runCommand({runner, "--headless", "--data", box.file("data"), "--trace",
                                        box.file("trace.jsonl")});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_FALSE(run.events("scene").empty());
  EXPECT_EQ(run.events("scene")[0].value("class", ""), "SplashScreen");
  EXPECT_TRUE(run.logged("no assets folder"));
  std::ifstream stored(box.file("data/UserDefault.json"));
  EXPECT_TRUE(stored.good()) << "the settings store goes to the data folder";
}

// A full disk under the trace once ended the run with exit 0 and no word.
TEST(RunnerCli, ATraceThatCannotBeWrittenFailsTheRunWithAMessage) {
  RunnerSandbox box;
  box.write("script.txt", "wait 2.5\n");
  const RunResult run = box.runWithArgs({"--headless", "--data", box.file("data"), "--script",
                                         box.file("script.txt"), "--trace", "/dev/full"});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("cannot write the trace file \"/dev/full\": No space left on device"),
            std::string::npos)
      << run.errors;
}

TEST(RunnerCli, WithoutTheAssetsOptionTheRunnerUsesThePackBuiltBesideIt) {
  RunnerSandbox box;
  const RunResult run = box.runScriptWithBuiltPack("wait 0.5\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(run.logged("no assets folder"));
  EXPECT_FALSE(run.logged("not found")) << "the splash picture comes from the pack";
}

TEST(RunnerCli, UnwritableDumpFailsTheRunButNotTheRestOfTheScript) {
  RunnerSandbox box;
  const RunResult run = box.runScript("dump no/such/folder/d.json\nwait 2.5\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.logged("script line 1: cannot write the dump"));
  EXPECT_EQ(run.events("scene").size(), 2u) << "the script went on after the failed dump";
}

}  // namespace
}  // namespace e2e
