#pragma once
// The engine's log: printf-style lines, to standard error unless a sink takes them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Logs one line (no trailing newline needed). Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Receives every logged line; replaces the standard-error output while installed.
using LogSink = std::function<void(std::string_view line)>;

/// Installs a sink for the lifetime of the returned token; sinks nest (the newest one wins).
class LogSinkScope {
 public:
  explicit LogSinkScope(LogSink sink);
  ~LogSinkScope();
  LogSinkScope(const LogSinkScope&) = delete;
  LogSinkScope& operator=(const LogSinkScope&) = delete;

 private:
  LogSink previous_;
};

/// Collects the lines logged while it lives (tests read them).
class LogCapture {
 public:
  LogCapture();
  /// Lines logged so far, in order.
  std::vector<std::string> lines() const;
  /// True when some line contains text.
  bool contains(std::string_view text) const;
  /// How many lines contain text.
  int count(std::string_view text) const;
  void clear();

 private:
  struct Store;
  std::shared_ptr<Store> store_;
  LogSinkScope scope_;
};

}  // namespace engine
