#pragma once
// A fresh engine and fresh game globals for each shell test, with a writable folder of its
// own so that flushes really write.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameGlobals.h"
#include "support/game_globals_reset.h"
#include "engine/base/log.h"
#include "engine/services/java_bridge.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::instance().reset();
    resetGameGlobals();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    folder_ = std::filesystem::temp_directory_path() / ("tovimarel_shell_" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    settings().setFolder(folder_.string());
  }

  void TearDown() override {
    engine::Director::instance().reset();
    resetGameGlobals();
    std::filesystem::remove_all(folder_);
  }

  static engine::Director& director() { return engine::Director::instance(); }
  static engine::Settings& settings() { return director().settings(); }
  static engine::HostBridge& bridge() {
    return dynamic_cast<engine::HostBridge&>(director().javaBridge());
  }
  /// Arguments of the recorded calls of one method, oldest first.
  static std::vector<std::string> argsOf(const std::string& method) {
    std::vector<std::string> out;
    for (const engine::JavaCall& c : bridge().calls()) {
      if (c.method == method) out.push_back(c.args.empty() ? "" : c.args.front());
    }
    return out;
  }
  /// The settings as the file holds them (what a later process would read).
  std::unique_ptr<engine::Settings> storedOnDisk() const {
    auto stored = std::make_unique<engine::Settings>();
    stored->setFolder(folder_.string());
    stored->load();
    return stored;
  }

  engine::LogCapture log_;
  std::filesystem::path folder_;
};
