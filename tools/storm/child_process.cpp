/*
 * Starts other programs with posix_spawn, their output going to a pipe or to /dev/null, and reads
 * pipes against a steady-clock deadline. runChild sees a child through from spawn to exit status.
 * The two start functions return once the child is spawned and do not wait for it to end;
 * waitForLine can then read the descriptor that startChildReadingErrors hands back.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

// POSIX leaves this declaration to the program. It stands outside the namespace, as inside it
// would name a different variable.
extern char** environ;

namespace storm {
namespace {

// The pointers lead into argv's own strings, so argv must stay alive and unchanged while they are
// used. The closing null marks the end of the list for the spawn call.
std::vector<char*> cArgs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

}  // namespace

ChildResult runChild(const std::vector<std::string>& argv, double timeoutSeconds, bool echo) {
  ChildResult result;
  int pipeFds[2];
  // O_CLOEXEC closes the original pipe ends in the child; the copies made by dup2 do not carry the
  // flag and stay open.
  if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.output = "storm: cannot start a child process";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  std::vector<char*> args = cArgs(argv);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, which is why strerror gets spawned and not errno.
  // args[0] is used as a path, without a search through PATH.
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  // The parent's write end must be closed next: while it is open, read would never report the end
  // of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    result.output = std::string("storm: cannot start ") + argv[0] + ": " + std::strerror(spawned);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  char buffer[8192];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The kill does not return early: the child is still collected by waitpid below, so a
    // timed-out result normally carries SIGKILL as its signal too.
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    // Waits in slices of at most a second, then goes back to the deadline check.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (echo) {
      ssize_t written = 0;
      // write may take fewer bytes than offered. If it fails, only the echo of this piece is given
      // up; the output is still kept.
      while (written < n) {
        const ssize_t w = ::write(STDERR_FILENO, buffer + written, static_cast<size_t>(n - written));
        if (w <= 0) break;
        written += w;
      }
    }
    result.output.append(buffer, static_cast<size_t>(n));
    // Cutting only at twice the limit saves moving the text on each read: it grows past 2 MiB,
    // drops to the last 1 MiB, and grows again. The cut after the loop brings it to the limit.
    if (result.output.size() > 2 * ChildResult::kKeptBytes)
      result.output.erase(0, result.output.size() - ChildResult::kKeptBytes);
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal leaves exitCode at -1, and one that exited leaves signal at 0.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (result.output.size() > ChildResult::kKeptBytes)
    result.output.erase(0, result.output.size() - ChildResult::kKeptBytes);
  return result;
}

int startChildQuietly(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args = cArgs(argv);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

int startChildReadingErrors(const std::vector<std::string>& argv, int& errorFd) {
  // Set first, so that each failing return leaves no stale descriptor with the caller.
  errorFd = -1;
  int pipeFds[2];
  if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  std::vector<char*> args = cArgs(argv);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return -1;
  }
  errorFd = pipeFds[0];
  return pid;
}

// Returns as soon as text itself has arrived, which may be before its line is complete. What was
// read along with it is used up and not handed on.
bool waitForLine(int fd, const std::string& text, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Gathers all that was read, so a text split between two reads is still found.
  std::string seen;
  char buffer[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find(text) != std::string::npos) return true;
  }
}

}  // namespace storm
