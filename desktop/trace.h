#pragma once
// The runner's trace: one JSON object a line, each with the virtual time "t" in seconds
// and the kind of event in "event":
//   scene         {"class": the new scene's layer, "fade": true while a fade runs}
//   audio         {"op", "file", "loop", "id", "requested", "musicVolume", "effectsVolume"}
//                 (file, loop, id and requested only where the call has them)
//   java          {"class", "method", "signature", "args"}
//   http_request  {"url"}          http_response {"url", "status", "error"}
//   setting       {"key", "value"} flush {}
//   message_box   {"title", "text"}
//   particles     {"texture", "position", "parent"}: a particle system started
//   animation     {"track", "animation", "loop", "parent"}: a skeleton animation started
//   log           {"line"}
// Particle systems and skeletons have no start hook: afterFrame() walks the scene tree and
// reports systems that are new and active, or went from stopped to active, and track
// entries whose animation name changed or whose time went back (a restart).

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/node/skeleton.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

class TraceWriter {
 public:
  /// Opens path for writing, replacing any file there; null with a message in error when
  /// it cannot. Call on the main thread, which it takes as the frame thread.
  static std::unique_ptr<TraceWriter> open(const std::string& path, std::string& error);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  /// Observes the director's audio recorder, Java bridge, HTTP client and settings store,
  /// and takes the log lines (still echoed to standard error) while attached. The message
  /// box handler is the caller's: it should call recordMessageBox().
  void attach();
  /// Removes the observers and the log sink again.
  void detach();

  /// Writes one event line with "t" and "event" added to fields (an object). Any thread:
  /// off the main thread "t" is the time of the last frame.
  void write(const char* event, const nlohmann::json& fields);
  /// Writes a message_box event. Any thread.
  void recordMessageBox(const std::string& title, const std::string& text);
  /// Run after every frame and once after the launch: reports a scene switch and the
  /// particle systems and animations started, then flushes the file.
  void afterFrame();
  /// Detaches, flushes and closes the file. False, with a message naming the file and the
  /// system's reason in error, when any write, flush or the close failed (a full disk): the
  /// trace is then incomplete. Later writes are dropped. Main thread.
  bool close(std::string& error);

 private:
  TraceWriter(std::FILE* file, std::string path);
  // Notes the first failed write of the file. Holds mutex_.
  void noteFailure();

  double now() const;
  void watchScene();
  void watchNodes();
  void visit(const engine::Node& node);
  // What a node is to the watch, found once per class: dynamic_cast on every node of every
  // frame cost more than the rest of a headless frame.
  enum class Watched { Other, Particles, Skeleton };
  Watched watchedKind(const engine::Node& node);

  struct TrackSeen {
    std::string animation;
    float time = 0;
  };
  using Tracks = std::vector<TrackSeen>;

  std::FILE* file_;  // null once closed
  std::string path_;
  std::mutex mutex_;
  bool dirty_ = false;
  int writeError_ = 0;  // errno of the first failed write, flush or close; 0: none
  std::thread::id mainThread_;
  std::atomic<double> frameTime_{0};
  std::optional<engine::LogSinkScope> logSink_;

  // Main thread only. Pointers are compared, never followed, once their node may be gone.
  const void* lastScene_ = nullptr;
  std::unordered_map<const engine::ParticleSystem*, bool> particles_, particlesNow_;
  std::unordered_map<const engine::SkeletonAnimation*, Tracks> skeletons_, skeletonsNow_;
  std::vector<std::pair<const std::type_info*, Watched>> kinds_;
};
