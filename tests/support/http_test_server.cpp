/*
 * Accepts loopback connections on one background thread, reads each request head, records it under
 * a mutex, then answers, holds or closes the connection as the current mode says. Test threads
 * change the answer and read the records through that same mutex, and a condition variable wakes
 * those waiting for a record. A pipe carries the stop signal: stop() writes one byte that is never
 * read, so later polls in serve() and readRequest() see it too. The listening socket and the pipe
 * are closed only after the thread is joined, so it never polls a closed descriptor.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace engine::test {
namespace {

// A client that never finishes its request must not stall the server for long.
constexpr int kReadTimeoutMillis = 2000;

int loopbackSocket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which boundPort() then reads back.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int boundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

void sendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a write to a closed connection fail with an error instead of raising
    // SIGPIPE, which by default ends the process. send() may take only part of the data, hence the
    // loop.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client went away; nothing more to do
    sent += static_cast<size_t>(n);
  }
}

RecordedRequest parse(const std::string& head) {
  RecordedRequest request;
  size_t start = 0;
  bool first = true;
  while (start < head.size()) {
    size_t end = head.find("\r\n", start);
    // A last line without a line end runs to the end of head; start then lands past the end and
    // the loop finishes.
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(start, end - start);
    start = end + 2;
    if (first) {
      request.requestLine = line;
      first = false;
      continue;
    }
    // The blank line ends the headers, so body bytes that arrived in the same read are not taken
    // for more of them.
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      request.headers.emplace_back(line, "");
      continue;
    }
    // "Host: a" has its colon at 4, so the value starts at 5 and moves to 6 past the blank, giving
    // "Host" and "a".
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t')) {
      ++valueStart;
    }
    request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
  }
  return request;
}

}  // namespace

std::string RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Sizes are compared first because strncasecmp() looks at name.size() characters only:
    // "Content" would otherwise match "Content-Type".
    if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return {};
}

HttpTestServer::HttpTestServer() {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    std::perror("http test server: pipe");
    return;
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  const int fd = loopbackSocket();
  if (fd < 0 || ::listen(fd, 16) != 0) {
    std::perror("http test server: listen");
    if (fd >= 0) ::close(fd);
    return;
  }
  // Set only once listen() has succeeded, which is what ok() relies on, and before the thread
  // starts, since serve() reads it without the lock.
  listenFd_ = fd;
  port_ = boundPort(fd);
  thread_ = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() { stop(); }

std::string HttpTestServer::url(std::string_view pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void HttpTestServer::respondWith(int status, std::string body) {
  std::lock_guard lock(mutex_);
  status_ = status;
  body_ = std::move(body);
}

void HttpTestServer::setMode(HttpTestServerMode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

std::vector<RecordedRequest> HttpTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool HttpTestServer::waitForRequests(std::size_t count, double seconds) const {
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping, so requests recorded earlier count as well; the wait
  // releases the mutex, which lets handle() add more.
  return requestRead_.wait_for(lock, std::chrono::duration<double>(seconds),
                               [&] { return requests_.size() >= count; });
}

void HttpTestServer::stop() {
  if (thread_.joinable()) {
    const char byte = 1;
    while (::write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  // The -1 values make a second call do nothing and turn ok() false.
  for (int* fd : {&listenFd_, &wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

int HttpTestServer::closedPort() {
  const int fd = loopbackSocket();
  if (fd < 0) return 0;
  const int port = boundPort(fd);
  ::close(fd);
  return port;
}

void HttpTestServer::serve() {
  for (;;) {
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The wake pipe is checked before the listening socket, so a stop wins over a waiting
    // connection.
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) handle(fd);
    }
  }
  for (int fd : held_) ::close(fd);
  held_.clear();
}

bool HttpTestServer::readRequest(int fd, std::string& head) {
  // One deadline covers the whole head, so a client that sends a byte now and then cannot extend
  // it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMillis);
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[0].revents) return false;
    if (!fds[1].revents) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    head.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

void HttpTestServer::handle(int fd) {
  std::string head;
  if (!readRequest(fd, head)) {
    ::close(fd);
    return;
  }
  HttpTestServerMode mode;
  int status;
  std::string body;
  {
    std::lock_guard lock(mutex_);
    // The record is added and the settings are copied under one lock, so a change made after the
    // record is visible does not affect this request. Sending happens without the lock, so a slow
    // client does not block the tests.
    requests_.push_back(parse(head));
    mode = mode_;
    status = status_;
    body = body_;
  }
  requestRead_.notify_all();

  switch (mode) {
    case HttpTestServerMode::Silent:
      // The descriptor stays open until serve() ends and closes everything in held_.
      held_.push_back(fd);
      return;
    case HttpTestServerMode::Close:
      ::close(fd);
      return;
    case HttpTestServerMode::Answer:
      break;
  }
  // A stalled client must not keep the server from stopping.
  timeval sendTimeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
  char statusLine[128];
  std::snprintf(statusLine, sizeof statusLine,
                "HTTP/1.1 %d %s\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n", status,
                reason(status), body.size());
  sendAll(fd, statusLine + body);
  ::close(fd);
}

}  // namespace engine::test
