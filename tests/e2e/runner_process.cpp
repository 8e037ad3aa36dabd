#include "runner_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/node/render_texture.h"

namespace e2e {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<json> RunResult::events(std::string_view kind) const {
  std::vector<json> out;
  for (const json& e : trace)
    if (e.value("event", "") == kind) out.push_back(e);
  return out;
}

std::vector<json> RunResult::audio(std::string_view op) const {
  std::vector<json> out;
  for (const json& e : events("audio"))
    if (e.value("op", "") == op) out.push_back(e);
  return out;
}

std::vector<std::string> RunResult::effects() const {
  std::vector<std::string> out;
  for (const json& e : audio("playEffect")) out.push_back(e.value("file", ""));
  return out;
}

bool RunResult::logged(std::string_view text) const {
  for (const json& e : events("log"))
    if (e.value("line", "").find(text) != std::string::npos) return true;
  return false;
}

RunnerSandbox::RunnerSandbox() : dir_("tovimarel-e2e-") {}

std::string RunnerSandbox::file(const std::string& name) const { return path() + "/" + name; }

void RunnerSandbox::write(const std::string& name, std::string_view text) const {
  std::ofstream out(file(name), std::ios::binary);
  out << text;
}

std::string RunnerSandbox::assets() const {
  const std::string folder = file("assets");
  fs::create_directories(folder);
  return folder;
}

void RunnerSandbox::addPicture(const std::string& name, int width, int height,
                               const std::vector<std::uint8_t>& rgba) const {
  engine::Image image;
  image.width = width;
  image.height = height;
  image.rgba = rgba;
  const std::vector<std::uint8_t> png = engine::encodePng(image);
  ASSERT_FALSE(png.empty()) << name;
  std::ofstream out(assets() + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

RunResult RunnerSandbox::runWithArgs(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {TOVIMAREL_RUNNER};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(std::move(argv));
}

RunResult RunnerSandbox::runCommand(std::vector<std::string> argv) const {
  RunResult result;
  const std::string errorsFile = file("stderr.txt");
  const std::string outputFile = file("stdout.txt");
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int err = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || out < 0 || ::chdir(path().c_str()) != 0) ::_exit(127);
    ::dup2(err, STDERR_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::execvp(cargv[0], cargv.data());
    ::_exit(127);
  }
  if (child < 0) {
    ADD_FAILURE() << "cannot start the runner";
    return result;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.errors = readAll(errorsFile);

  std::ifstream trace(file("trace.jsonl"));
  std::string line;
  while (std::getline(trace, line)) {
    json event = json::parse(line, nullptr, false);
    if (event.is_discarded()) {
      ADD_FAILURE() << "trace line is not JSON: " << line;
      continue;
    }
    result.trace.push_back(std::move(event));
  }
  return result;
}

RunResult RunnerSandbox::runInWindowUntilTitle(const std::vector<std::string>& environment,
                                               int capSeconds) const {
  // The paths reach the shell as its arguments, never as part of its text.
  static constexpr const char* kUntilTitle =
      "\"$1\" --data \"$2\" --lang en --trace \"$3\" & pid=$!\n"
      "n=0\n"
      "while [ $n -lt $(($4 * 10)) ] && kill -0 $pid 2>/dev/null &&\n"
      "      ! grep -q '\"class\":\"MainScreen\"' \"$3\" 2>/dev/null; do\n"
      "  sleep 0.1; n=$((n + 1))\n"
      "done\n"
      "sleep 0.5\n"
      "kill -TERM $pid 2>/dev/null\n"
      "wait $pid\n";
  // Leak checks are off for this child: SDL's video opens libdbus, which keeps its globals
  // to the end of the process (SDL 2.26 never shuts it down); the runner's own code is
  // leak-checked by the headless runs and the in-process window tests.
  std::vector<std::string> argv = {"env", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.insert(argv.end(), {"xvfb-run", "-a", "sh", "-c", kUntilTitle, "sh", TOVIMAREL_RUNNER, file("data"),
                           file("trace.jsonl"), std::to_string(capSeconds)});
  return runCommand(std::move(argv));
}

RunResult RunnerSandbox::runScript(std::string_view script, const std::vector<std::string>& extra) const {
  std::vector<std::string> args = {"--assets", assets()};
  args.insert(args.end(), extra.begin(), extra.end());
  return runScriptWithBuiltPack(script, args);
}

RunResult RunnerSandbox::runScriptWithBuiltPack(std::string_view script,
                                                const std::vector<std::string>& extra) const {
  write("script.txt", script);
  fs::remove(file("trace.jsonl"));
  std::vector<std::string> args = {"--headless", "--data",  file("data"), "--lang",
                                   "en",         "--script", file("script.txt"), "--trace",
                                   file("trace.jsonl")};
  args.insert(args.end(), extra.begin(), extra.end());
  return runWithArgs(args);
}

json RunnerSandbox::readJson(const std::string& name) const {
  json parsed = json::parse(readAll(file(name)), nullptr, false);
  if (parsed.is_discarded()) ADD_FAILURE() << name << " is not JSON";
  return parsed;
}

const json* findNode(const json& tree, const std::string& key, const json& value) {
  if (!tree.is_object()) return nullptr;
  if (tree.contains(key) && tree[key] == value) return &tree;
  if (tree.contains("children"))
    for (const json& child : tree["children"])
      if (const json* found = findNode(child, key, value)) return found;
  return nullptr;
}

}  // namespace e2e
