/*
 * Keeps typed settings in a map in memory and stores them as one JSON object on disk. Setters
 * change only the map and then tell the observer; nothing reaches the disk until flush(), which
 * writes a temporary file and renames it over the old one. load() and loadText() replace the whole
 * map. mutex_ guards the map, folder and callbacks and is released before file work or a callback
 * starts. flushMutex_ lets one flush run at a time and is taken before mutex_, an order to keep.
 */
#include "engine/services/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Shortest text that reads back as the same float, for the observer's event; 32 characters are
// enough for it.
std::string floatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string joinPath(const std::string& folder, const char* name) {
  // An empty path stands for "no folder set"; load() and flush() test for it.
  if (folder.empty()) return {};
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Reads a whole file; distinguishes "not there" (a first launch) and "not a file" (nothing
// to keep) from a real failure.
enum class ReadResult { Ok, Missing, NotRegular, Failed };

ReadResult readFile(const std::string& path, std::string& out, std::string& error) {
  // Non-blocking, or a FIFO in the file's place would hold the launch in open() until some
  // writer came; it has no effect on a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = std::strerror(errno);
    return ReadResult::Failed;
  }
  struct stat info {};
  // Checks the opened descriptor, not the path, so the test and the reads concern the same file. A
  // directory can be opened read-only and is caught here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadResult::NotRegular;
  }
  out.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal came before any data was read; the read is simply repeated.
      if (errno == EINTR) continue;
      // The text is taken before close(), which may change errno.
      error = std::strerror(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

// Moves an unreadable store aside to the first free "<path>.unreadable-N", so that the next
// flush does not overwrite what may still be rescued. Returns that name, or empty with the
// reason in error.
std::string keepAside(const std::string& path, std::string& error) {
  constexpr int kMostBackups = 1000;
  for (int n = 1; n <= kMostBackups; ++n) {
    const std::string backup = path + ".unreadable-" + std::to_string(n);
    struct stat info {};
    // lstat() also sees a dangling symbolic link as a taken name. The test is needed because
    // rename() would silently replace an existing file.
    if (::lstat(backup.c_str(), &info) == 0) continue;
    // Only "no such file" proves a name free; any other error ends the search.
    if (errno != ENOENT) break;
    if (::rename(path.c_str(), backup.c_str()) == 0) return backup;
    error = std::strerror(errno);
    return {};
  }
  error = "no free backup name";
  return {};
}

// The file name part of path, for log lines.
std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns 0 or the errno of the failed write.
int writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // write() may take fewer bytes than asked, so the loop goes on with the rest.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// Without syncing the folder a power cut after rename() may still show the old entry.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the new file is already in place, so a failure here is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Settings::Settings() = default;
Settings::~Settings() = default;

void Settings::setFolder(const std::string& folder) {
  std::lock_guard lock(mutex_);
  folder_ = folder;
}

std::string Settings::folder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

std::string Settings::filePath() const {
  std::lock_guard lock(mutex_);
  return filePathLocked();
}

// For callers that already hold mutex_, as flush() does; filePath() would lock it a second time.
std::string Settings::filePathLocked() const { return joinPath(folder_, kFileName); }

// Returns false only when the text as a whole is not a JSON object, and out is then empty. A
// single unusable entry is logged and skipped, and the rest is kept.
bool Settings::parseStore(std::string_view text, std::map<std::string, Value>& out,
                          std::string& problem) {
  out.clear();
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    problem = std::string("is corrupt (") + e.what() + ")";
    return false;
  }
  if (!root.is_object()) {
    problem = "does not hold a JSON object";
    return false;
  }
  for (const auto& [key, value] : root.items()) {
    if (value.is_boolean()) {
      out[key] = Value(std::in_place_type<bool>, value.get<bool>());
    } else if (value.is_number_integer()) {
      // The library holds non-negative integers as unsigned, so each form is compared in its own
      // type; a huge unsigned value read as signed could turn negative and slip through.
      const bool inRange =
          value.is_number_unsigned()
              ? value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()}
              : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                    value.get<std::int64_t>() <= std::numeric_limits<int>::max();
      if (!inRange) {
        log("settings: value of \"%s\" is out of an int's range; ignored", key.c_str());
        continue;
      }
      out[key] = Value(std::in_place_type<int>, static_cast<int>(value.get<std::int64_t>()));
    } else if (value.is_number_float()) {
      const double wide = value.get<double>();
      // Written as a negated <= so that NaN, for which each comparison is false, would be refused
      // as well.
      if (!(std::fabs(wide) <= std::numeric_limits<float>::max())) {
        log("settings: value of \"%s\" is out of a float's range; ignored", key.c_str());
        continue;
      }
      out[key] = Value(std::in_place_type<float>, static_cast<float>(wide));
    } else if (value.is_string()) {
      out[key] = Value(std::in_place_type<std::string>, value.get<std::string>());
    } else {
      log("settings: value of \"%s\" is not an int, bool, float or string; ignored", key.c_str());
    }
  }
  return true;
}

// Reading and parsing run without mutex_, and the result is then swapped in whole. Values set
// earlier and not flushed are lost, whatever the outcome, and the observer is not told.
void Settings::load() {
  const std::string path = filePath();
  std::map<std::string, Value> loaded;
  // One bad byte throws the whole store away: the file is moved aside for a rescue, so
  // that the launch's flush does not overwrite it.
  auto startEmpty = [&path](const std::string& why) {
    std::string keepError;
    const std::string backup = keepAside(path, keepError);
    if (backup.empty())
      log("settings: %s %s and could not be kept aside (%s); starting empty", path.c_str(),
          why.c_str(), keepError.c_str());
    else
      log("settings: %s %s; kept as %s, starting empty", path.c_str(), why.c_str(),
          baseName(backup).c_str());
  };
  std::string text;
  std::string problem;
  if (path.empty()) {
    log("settings: no folder set; starting empty");
  } else {
    switch (readFile(path, text, problem)) {
      case ReadResult::Missing:
        // Normal on a first launch, so nothing is logged.
        break;
      case ReadResult::NotRegular:
        // There is no store to rescue, so whatever has this name is left where it is.
        log("settings: cannot read %s (not a regular file); starting empty", path.c_str());
        break;
      case ReadResult::Failed:
        startEmpty("cannot be read (" + problem + ")");
        break;
      case ReadResult::Ok:
        if (!parseStore(text, loaded, problem)) startEmpty(problem);
        break;
    }
  }
  std::lock_guard lock(mutex_);
  values_ = std::move(loaded);
}

// The old values are replaced even on failure, by an empty map, and problem then says why. Skipped
// entries alone do not make it return false.
bool Settings::loadText(std::string_view text, std::string& problem) {
  std::map<std::string, Value> loaded;
  const bool ok = parseStore(text, loaded, problem);
  std::lock_guard lock(mutex_);
  values_ = std::move(loaded);
  return ok;
}

bool Settings::flush() {
  // Held through the rename, since all flushes of one path share one temporary name and two
  // writers would mix their output.
  std::unique_lock flushLock(flushMutex_);
  std::string folder;
  std::string path;
  std::string text;
  std::function<void(FlushStage)> hook;
  {
    // Takes a consistent snapshot, then lets go. A setter may run during the slow disk work; its
    // change waits for the next flush.
    std::lock_guard lock(mutex_);
    folder = folder_;
    path = filePathLocked();
    hook = flushHook_;
    Json root = Json::object();
    for (const auto& [key, value] : values_) {
      Json& slot = root[key];
      // Each alternative becomes its own JSON type. A float of 2 is written as 2.0, so it comes
      // back as a float, not an int.
      std::visit([&slot](const auto& v) { slot = v; }, value);
    }
    // Replacing bad UTF-8 keeps one odd string from making the whole store unwritable.
    text = root.dump(2, ' ', false, Json::error_handler_t::replace);
    text += '\n';
  }
  if (path.empty()) {
    log("settings: flush without a folder; nothing written");
    return false;
  }

  // In the same folder, thus on the same file system, where rename() can replace the old file in
  // one step.
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("settings: cannot create %s (%s); nothing written", temp.c_str(), std::strerror(errno));
    return false;
  }
  // Writing in two halves gives the hook a moment at which the temporary file is incomplete.
  const size_t half = text.size() / 2;
  int error = writeAll(fd, text.data(), half);
  if (error == 0 && hook) hook(FlushStage::TempPartlyWritten);
  if (error == 0) error = writeAll(fd, text.data() + half, text.size() - half);
  // The data must be on disk before the rename, or a power cut could leave the new name pointing
  // at an empty or short file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Some write errors appear only at close(), so its result counts, but an earlier error is the
  // one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    log("settings: cannot write %s (%s); old file kept", temp.c_str(), std::strerror(error));
    ::unlink(temp.c_str());
    return false;
  }
  // Hooks run with flushMutex_ held, so a hook must not call flush().
  if (hook) hook(FlushStage::TempWritten);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    log("settings: cannot replace %s (%s); old file kept", path.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(folder);
  flushLock.unlock();  // the observer may flush too
  // Sent only after the file is replaced; the failure paths above return without an event.
  notify({SettingsEventKind::Flush, {}, {}});
  return true;
}

// Empties the memory only. The file keeps its values until the next flush, and no event is sent.
void Settings::clear() {
  std::lock_guard lock(mutex_);
  values_.clear();
}

int Settings::getInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  // A stored float is cut toward 0, so 2.9 reads as 2. The upper bound is 2^31 because the largest
  // int has no exact float.
  if (const float* f = std::get_if<float>(&it->second)) {
    // Outside int's range the cast is undefined; the default is the safe reading.
    if (std::isfinite(*f) && *f > -2147483648.0f && *f < 2147483648.0f) return static_cast<int>(*f);
  }
  return defaultValue;
}

// There is no conversion: an int 1 or a string "true" gives the default.
bool Settings::getBool(const std::string& key, bool defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const bool* b = std::get_if<bool>(&it->second)) return *b;
  return defaultValue;
}

float Settings::getFloat(const std::string& key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  // A whole number typed into the file as 2 loads as an int, so it must be readable here. Beyond
  // 2^24 the result may be rounded.
  if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return defaultValue;
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

// The value is stored before the event goes out, so an observer that reads the key finds the new
// value. The other setters keep this order.
void Settings::setInt(const std::string& key, int value) {
  store(key, Value(std::in_place_type<int>, value));
  notify({SettingsEventKind::Set, key, std::to_string(value)});
}

void Settings::setBool(const std::string& key, bool value) {
  store(key, Value(std::in_place_type<bool>, value));
  notify({SettingsEventKind::Set, key, value ? "true" : "false"});
}

void Settings::setFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    // JSON has no NaN or infinity; storing one would make the next flush write null.
    log("settings: \"%s\" set to a non-finite float; stored as 0", key.c_str());
    value = 0.0f;
  }
  store(key, Value(std::in_place_type<float>, value));
  // Reports the value actually stored, 0 in place of a non-finite one.
  notify({SettingsEventKind::Set, key, floatText(value)});
}

void Settings::setString(const std::string& key, const std::string& value) {
  store(key, Value(std::in_place_type<std::string>, value));
  notify({SettingsEventKind::Set, key, value});
}

void Settings::store(const std::string& key, Value value) {
  std::lock_guard lock(mutex_);
  // Replaces the type along with the value: an int set over a string leaves an int.
  values_[key] = std::move(value);
}

// Copies the observer under the lock and calls it after release, so it may use getters, setters or
// setObserver() without blocking on mutex_.
void Settings::notify(const SettingsEvent& event) const {
  std::function<void(const SettingsEvent&)> observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
  }
  if (observer) observer(event);
}

// A notify() that has already made its copy can still call the previous observer after this
// returns, so what that observer captured must live long enough.
void Settings::setObserver(std::function<void(const SettingsEvent&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

// flush() copies the hook at its start, so a flush already past that point keeps the old one.
void Settings::setFlushStageHookForTest(std::function<void(FlushStage)> hook) {
  std::lock_guard lock(mutex_);
  flushHook_ = std::move(hook);
}

}  // namespace engine
