/*
 * Carries out the driver's calls on the one Director and the engine's entry functions. The
 * constructor resets the engine, gives it a fresh folder, fonts and HTTP transport, hooks up the
 * observers and then runs the registered resets. Input calls turn design points into view points,
 * hand them to the engine and run a frame, so their effect can be read at once. The finders share
 * one walk over the running scene. Settings and HTTP records are filled by callbacks and read back
 * as copies under a lock.
 */
#include "support/game_driver.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/backend/curl/curl_transport.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/base/application.h"
#include "engine/input/input_events.h"
#include "engine/node/label.h"
#include "engine/node/menu_item.h"
#include "engine/node/sprite.h"
#include "engine/services/device.h"
#include "engine/services/file_system.h"
#include "engine/services/http_client.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine::test {
namespace {

constexpr Size kScreen{1024, 768};

// A static inside a function is made on first use, so registrations that run during static
// initialisation in other files find it ready, in whatever order the files start.
std::vector<std::function<void()>>& globalResets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

Director& director() { return Director::instance(); }

// The point at distance along the polyline (clamped to its ends).
Point pointAlong(const std::vector<Point>& path, double distance) {
  // For (0,0), (10,0), (10,10) and a distance of 15, the first segment uses up 10 and the
  // remaining 5 is half of the second, which gives (10,5). The path must not be empty.
  for (size_t i = 1; i < path.size(); ++i) {
    const double length = path[i - 1].distance(path[i]);
    // Repeated points make a segment of length 0, which is passed over because t would divide by
    // it.
    if (distance <= length && length > 0) {
      const float t = static_cast<float>(distance / length);
      return path[i - 1] + (path[i] - path[i - 1]) * t;
    }
    distance -= length;
  }
  return path.back();
}

}  // namespace

// Shared with the observers, which the settings store may call from another thread.
struct GameDriver::Records {
  // Guards both lists, for writing in the observers and for reading in the getters.
  mutable std::mutex mutex;
  std::vector<std::string> httpUrls;
  std::vector<SettingsEvent> settingsEvents;
};

void GameDriver::addGlobalReset(std::function<void()> reset) {
  // An empty function is left out, as calling it would throw in the constructor of every later
  // driver.
  if (reset) globalResets().push_back(std::move(reset));
}

GameDriver::GameDriver() : folder_("tovimarel-driver-"), records_(std::make_shared<Records>()) {
  Director& d = director();
  d.reset();
  // reset() leaves these as the last test set them; a new process starts with these values.
  d.setStartWallTime(0);
  d.setDesignResolution(kScreen);
  d.setFrameSize(kScreen);
  d.random().seed(kRandomSeed);

  // Records the failure but does not stop the constructor; the rest of the set-up still runs.
  if (!folder_.ok()) ADD_FAILURE() << "GameDriver: no writable folder could be made";
  d.fileSystem().setWritableFolder(folder_.path());
  d.settings().setFolder(folder_.path());
  d.settings().load();
  // The observer holds its own share of the records instead of the driver, so a late call from
  // another thread still finds them alive. It is set after load(), so the records start with what
  // happens from here on.
  d.settings().setObserver([records = records_](const SettingsEvent& event) {
    std::lock_guard lock(records->mutex);
    records->settingsEvents.push_back(event);
  });

  d.setFonts(makeSdlFonts());
  d.http().setTransport(makeCurlTransport());
  HttpObserver observer;
  observer.requestSent = [records = records_](const std::string& url) {
    std::lock_guard lock(records->mutex);
    records->httpUrls.push_back(url);
  };
  d.http().setObserver(std::move(observer));

  // Runs when the engine is fully set up, so a reset may use it. A reset must not register another
  // one, because growing the vector would break this loop.
  for (const auto& reset : globalResets()) reset();
}

GameDriver::~GameDriver() {
  // Scenes may call into the application while they end, so it must outlive them.
  director().reset();
  app_.reset();
}

// Set-up ---------------------------------------------------------------------------------

void GameDriver::addAssetsFolder(const std::string& folder) {
  director().fileSystem().addSearchPath(folder);
}

void GameDriver::picture(const std::string& name, float width, float height) {
  if (!director().textureCache().registerImage(name, Size{width, height}))
    ADD_FAILURE() << "picture " << name << ": bad size " << width << " x " << height;
}

void GameDriver::file(const std::string& name, std::string_view text) {
  director().fileSystem().addMemoryFile(name, text);
}

void GameDriver::file(const std::string& name, std::vector<std::uint8_t> bytes) {
  director().fileSystem().addMemoryFile(name, std::move(bytes));
}

// Boot -----------------------------------------------------------------------------------

void GameDriver::boot(RefPtr<Scene> scene) {
  if (!scene) ADD_FAILURE() << "boot: no scene";
  director().runWithScene(std::move(scene));
  frames(1);
}

bool GameDriver::bootApp(std::unique_ptr<Application> app) {
  if (!app) {
    ADD_FAILURE() << "bootApp: no application";
    return false;
  }
  // Stored before run(), so that the application is already owned while it launches and stays
  // alive for the frames that follow.
  app_ = std::move(app);
  const bool launched = app_->run();
  // Runs even when the launch failed; the caller learns of that from the result.
  frames(1);
  return launched;
}

// Time -----------------------------------------------------------------------------------

void GameDriver::advance(double seconds) { director().advance(seconds); }

void GameDriver::frames(int n) { director().runFrames(n); }

double GameDriver::now() const { return director().time(); }

// Touches --------------------------------------------------------------------------------

void GameDriver::send(TouchEntry entry, int finger, Point at) {
  // The engine takes lists, so one finger becomes two lists of one. The conversion flips y: on a
  // screen 768 high, (100, 700) is sent as (100, 68).
  entry({finger}, {director().convertToView(at)});
  frames(1);
}

void GameDriver::down(Point at, int finger) {
  // Remembered so that cancel() can report the finger where it was last seen.
  fingers_[finger] = at;
  send(touchesBegin, finger, at);
}

void GameDriver::move(Point at, int finger) {
  fingers_[finger] = at;
  send(touchesMove, finger, at);
}

void GameDriver::up(Point at, int finger) {
  // Forgotten before the frame runs, so a later cancel() does not take away a finger that has
  // already lifted.
  fingers_.erase(finger);
  send(touchesEnd, finger, at);
}

void GameDriver::tap(Point at) {
  down(at);
  up(at);
}

void GameDriver::tap(const Node* node) {
  if (!node) {
    ADD_FAILURE() << "tap: no node to tap";
    return;
  }
  tap(centreOf(*node));
}

void GameDriver::drag(const std::vector<Point>& path, double seconds, int finger) {
  if (path.empty()) {
    log("drag: empty path, nothing sent");
    return;
  }
  // The same count of frames as advance(seconds) runs.
  const double interval = director().animationInterval();
  // The small term keeps a quotient such as 5.9999999 from being rounded down to 5. A time shorter
  // than one frame, or zero, still gives one move.
  const int moves = std::max(1, static_cast<int>(std::floor(seconds / interval + 1e-6)));
  double length = 0;
  for (size_t i = 1; i < path.size(); ++i) length += path[i - 1].distance(path[i]);

  down(path.front(), finger);
  // With 4 moves over a length of 100 these go to 25, 50 and 75. The last move is sent separately
  // with the exact end point, free of rounding.
  for (int i = 1; i < moves; ++i) move(pointAlong(path, length * i / moves), finger);
  move(path.back(), finger);
  up(path.back(), finger);
}

void GameDriver::cancel() {
  std::vector<int> ids;
  std::vector<Point> points;
  // Ids and points are filled in step, since the engine pairs them by index; all fingers go in a
  // single call.
  for (const auto& [id, at] : fingers_) {
    ids.push_back(id);
    points.push_back(director().convertToView(at));
  }
  fingers_.clear();
  // With no finger down nothing is cancelled, but the frame still runs as after any other input.
  if (!ids.empty()) touchesCancel(ids, points);
  frames(1);
}

// Keys and lifecycle -----------------------------------------------------------------------

void GameDriver::back() {
  backKey();
  frames(1);
}

void GameDriver::background() {
  enterBackground();
  frames(1);
}

void GameDriver::foreground() {
  enterForeground();
  frames(1);
}

// Finding nodes ----------------------------------------------------------------------------

Scene* GameDriver::scene() const { return director().runningScene(); }

// Goes through the tree with its own stack instead of recursion. The stack holds bare pointers, so
// visit must not remove nodes.
void GameDriver::walk(const std::function<bool(Node*)>& visit) const {
  Scene* root = scene();
  if (!root) return;
  // Children are pushed last first, so they come off the stack in draw order.
  std::vector<Node*> stack{root};
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    if (visit(node)) return;
    const auto& children = node->children();
    // For children A and B, B is pushed first and A is popped first, and everything below A is
    // visited before B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
}

Node* GameDriver::findByTag(int tag) const {
  Node* found = nullptr;
  walk([&](Node* node) {
    if (node->tag() == tag) found = node;
    return found != nullptr;
  });
  return found;
}

Node* GameDriver::findByPicture(const std::string& name) const {
  auto shows = [&name](const Node* node) {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    // A sprite without a texture does not count as showing the picture, even if it carries the
    // file name.
    return sprite && sprite->texture() && sprite->fileName() == name;
  };
  Node* found = nullptr;
  walk([&](Node* node) {
    const auto* item = dynamic_cast<const MenuItemSprite*>(node);
    // A menu item with no normal image is simply no match, as the cast of a null pointer gives
    // null.
    if (shows(node) || (item && shows(item->normalImage()))) found = node;
    return found != nullptr;
  });
  return found;
}

Label* GameDriver::findLabel(const std::string& text) const {
  Label* found = nullptr;
  walk([&](Node* node) {
    auto* label = dynamic_cast<Label*>(node);
    if (label && label->string() == text) found = label;
    return found != nullptr;
  });
  return found;
}

Point GameDriver::centreOf(const Node& node) {
  // The content rectangle starts at (0, 0) in the node's own space and is carried into the world.
  // Unscaled and unrotated, a 100 x 50 node with its corner at (200, 300) gives (250, 325).
  // Rotation widens the box but leaves its centre in place.
  const Rect box = node.nodeToWorldTransform().apply(Rect(Point{0, 0}, node.contentSize()));
  return {box.midX(), box.midY()};
}

// Records ----------------------------------------------------------------------------------

AudioRecorder& GameDriver::audio() const { return director().audio().recorder(); }

float GameDriver::musicVolume() const { return director().audio().backgroundMusicVolume(); }

float GameDriver::effectsVolume() const { return director().audio().effectsVolume(); }

HostBridge* GameDriver::bridge() const {
  auto* host = dynamic_cast<HostBridge*>(&director().javaBridge());
  if (!host) ADD_FAILURE() << "the Java bridge is not the host bridge: no calls are recorded";
  return host;
}

std::vector<JavaCall> GameDriver::bridgeCalls() const {
  HostBridge* host = bridge();
  // Without a host bridge the failure is already recorded, so an empty list lets the test carry
  // on.
  return host ? host->calls() : std::vector<JavaCall>{};
}

int GameDriver::bridgeCallsTo(std::string_view method) const {
  const std::vector<JavaCall> calls = bridgeCalls();
  return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                        [method](const JavaCall& c) { return c.method == method; }));
}

std::vector<std::string> GameDriver::httpRequests() const {
  std::lock_guard lock(records_->mutex);
  // The copy is made before the lock is released, so the caller can read it while more requests
  // are being sent.
  return records_->httpUrls;
}

bool GameDriver::finishHttp(double seconds) {
  // Blocks in real time, while the virtual clock moves only by the frame below. That frame runs
  // after a timeout too, so responses that did arrive are delivered.
  const bool finished = director().http().waitUntilFinished(seconds);
  frames(1);
  return finished;
}

Settings& GameDriver::settings() const { return director().settings(); }

std::vector<SettingsEvent> GameDriver::settingsWrites() const {
  std::lock_guard lock(records_->mutex);
  return records_->settingsEvents;
}

}  // namespace engine::test
