/*
 * Formats each message into one line and hands it to the installed sink, or to standard error when
 * there is none. One mutex guards the sink and stays held while it runs, so a sink must not call
 * log() or create or destroy a LogSinkScope. LogCapture is built on such a scope, with a sink that
 * appends to a store its reading methods share.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& currentSink() {
  static LogSink sink;
  return sink;
}

}  // namespace

void log(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args; the second pass for long lines needs its own copy.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string line;
  if (n < 0) {
    line = format;
  } else if (static_cast<size_t>(n) < sizeof small) {
    line.assign(small, static_cast<size_t>(n));
  } else {
    // vsnprintf also writes a terminating null: 600 characters need 601 bytes, and the extra one
    // is cut off afterwards.
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data(), line.size(), format, copy);
    line.resize(static_cast<size_t>(n));
  }
  va_end(copy);
  while (!line.empty() && line.back() == '\n') line.pop_back();

  std::lock_guard lock(sinkMutex());
  if (currentSink()) {
    currentSink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Scopes must end in reverse order of creation, since each puts back the sink it found.
LogSinkScope::LogSinkScope(LogSink sink) {
  std::lock_guard lock(sinkMutex());
  previous_ = std::exchange(currentSink(), std::move(sink));
}

LogSinkScope::~LogSinkScope() {
  std::lock_guard lock(sinkMutex());
  currentSink() = std::move(previous_);
}

struct LogCapture::Store {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

// The sink holds its own reference to the store. store_ must stay declared before scope_, because
// the lambda copies it.
LogCapture::LogCapture()
    : store_(std::make_shared<Store>()),
      scope_([store = store_](std::string_view line) {
        std::lock_guard lock(store->mutex);
        store->lines.emplace_back(line);
      }) {}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(store_->mutex);
  return store_->lines;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

int LogCapture::count(std::string_view text) const {
  std::lock_guard lock(store_->mutex);
  int n = 0;
  for (const auto& l : store_->lines)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard lock(store_->mutex);
  store_->lines.clear();
}

}  // namespace engine
