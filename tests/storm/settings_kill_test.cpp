// Settings: the game killed (SIGKILL) at random points of play, and started again on the same
// data folder each time: the store always reads, and "LevelNo" never goes down.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "AppDelegate.h"
#include "child_process.h"
#include "engine/services/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 1000;
// Most kills land in play, up to this long after the launch; the others during the start of
// the process and its launch, which writes the store too.
constexpr int kLatestKillMs = 250;
constexpr double kKillsInLaunch = 0.15;
constexpr double kLaunchSeconds = 60;

struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "tovimarel-kills-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

// The store as the next launch reads it: "LevelNo", or -1 when there is no file yet.
int storedLevelNo(const std::string& folder, std::string& problem) {
  const fs::path file = fs::path(folder) / engine::Settings::kFileName;
  if (!fs::exists(file)) return -1;
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    problem = "the store does not read as a JSON object: \"" + text.substr(0, 200) + "\"";
    return 0;
  }
  if (!json.contains(kLevelNoKey) || !json[kLevelNoKey].is_number_integer()) {
    problem = "the store holds no whole \"LevelNo\": " + text.substr(0, 200);
    return 0;
  }
  // The game's own reader must agree with the file.
  engine::Settings settings;
  settings.setFolder(folder);
  settings.load();
  const int levelNo = json[kLevelNoKey].get<int>();
  if (settings.getInt(kLevelNoKey) != levelNo) problem = "the settings store reads another \"LevelNo\"";
  return levelNo;
}

TEST(SettingsUnderKills, AThousandKillsLeaveTheStoreReadableAndLevelNoNeverDown) {
  Folder data;
  ASSERT_FALSE(data.path.empty());
  std::mt19937 random(1);
  std::uniform_int_distribution<int> killAfterMs(0, kLatestKillMs);
  std::bernoulli_distribution inLaunch(kKillsInLaunch);
  double launchMs = 50;  // how long the last launch took, for kills that land in one
  int highest = -1;
  int rises = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int errors = -1;
    const auto start = std::chrono::steady_clock::now();
    const int pid = storm::startChildReadingErrors(
        {TOVIMAREL_STORM, "--until-killed", data.path, "--seed", std::to_string(kill + 1)}, errors);
    ASSERT_GT(pid, 0);
    if (inLaunch(random)) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(
          std::uniform_real_distribution<double>(0, launchMs)(random)));
    } else {
      ASSERT_TRUE(storm::waitForLine(errors, "launched", kLaunchSeconds)) << "kill " << kill << ": no launch";
      launchMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
    }
    ::kill(pid, SIGKILL);
    ::close(errors);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "kill " << kill << ": the game ended on its own with status " << status;

    std::string problem;
    const int levelNo = storedLevelNo(data.path, problem);
    ASSERT_TRUE(problem.empty()) << "kill " << kill << ": " << problem;
    if (highest >= 0) {
      ASSERT_NE(levelNo, -1) << "kill " << kill << ": the store is gone";
    }
    ASSERT_GE(levelNo, highest) << "kill " << kill << ": \"LevelNo\" went down";
    rises += levelNo > highest && highest > 0;
    highest = levelNo;
  }
  std::printf("%d kills; \"LevelNo\" rose in %d of them, to %d\n", kKills, rises, highest);
  // Kills that never met a write would prove nothing. How many meet one depends on how fast
  // the game plays between launch and kill: a sanitizer build on a loaded machine saw about
  // one in five, an idle default build far more.
  EXPECT_GT(rises, kKills / 10);
}

}  // namespace
