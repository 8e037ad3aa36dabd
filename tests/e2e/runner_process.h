#pragma once
// Runs the built runner as a child process in a folder of its own, and reads back what it
// wrote: exit code, standard error, the trace (one JSON object a line) and dumps.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace e2e {

/// What one run of the runner left behind.
struct RunResult {
  /// The exit code; -1 when the runner did not exit normally (a signal).
  int exitCode = -1;
  /// Everything it wrote to standard error.
  std::string errors;
  /// The trace's events in order (empty without a trace file).
  std::vector<nlohmann::json> trace;

  /// The events whose "event" is kind, in order.
  std::vector<nlohmann::json> events(std::string_view kind) const;
  /// The audio events of op (playEffect, playBackgroundMusic...), in order.
  std::vector<nlohmann::json> audio(std::string_view op) const;
  /// The files of the effects played, in order.
  std::vector<std::string> effects() const;
  /// True when some log line contains text.
  bool logged(std::string_view text) const;
};

/// A folder for one run: the runner starts there, the data folder is "data" in it and
/// pictures or other assets can be put in "assets".
class RunnerSandbox {
 public:
  RunnerSandbox();

  /// The folder's path.
  const std::string& path() const { return dir_.path(); }
  /// path() + "/" + name.
  std::string file(const std::string& name) const;
  /// Writes text to name in the folder.
  void write(const std::string& name, std::string_view text) const;
  /// Writes an RGBA picture as a PNG into the assets folder; pixel(x, y) gives the colour
  /// (r, g, b, a) of column x, row y from the top.
  void addPicture(const std::string& name, int width, int height,
                  const std::vector<std::uint8_t>& rgba) const;
  /// The assets folder ("assets" in the folder), made on first use.
  std::string assets() const;

  /// Runs the runner with args as they are, in this folder.
  RunResult runWithArgs(const std::vector<std::string>& args) const;
  /// Runs argv (argv[0] looked up on PATH) in this folder and reads back as runWithArgs.
  RunResult runCommand(std::vector<std::string> argv) const;
  /// Runs script headless with --data, --lang en and --trace in this folder, plus extra
  /// arguments, and --assets naming this folder's assets folder (made empty when nothing
  /// was added), so the run sees only what the test put there.
  RunResult runScript(std::string_view script, const std::vector<std::string>& extra = {}) const;
  /// As runScript, but without --assets: the runner finds the asset pack the build put
  /// beside it.
  RunResult runScriptWithBuiltPack(std::string_view script,
                                   const std::vector<std::string>& extra = {}) const;

  /// Plays the runner in a window on a virtual X display (xvfb-run, dummy sound) with
  /// --data, --lang en and --trace in this folder, until the title screen has run for half a
  /// second, then closes it as the window's close button would (SIGTERM, which SDL turns into
  /// a quit). Waiting for the title, not for a fixed time, keeps a slow machine from ending
  /// the run at the splash; capSeconds bounds the wait. environment holds extra NAME=value
  /// settings of the runner.
  RunResult runInWindowUntilTitle(const std::vector<std::string>& environment, int capSeconds = 90) const;

  /// Reads a JSON file the run wrote into the folder (a dump).
  nlohmann::json readJson(const std::string& name) const;

 private:
  engine::test::TempDir dir_;
};

/// The first node of tree (a dump) whose key holds value, searched depth first; null
/// when there is none.
const nlohmann::json* findNode(const nlohmann::json& tree, const std::string& key,
                               const nlohmann::json& value);

}  // namespace e2e
