#pragma once
// The key-value settings store, persisted by flush().
//
// Values live in memory until flush() writes them, as JSON, to "UserDefault.json" in the
// folder given by setFolder(). Every member is safe to call from any thread: the app's Java
// part writes the store from its own thread.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// What a settings event reports.
enum class SettingsEventKind {
  Set,    ///< a value was stored (key and value given)
  Flush,  ///< the store was written to its file (key and value empty)
};

/// One change seen by the settings observer.
struct SettingsEvent {
  SettingsEventKind kind = SettingsEventKind::Set;
  std::string key;
  /// The stored value as text: "12", "true", "0.5", or the string itself.
  std::string value;
};

/// Steps of a flush at which a test may interrupt it (see setFlushStageHookForTest).
enum class FlushStage {
  TempPartlyWritten,  ///< half of the new content is in the temporary file
  TempWritten,        ///< the temporary file is complete and synced, not yet renamed
};

class Settings {
 public:
  /// The file name the store uses inside its folder.
  static constexpr const char* kFileName = "UserDefault.json";

  Settings();
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  /// Sets the folder the file lives in (the writable folder); takes effect at the next
  /// load() or flush(). Does not read anything.
  void setFolder(const std::string& folder);
  /// The folder given by setFolder() (empty until then).
  std::string folder() const;
  /// Full path of the store's file, or empty while no folder is set.
  std::string filePath() const;

  /// Replaces the values in memory with those of the file. A missing file reads as empty;
  /// a corrupt or unreadable one is moved aside to the first free
  /// "UserDefault.json.unreadable-N" (so the next flush cannot overwrite it), logged, and
  /// reads as empty. Something that is not a regular file (a folder, a FIFO) is logged and
  /// reads as empty, without waiting on it.
  void load();
  /// Replaces the values in memory with those of a store's text, read as load() reads the
  /// file (values of other types are logged and skipped). False, with nothing kept and the
  /// reason in problem ("is corrupt (...)"), when text is not a JSON object. Touches no file.
  bool loadText(std::string_view text, std::string& problem);
  /// Writes all values to the file through a temporary file renamed over the old one, so
  /// the file is always either the old or the new content. Returns false (and logs) when
  /// the file could not be written; the values in memory are kept.
  bool flush();
  /// Drops every value in memory (the file changes at the next flush()).
  void clear();

  /// Getters: a missing key, or a key holding a value of another type, reads as the
  /// default (0, false, 0.0, empty unless given). Ints and floats read each other.
  int getInt(const std::string& key, int defaultValue = 0) const;
  bool getBool(const std::string& key, bool defaultValue = false) const;
  float getFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string getString(const std::string& key, const std::string& defaultValue = {}) const;

  /// Setters: store the value in memory under key, replacing any value of any type.
  void setInt(const std::string& key, int value);
  void setBool(const std::string& key, bool value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);

  /// Called after each set and each successful flush, on the thread that made the call and
  /// outside the store's lock (it may read the store). Empty to remove.
  void setObserver(std::function<void(const SettingsEvent&)> observer);

  /// Tests only: called at each FlushStage of every flush, on the flushing thread, to
  /// simulate a crash or failure there. Empty to remove.
  void setFlushStageHookForTest(std::function<void(FlushStage)> hook);

 private:
  using Value = std::variant<int, bool, float, std::string>;

  static bool parseStore(std::string_view text, std::map<std::string, Value>& out,
                         std::string& problem);
  void store(const std::string& key, Value value);
  void notify(const SettingsEvent& event) const;
  std::string filePathLocked() const;

  mutable std::mutex mutex_;  // guards every member below except flushMutex_
  std::mutex flushMutex_;     // one flush at a time, so an older snapshot never wins
  std::string folder_;
  std::map<std::string, Value> values_;
  std::function<void(const SettingsEvent&)> observer_;
  std::function<void(FlushStage)> flushHook_;
};

}  // namespace engine
