/*
 * Runs the whole game in one process around the shared engine::Director. The constructor resets
 * the engine and the game globals, then sets clock, sizes, seed, folders, settings, fonts and HTTP
 * transport; launch() creates and runs the application delegate on top of that. After that,
 * frame() drives the main loop one step at a time, while the input methods pass events on to the
 * engine. Since the director is a single instance, making or destroying a second StormGame would
 * reset the engine under the first.
 */
#include "storm_game.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "GoogleAnalytics.h"
#include "LevelTable.h"
#include "demoClass.h"
#include "ScreenFactors.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/input/input_events.h"
#include "engine/services/audio.h"
#include "engine/services/file_system.h"
#include "engine/services/http_client.h"
#include "engine/services/java_bridge.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

namespace storm {
namespace {

constexpr engine::Size kScreen{1024, 768};
// Analytics hits go to this host in their URLs; the stand-in transport answers them itself.
constexpr const char* kAnalyticsHost = "127.0.0.1";
// The records of audio and Java calls grow with every call; they are dropped this often.
constexpr std::uint64_t kForgetRecordsEvery = 600;
// A response still missing after this long (real time) arrives in a later frame.
constexpr double kHttpWaitSeconds = 5;

engine::Director& director() { return engine::Director::instance(); }

// Answers every request at once with 200 and a short body; nothing leaves the process.
class AnswerAtOnce final : public engine::HttpTransport {
 public:
  engine::HttpResponse perform(const engine::HttpTransfer&, const std::atomic<bool>&) override {
    engine::HttpResponse response;
    response.statusCode = 200;
    response.body = {'o', 'k'};
    return response;
  }
};

// Counts only the calling thread's processor time, so worker threads and time spent asleep do not
// show. For example, 2 s and 500000 ns give 2000.5 ms.
double cpuNowMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

std::string StormGame::builtAssetPack() {
#ifdef TOVIMAREL_ASSET_PACK
  std::error_code ec;
  // With the error code overload, a missing or unreadable path answers false instead of throwing.
  if (std::filesystem::is_directory(TOVIMAREL_ASSET_PACK, ec)) return TOVIMAREL_ASSET_PACK;
#endif
  return {};
}

std::string StormGame::makeDataFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string folder = base && *base ? base : "/tmp";
  // A writable /dev/shm wins even over a TMPDIR that is set.
  if (::access("/dev/shm", W_OK | X_OK) == 0) folder = "/dev/shm";
  std::string pattern = folder + "/tovimarel-storm-XXXXXX";
  // mkdtemp() overwrites the six X's in place, so pattern holds the real folder name once it
  // succeeds.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

StormGame::StormGame(GameOptions options) : options_(std::move(options)) {
  // Installed first, so lines logged during the rest of the setup are kept too. The sink calls
  // back into this object; logSink_ is declared after the queue and its mutex and is therefore
  // destroyed before them.
  logSink_ = std::make_unique<engine::LogSinkScope>([this](std::string_view line) { keepLogLine(line); });
  engine::Director& d = director();
  d.reset();
  resetGameGlobals();
  d.setStartWallTime(0);
  d.setDesignResolution(kScreen);
  d.setFrameSize(kScreen);
  d.random().seed(options_.seed);

  dataFolder_ = options_.dataFolder;
  if (dataFolder_.empty()) {
    dataFolder_ = makeDataFolder();
    // Only a folder made here is removed at the end; one given in the options stays. If none could
    // be made, there is nothing to own.
    ownsDataFolder_ = !dataFolder_.empty();
  }
  d.fileSystem().setWritableFolder(dataFolder_);
  if (!options_.assetsFolder.empty()) d.fileSystem().setSearchPaths({options_.assetsFolder});
  d.settings().setFolder(d.fileSystem().writableFolder());
  d.settings().load();
  // Set after load(), so that it replaces the level number read from the store.
  if (options_.unlockAll) d.settings().setInt(kLevelNoKey, kLevelCount);

  d.setFonts(engine::makeSdlFonts());
  setAnalyticsHost(kAnalyticsHost);
  d.http().setTransport(std::make_unique<AnswerAtOnce>());
}

StormGame::~StormGame() {
  // Scenes may call into the application while they end, so it must outlive them.
  director().reset();
  app_.reset();
  resetGameGlobals();
  if (ownsDataFolder_) {
    std::error_code ec;
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dataFolder_, ec);
  }
}

// The first frame runs even when run() reports failure, and it counts in frames().
bool StormGame::launch() {
  app_ = std::make_unique<AppDelegate>();
  const bool launched = app_->run();
  frame();
  return launched;
}

FrameCost StormGame::frame() {
  engine::Director& d = director();
  // Waiting comes before both clocks are read, so time spent on a slow response is not charged to
  // the frame.
  d.http().waitUntilFinished(kHttpWaitSeconds);
  const auto wallStart = std::chrono::steady_clock::now();
  const double cpuStart = cpuNowMs();
  d.mainLoop();
  FrameCost cost;
  cost.cpuMs = cpuNowMs() - cpuStart;
  cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
  // Counts the launch frame as 1, so records are dropped at the end of frames 600, 1200 and so on.
  // The cost is already taken by then and does not include the clearing.
  if (++frames_ % kForgetRecordsEvery == 0) {
    d.audio().recorder().clearCalls();
    // The cast gives null when the bridge is not a HostBridge, and then there are no records to
    // drop.
    if (auto* host = dynamic_cast<engine::HostBridge*>(&d.javaBridge())) host->clearCalls();
  }
  return cost;
}

namespace {
// Keeps the order of the points, because the engine gets fingers and points as parallel lists:
// point i belongs to finger i.
std::vector<engine::Point> toView(const std::vector<engine::Point>& design) {
  std::vector<engine::Point> view;
  view.reserve(design.size());
  for (const engine::Point& p : design) view.push_back(director().convertToView(p));
  return view;
}
}  // namespace

void StormGame::touchesBegin(const std::vector<int>& f, const std::vector<engine::Point>& at) {
  engine::touchesBegin(f, toView(at));
}
void StormGame::touchesMove(const std::vector<int>& f, const std::vector<engine::Point>& at) {
  engine::touchesMove(f, toView(at));
}
void StormGame::touchesEnd(const std::vector<int>& f, const std::vector<engine::Point>& at) {
  engine::touchesEnd(f, toView(at));
}
void StormGame::touchesCancel(const std::vector<int>& f, const std::vector<engine::Point>& at) {
  engine::touchesCancel(f, toView(at));
}
void StormGame::backKey() { engine::backKey(); }
void StormGame::enterBackground() { engine::enterBackground(); }
void StormGame::enterForeground() { engine::enterForeground(); }
void StormGame::scaleMyView(const std::string& text) { receiveViewScaleRequest(text); }
void StormGame::adColonyAdAvailable() { onAdColonyAdAvailable(); }
void StormGame::adColonyVideoShown() { onAdColonyVideoShown(); }

void StormGame::keepLogLine(std::string_view line) {
  std::lock_guard lock(logMutex_);
  log_.emplace_back(line);
  // Trimmed after adding, so a 41st line pushes out the oldest and 40 remain.
  if (log_.size() > kLogLinesKept) log_.pop_front();
}

std::vector<std::string> StormGame::lastLogLines() const {
  std::lock_guard lock(logMutex_);
  // Copies while the lock is held, so the caller's lines stay valid however much is logged later.
  return {log_.begin(), log_.end()};
}

}  // namespace storm
