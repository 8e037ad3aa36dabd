/*
 * Writes game events to a file as lines of JSON. They reach write() from two sides: observers that
 * attach() hangs on the director's services, and afterFrame(), which compares the scene tree with
 * what the last frame held. mutex_ guards the file, the dirty flag and the first error, because
 * events may come from other threads, while the watch state stays on the main thread. The
 * observers capture this, so they must be gone before the writer is; close() removes them first,
 * and the destructor calls close(). A failed write is remembered and reported by close().
 */
#include "trace.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/node/layer.h"
#include "engine/node/particle_system.h"
#include "engine/node/scene.h"
#include "engine/services/audio.h"
#include "engine/services/http_client.h"
#include "engine/services/java_bridge.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"
#include "scene_dump.h"

using nlohmann::json;

namespace {

// The scene's layer names the screen; a scene without one is named by its first child.
std::string sceneName(const engine::Scene& scene) {
  // Looks at direct children only and takes the first layer in their order.
  for (const auto& child : scene.children())
    if (dynamic_cast<const engine::Layer*>(child.get())) return child->className();
  if (!scene.children().empty()) return scene.children().front()->className();
  return scene.className();
}

std::string parentName(const engine::Node& node) {
  return node.parent() ? node.parent()->className() : std::string();
}

json audioFields(const engine::AudioCall& call) {
  json f;
  f["op"] = engine::audioOpName(call.what);
  // Fields that do not apply to the call are left out rather than written empty, and so is an id
  // of 0.
  if (!call.file.empty()) f["file"] = call.file;
  switch (call.what) {
    case engine::AudioOp::PlayMusic:
    case engine::AudioOp::PlayEffect:
      f["loop"] = call.loop;
      break;
    case engine::AudioOp::SetMusicVolume:
    case engine::AudioOp::SetEffectsVolume:
      f["requested"] = roundForJson(call.requested);
      break;
    default:
      break;
  }
  if (call.id != 0) f["id"] = call.id;
  f["musicVolume"] = roundForJson(call.musicVolume);
  f["effectsVolume"] = roundForJson(call.effectsVolume);
  return f;
}

}  // namespace

std::unique_ptr<TraceWriter> TraceWriter::open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write the trace file \"" + path + "\"";
    return nullptr;
  }
  // Plain new, because the constructor is private and std::make_unique could not reach it.
  return std::unique_ptr<TraceWriter>(new TraceWriter(file, path));
}

// Remembers the constructing thread as the frame thread; now() decides by it.
TraceWriter::TraceWriter(std::FILE* file, std::string path)
    : file_(file), path_(std::move(path)), mainThread_(std::this_thread::get_id()) {}

TraceWriter::~TraceWriter() {
  std::string ignored;
  // After an earlier close() this finds no file and changes nothing. A caller that wants to hear
  // of an error must call close() itself.
  close(ignored);
}

void TraceWriter::noteFailure() {
  // Keeps the first error only. EIO stands in when the failed call left errno at 0, because 0 in
  // writeError_ means that all went well.
  if (writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
}

bool TraceWriter::close(std::string& error) {
  // Done before taking the lock: mutex_ is not recursive, and an event reported meanwhile needs it
  // in write().
  detach();
  std::lock_guard lock(mutex_);
  if (file_) {
    // Cleared so that noteFailure() cannot pick up a stale value from an earlier call.
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) noteFailure();
    errno = 0;
    if (std::fclose(file_) != 0) noteFailure();
    // Marks the trace closed, so write() drops later events and a second close() skips to the
    // result, which stays the same.
    file_ = nullptr;
  }
  if (writeError_ == 0) return true;
  error = "cannot write the trace file \"" + path_ + "\": " + std::strerror(writeError_) +
          "; the trace is incomplete";
  return false;
}

// The director is asked only on the main thread; others get the copy afterFrame() stored. Relaxed
// order is enough because no other data depends on that number.
double TraceWriter::now() const {
  if (std::this_thread::get_id() == mainThread_) return engine::Director::instance().time();
  return frameTime_.load(std::memory_order_relaxed);
}

void TraceWriter::write(const char* event, const json& fields) {
  // Built by hand so "t" and "event" lead every line. Invalid UTF-8 in a log line or a
  // file name is replaced rather than thrown on.
  const std::string body = fields.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string text = "{\"t\":" + json(roundForJson(now())).dump() + ",\"event\":" + json(event).dump();
  // An empty object dumps as the two bytes "{}", so the line is just closed. Otherwise the opening
  // brace gives way to a comma: {"a":1} becomes ,"a":1} and its own brace ends the line.
  text += body.size() > 2 ? "," + body.substr(1) : std::string("}");
  text += '\n';
  std::lock_guard lock(mutex_);
  if (!file_) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) noteFailure();
  // The line may still sit in the C library's buffer; afterFrame() or close() flushes it.
  dirty_ = true;
}

void TraceWriter::recordMessageBox(const std::string& title, const std::string& text) {
  write("message_box", {{"title", title}, {"text", text}});
}

void TraceWriter::attach() {
  engine::Director& director = engine::Director::instance();

  director.audio().recorder().setObserver(
      [this](const engine::AudioCall& call) { write("audio", audioFields(call)); });

  // Only a HostBridge takes an observer; with another kind of bridge the trace has no java lines.
  if (auto* host = dynamic_cast<engine::HostBridge*>(&director.javaBridge())) {
    host->setObserver([this](const engine::JavaCall& call) {
      write("java", {{"class", call.className},
                     {"method", call.method},
                     {"signature", call.signature},
                     {"args", call.args}});
    });
  }

  engine::HttpObserver http;
  http.requestSent = [this](const std::string& url) { write("http_request", {{"url", url}}); };
  http.responseDelivered = [this](const engine::HttpResponse& response) {
    json f{{"url", response.url}, {"status", response.statusCode}};
    if (!response.errorText.empty()) f["error"] = response.errorText;
    write("http_response", std::move(f));
  };
  director.http().setObserver(std::move(http));

  director.settings().setObserver([this](const engine::SettingsEvent& e) {
    if (e.kind == engine::SettingsEventKind::Flush)
      write("flush", json::object());
    else
      write("setting", {{"key", e.key}, {"value", e.value}});
  });

  logSink_.emplace([this](std::string_view line) {
    write("log", {{"line", std::string(line)}});
    // The precision gives the length, because a string_view need not end in a null byte.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
}

// Clears the observers whether or not attach() ever ran, so close() can call it on a writer that
// was never attached.
void TraceWriter::detach() {
  logSink_.reset();
  engine::Director& director = engine::Director::instance();
  director.audio().recorder().setObserver({});
  if (auto* host = dynamic_cast<engine::HostBridge*>(&director.javaBridge())) host->setObserver({});
  director.http().setObserver({});
  director.settings().setObserver({});
}

void TraceWriter::afterFrame() {
  // Stored first, so events from other threads carry the time of the frame just finished.
  frameTime_.store(engine::Director::instance().time(), std::memory_order_relaxed);
  // Both watches call write(), which locks mutex_, so they must run before the lock below is
  // taken.
  watchScene();
  watchNodes();
  std::lock_guard lock(mutex_);
  if (dirty_ && file_) {
    errno = 0;
    if (std::fflush(file_) != 0) noteFailure();
  }
  dirty_ = false;
}

void TraceWriter::watchScene() {
  engine::Director& director = engine::Director::instance();
  const engine::Scene* scene = director.runningScene();
  if (scene == lastScene_) return;
  // Stored even when null, so the next scene is reported as a change.
  lastScene_ = scene;
  if (!scene) return;
  write("scene", {{"class", sceneName(*scene)}, {"fade", director.isInTransition()}});
}

void TraceWriter::watchNodes() {
  engine::Director& director = engine::Director::instance();
  // This frame's state is gathered beside the last one's and then swapped in. Nodes that left the
  // tree drop out of the maps that way, without their old pointers being followed.
  particlesNow_.clear();
  skeletonsNow_.clear();
  // During a fade the outgoing scene is walked too; otherwise effects that start in it would be
  // missed.
  if (const engine::Scene* out = director.fadingOutScene()) visit(*out);
  if (const engine::Scene* in = director.runningScene()) visit(*in);
  particles_.swap(particlesNow_);
  skeletons_.swap(skeletonsNow_);
}

// Searches the classes met so far by their type_info address and casts only for a new one. An
// address met for the first time merely adds another entry.
TraceWriter::Watched TraceWriter::watchedKind(const engine::Node& node) {
  const std::type_info* type = &typeid(node);
  for (const auto& [known, kind] : kinds_)
    if (known == type) return kind;
  Watched kind = Watched::Other;
  if (dynamic_cast<const engine::ParticleSystem*>(&node))
    kind = Watched::Particles;
  else if (dynamic_cast<const engine::SkeletonAnimation*>(&node))
    kind = Watched::Skeleton;
  kinds_.emplace_back(type, kind);
  return kind;
}

void TraceWriter::visit(const engine::Node& node) {
  const Watched kind = watchedKind(node);
  if (kind == Watched::Particles) {
    const auto* system = static_cast<const engine::ParticleSystem*>(&node);
    const bool active = system->isActive();
    const auto seen = particles_.find(system);
    const bool wasActive = seen != particles_.end() && seen->second;
    // Only the step from stopped or unseen to active counts: inactive, active, active gives one
    // event, and a later stop and start gives another.
    if (active && !wasActive) {
      // The system's own origin in world coordinates.
      const engine::Point at = system->convertToWorldSpace({0, 0});
      write("particles", {{"texture", system->textureFileName()},
                          {"position", {roundForJson(at.x), roundForJson(at.y)}},
                          {"parent", parentName(*system)}});
    }
    // Stored for inactive systems too; the next start is recognised by it.
    particlesNow_[system] = active;
  } else if (kind == Watched::Skeleton) {
    const auto* skeleton = static_cast<const engine::SkeletonAnimation*>(&node);
    const auto seen = skeletons_.find(skeleton);
    // One slot per track. An idle track keeps an empty name and time 0, so a named animation
    // starting there later differs from it.
    Tracks tracks(engine::SkeletonAnimation::kMaxTracks);
    for (int i = 0; i < engine::SkeletonAnimation::kMaxTracks; ++i) {
      const engine::SkeletonAnimation::TrackEntry* entry = skeleton->current(i);
      if (!entry) continue;
      tracks[i] = {entry->animation, entry->time};
      const TrackSeen* before = seen != skeletons_.end() ? &seen->second[i] : nullptr;
      // With the same name, a time going from 0.5 to 0.6 is the animation playing on; from 0.5 to
      // 0.1 is a restart and is reported.
      const bool started = !before || before->animation != entry->animation ||
                           entry->time < before->time;
      if (started) {
        write("animation", {{"track", i},
                            {"animation", entry->animation},
                            {"loop", entry->loop},
                            {"parent", parentName(*skeleton)}});
      }
    }
    skeletonsNow_[skeleton] = std::move(tracks);
  }
  for (const auto& child : node.children()) visit(*child);
}
