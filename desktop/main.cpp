// The desktop runner: plays the game in a window, or headless from a script.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "AppDelegate.h"
#include "GoogleAnalytics.h"
#include "engine/backend/curl/curl_transport.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/file_system.h"
#include "engine/services/http_client.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"
#include "headless.h"
#include "http_guard.h"
#include "options.h"
#include "script.h"
#include "trace.h"
#include "window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& message) {
  std::fprintf(stderr, "tovimarel: %s (see --help)\n", message.c_str());
  return kExitUsage;
}

// Returns the same code as usageError() but leaves out the pointer to --help, since here the
// options were well formed and a folder or file was the trouble.
int setupError(const std::string& message) {
  std::fprintf(stderr, "tovimarel: %s\n", message.c_str());
  return kExitUsage;
}

// A folder needs the execute bit as well as the read bit, or its files can be listed but not
// opened. The error_code overload turns a failed lookup into false where the other one would
// throw.
bool isReadableFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && ::access(path.c_str(), R_OK | X_OK) == 0;
}

// The whole of a script file; false with the reason in error. Read without streams, whose
// read errors are exceptions (a folder given as the script aborted the runner).
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Opening a folder read-only succeeds, so the mode is checked here to give a clear reason before
  // read() fails on it.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    error = "it is a folder";
    return false;
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal can interrupt read() before any byte arrives; that is no error, so the loop tries
      // again.
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    // The text is appended, so the caller passes an empty string. After a failure it may hold the
    // part already read.
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// The running program's own file; argv0 when the system does not say.
std::string executablePath(const char* argv0) {
  std::error_code ec;
  // The link names the real file even when the shell found the program through PATH and argv0 is a
  // bare name.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  return argv0 ? argv0 : "";
}

// Fixes a relative path to the current working folder and folds "a/../b" into "b" by text alone,
// so the path need not exist. If that fails, the path comes back as given.
std::string absolute(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

}  // namespace

// Checks the options and files first, then sets up the director, launches the game and runs it in
// the window or from the script. Once the game's block is entered there is no early return:
// failures only set code, so the teardown below runs in its order every time.
int main(int argc, char** argv) {
  const OptionsResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return usageError(parsed.error);
  const RunnerOptions& options = parsed.options;
  // Answered before the folder checks, so the help shows even where no data folder can be found.
  if (options.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }

  // Folders, script and trace are checked before anything starts.
  const std::string assetsFolder =
      options.assetsGiven ? options.assetsFolder : defaultAssetsFolder(executablePath(argv[0]));
  const bool haveAssets = !assetsFolder.empty() && isReadableFolder(assetsFolder);
  // Only a folder the user named must be readable; a missing default one just leads to the log
  // line further down.
  if (options.assetsGiven && !haveAssets)
    return setupError("cannot read the assets folder \"" + assetsFolder + "\"");

  std::string dataFolder = options.dataFolder;
  if (dataFolder.empty()) dataFolder = defaultDataFolder();
  if (dataFolder.empty())
    return setupError("no data folder: neither XDG_DATA_HOME nor HOME is set; give --data DIR");

  Script script;
  if (!options.scriptFile.empty()) {
    std::string text;
    std::string error;
    if (!readScriptFile(options.scriptFile, text, error))
      return setupError("cannot read the script \"" + options.scriptFile + "\" (" + error + ")");
    // A bad script line ends the run before the trace file or a window is opened.
    script = parseScript(text);
    if (script.error) {
      std::fprintf(stderr, "tovimarel: %s:%d: %s\n", options.scriptFile.c_str(), script.error->line,
                   script.error->message.c_str());
      return kExitUsage;
    }
  }

  std::unique_ptr<TraceWriter> trace;
  if (!options.traceFile.empty()) {
    std::string error;
    trace = TraceWriter::open(options.traceFile, error);
    if (!trace) return setupError(error);
  }

  engine::Director& director = engine::Director::instance();
  engine::FileSystem& files = director.fileSystem();
  if (!files.setWritableFolder(absolute(dataFolder)))
    return setupError("cannot create the data folder \"" + dataFolder + "\"");
  // The folder may have existed already without write permission, so that is tested apart from
  // creating it.
  if (::access(files.writableFolder().c_str(), W_OK | X_OK) != 0)
    return setupError("cannot write to the data folder \"" + dataFolder + "\"");

  std::unique_ptr<GameWindow> window;
  if (!options.headless) {
    std::string error;
    window = GameWindow::open(error);
    if (!window) {
      std::fprintf(stderr, "tovimarel: %s (try --headless)\n", error.c_str());
      return kExitFailure;
    }
    director.setFrameSize(window->drawableSize());
    director.setRenderer(&window->renderer());
    // The lookup goes through files at each call, so it sees the search paths, which are set only
    // further down.
    director.setAudio(engine::makeSdlAudio([&files](const std::string& file) {
      return files.fullPathFor(file);
    }));
  } else {
    // A headless run has no renderer or audio but still needs a frame size: the screenshot command
    // makes its offscreen picture that large.
    director.setFrameSize({GameWindow::kWidth, GameWindow::kHeight});
  }

  if (haveAssets) files.setSearchPaths({absolute(assetsFolder)});
  director.settings().setFolder(files.writableFolder());
  director.settings().load();
  if (!options.language.empty()) director.device().setLanguageCode(options.language);
  // A given seed wins. Without one, a windowed run takes the clock, while a headless run leaves
  // the random source unseeded here, so the time of day doesn't enter it.
  if (options.seed)
    director.random().seed(*options.seed);
  else if (window)
    director.random().seed(static_cast<unsigned>(std::time(nullptr)));
  director.setStartWallTime(
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
  director.setFonts(engine::makeSdlFonts());
  engine::installSdlRenderTextures();

  if (options.analyticsHost) {
    const auto& [host, port] = *options.analyticsHost;
    // The parser stored an IPv6 host without its brackets. They go back on here, or the port added
    // after it would read as one more group of the address.
    const bool v6 = host.find(':') != std::string::npos;
    std::string where = v6 ? "[" + host + "]" : host;
    if (port) where += ":" + std::to_string(port);
    setAnalyticsHost(where);
  } else {
    setAnalyticsHost("off");
  }
  // The guard gets the bare host, the form parseUrlAuthority() yields. With no host allowed it
  // refuses before looking at the inner transport, so null is enough.
  director.http().setTransport(makeGuardedTransport(
      options.analyticsHost ? engine::makeCurlTransport() : nullptr, options.analyticsHost));

  if (trace) trace->attach();
  // The handler holds plain pointers to the trace and the window, so it has to be cleared before
  // either of them is destroyed.
  director.device().setMessageBoxHandler(
      [trace = trace.get(), shown = window.get()](const std::string& title, const std::string& text) {
        if (trace) trace->recordMessageBox(title, text);
        if (shown) shown->showMessageBox(title, text);
      });
  if (!haveAssets)
    engine::log("runner: no assets folder \"%s\": pictures show as placeholders, sounds are silent",
                assetsFolder.c_str());

  int code = 0;
  {
    AppDelegate app;
    if (!app.run()) {
      engine::log("runner: the game did not launch");
      code = kExitFailure;
    } else {
      // Records the state right after launch, before the first frame of either loop.
      if (trace) trace->afterFrame();
      if (window)
        window->run(trace.get());
      else
        code = runHeadless(script, trace.get());
    }
    // Everything the game holds goes before the delegate, the window and the trace.
    director.device().setMessageBoxHandler({});
    if (trace) trace->detach();
    // The director was given a plain pointer to the window's renderer, so it must let go of it
    // before window.reset().
    director.setRenderer(nullptr);
    director.reset();
  }
  window.reset();
  if (trace) {
    // A trace that could not be written is a failed run, not a silent success.
    std::string error;
    // A failed close overrides whatever code the run had, so a run that ended with 0 still exits
    // with 1.
    if (!trace->close(error)) {
      std::fprintf(stderr, "tovimarel: %s\n", error.c_str());
      code = kExitFailure;
    }
    trace.reset();
  }
  // Also ends what SDL started on its own behalf (its D-Bus connection).
  SDL_Quit();
  return code;
}
