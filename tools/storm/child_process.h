#pragma once
// Runs another program (the storm itself, replaying a list) and collects what it printed,
// how it ended, and whether it had to be stopped.

#include <string>
#include <vector>

namespace storm {

struct ChildResult {
  /// The exit status when it exited, else -1.
  int exitCode = -1;
  /// The signal that ended it, else 0.
  int signal = 0;
  /// True when it was killed for running longer than allowed.
  bool timedOut = false;
  /// Its standard output and error, interleaved as written (the last kKeptBytes of them).
  std::string output;
  static constexpr size_t kKeptBytes = 1 << 20;
};

/// Runs argv (argv[0] a path), waits at most timeoutSeconds (then kills it); with echo, what
/// it prints is also written to this process's standard error as it comes.
ChildResult runChild(const std::vector<std::string>& argv, double timeoutSeconds, bool echo = false);

/// Starts argv with its output thrown away, and returns its process id (or -1).
int startChildQuietly(const std::vector<std::string>& argv);

/// Starts argv with its standard output thrown away and its standard error into a pipe
/// whose reading end goes to errorFd (the caller closes it); returns its process id (or -1).
int startChildReadingErrors(const std::vector<std::string>& argv, int& errorFd);

/// Reads fd until a line holding text has come or seconds have passed; true when it came.
bool waitForLine(int fd, const std::string& text, double seconds);

}  // namespace storm
