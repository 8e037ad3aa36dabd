#pragma once
// Plays the engine (a test's scene, or the whole game) headless, the way a child and the
// device would: touches at design points, time by the virtual clock, back key and
// lifecycle; and reads back what the game did (audio, Java calls, HTTP, settings, log).
//
// Making a driver puts the process back to its start state:
//   - Director::reset(); design resolution and frame size 1024 x 768 (a view pixel is a
//     design point, y flipped); random source seeded with kRandomSeed; virtual clock at 0;
//   - a new temporary writable folder (removed when the driver dies) for the file system,
//     the device and the settings store, which is loaded from it (so it starts empty);
//   - null audio and the host Java bridge (the director's defaults), SDL2_ttf fonts so
//     labels have their real sizes, the HTTP client on libcurl. Nothing points the game at
//     any host: a test that wants HTTP starts support/http_test_server.h on 127.0.0.1;
//   - no assets folder (see addAssetsFolder) and no pictures (see picture);
//   - every function given to addGlobalReset() is called, last of all.
// A log capture is installed for the driver's life. Dying, the driver resets the director
// again, so nothing of its test outlives it. One driver at a time; main thread only.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/node/node.h"
#include "engine/node/scene.h"
#include "engine/services/audio.h"
#include "engine/services/java_bridge.h"
#include "engine/services/settings.h"
#include "support/temp_dir.h"

namespace engine {
class Application;
class Label;
}  // namespace engine

namespace engine::test {

class GameDriver {
 public:
  /// The seed of the random source: the C library's own start seed, as in a new process.
  static constexpr unsigned kRandomSeed = 1;
  /// The finger that touch calls use unless told otherwise; any other id is a second finger.
  static constexpr int kFinger = 0;

  /// Registers a function that puts game globals back to their start values; every driver
  /// made afterwards calls it. The game's test support registers its reset (for instance
  /// `static const bool registered = (GameDriver::addGlobalReset(resetGameGlobals), true);`)
  /// in a file the test binary itself compiles: an object file of a static library that
  /// nothing references is left out by the linker, and its registration with it.
  static void addGlobalReset(std::function<void()> reset);

  /// Resets the engine and the game to their start state (see the top of this file).
  GameDriver();
  /// Resets the director, then lets go of the application and removes the writable folder.
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Set-up -------------------------------------------------------------------------------

  /// Searches folder for assets after the folders added before.
  void addAssetsFolder(const std::string& folder);
  /// Declares an in-memory picture name of width x height pixels in the texture cache.
  void picture(const std::string& name, float width, float height);
  /// Adds an in-memory text file (a property list, a skeleton...) that wins over disk files.
  void file(const std::string& name, std::string_view text);
  /// Adds an in-memory file of bytes, as above.
  void file(const std::string& name, std::vector<std::uint8_t> bytes);
  /// The writable folder (settings file, saved pictures), without a trailing '/'.
  const std::string& writableFolder() const { return folder_.path(); }

  // Boot ---------------------------------------------------------------------------------

  /// Runs scene as the first scene, then one frame.
  void boot(RefPtr<Scene> scene);
  /// Keeps app alive until the driver dies, runs it (registers and launches it), then one
  /// frame. Returns what its launch returned.
  bool bootApp(std::unique_ptr<Application> app);

  // Time ---------------------------------------------------------------------------------

  /// Runs the whole frames that fit into seconds (at least one when seconds > 0).
  void advance(double seconds);
  /// Runs n frames.
  void frames(int n);
  /// Virtual seconds since the driver started.
  double now() const;

  // Touches, at design points (y up) ------------------------------------------------------
  // Each call sends what the device would (view pixels, y down) and runs one frame, so the
  // event has been handled when it returns.

  /// finger goes down at (x, y).
  void down(float x, float y, int finger = kFinger) { down(Point{x, y}, finger); }
  void down(Point at, int finger = kFinger);
  /// finger, down already, moves to (x, y).
  void move(float x, float y, int finger = kFinger) { move(Point{x, y}, finger); }
  void move(Point at, int finger = kFinger);
  /// finger lifts at (x, y).
  void up(float x, float y, int finger = kFinger) { up(Point{x, y}, finger); }
  void up(Point at, int finger = kFinger);
  /// Down, a frame, up, a frame.
  void tap(float x, float y) { tap(Point{x, y}); }
  void tap(Point at);
  /// Taps the centre of node's bounding box in the world; a null node fails the test.
  void tap(const Node* node);
  /// Down at the first point (a frame), then one move per frame along the polyline, evenly
  /// by length, for the whole frames in seconds (at least one; the last lands on the last
  /// point), then up at the last point (a frame). An empty path is logged and sends nothing.
  void drag(const std::vector<Point>& path, double seconds, int finger = kFinger);
  /// The system takes away every finger that is down, at its last location; then a frame.
  void cancel();

  // Keys and lifecycle (each followed by a frame) -------------------------------------------

  /// The back key.
  void back();
  /// The app goes to the background.
  void background();
  /// The app comes back to the foreground.
  void foreground();

  // Finding nodes in the running scene --------------------------------------------------------
  // Depth first in draw order: a node, then its children in their draw order. Invisible
  // nodes are found too. Nothing is found while no scene runs. Pointers are the tree's.

  /// The running scene, or null.
  Scene* scene() const;
  /// The first node that is a T, or null.
  template <class T>
  T* find() const {
    T* found = nullptr;
    walk([&found](Node* node) { return (found = dynamic_cast<T*>(node)) != nullptr; });
    return found;
  }
  /// Every node that is a T.
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> found;
    walk([&found](Node* node) {
      if (T* t = dynamic_cast<T*>(node)) found.push_back(t);
      return false;
    });
    return found;
  }
  /// The first child of the running scene itself that is a T, or null.
  template <class T>
  T* runningLayer() const {
    if (Scene* s = scene()) {
      for (const RefPtr<Node>& child : s->children())
        if (T* t = dynamic_cast<T*>(child.get())) return t;
    }
    return nullptr;
  }
  /// The first node with tag, or null.
  Node* findByTag(int tag) const;
  /// The first sprite whose picture is name, or picture menu item whose normal picture is
  /// (the item comes before its own picture, so this finds what to tap), or null.
  Node* findByPicture(const std::string& name) const;
  /// The first label showing text, or null.
  Label* findLabel(const std::string& text) const;
  /// The centre of node's bounding box in world (design) points.
  static Point centreOf(const Node& node);

  // Records ------------------------------------------------------------------------------------

  /// The audio calls the game made (the current audio engine's recorder).
  AudioRecorder& audio() const;
  /// The music volume in force, 0..1.
  float musicVolume() const;
  /// The effects volume in force, 0..1.
  float effectsVolume() const;
  /// The host Java bridge (to read calls or register handlers); a replaced bridge fails the
  /// test and gives null.
  HostBridge* bridge() const;
  /// The Java calls made so far, oldest first.
  std::vector<JavaCall> bridgeCalls() const;
  /// How many Java calls named method were made.
  int bridgeCallsTo(std::string_view method) const;
  /// URLs of the HTTP requests sent so far, in order.
  std::vector<std::string> httpRequests() const;
  /// Waits up to seconds (real time) for every HTTP request sent to complete, then runs a
  /// frame to deliver the responses. True when all completed.
  bool finishHttp(double seconds = 5);
  /// The settings store.
  Settings& settings() const;
  /// Every settings write and flush seen so far, in order (from any thread).
  std::vector<SettingsEvent> settingsWrites() const;
  /// Lines logged during the driver's life.
  std::vector<std::string> logLines() const { return log_.lines(); }
  /// True when some logged line contains text.
  bool logContains(std::string_view text) const { return log_.contains(text); }

 private:
  using TouchEntry = void (*)(const std::vector<int>&, const std::vector<Point>&);
  struct Records;

  void send(TouchEntry entry, int finger, Point at);
  /// Visits the running scene's nodes until visit returns true.
  void walk(const std::function<bool(Node*)>& visit) const;

  LogCapture log_;  // first made, last gone: it hears the whole life of the driver
  TempDir folder_;
  std::shared_ptr<Records> records_;
  std::unique_ptr<Application> app_;
  std::map<int, Point> fingers_;  // down now, with their last design points
};

/// A test fixture that is a driver: `TEST_F(DriverTest, ...) { boot(scene); tap(x, y); }`.
class DriverTest : public ::testing::Test, public GameDriver {};

}  // namespace engine::test
