#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: it records what clients send and answers
// as told, one connection at a time, on its own thread.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine::test {

/// What the server saw of one request.
struct RecordedRequest {
  /// The request line without its line end, e.g. "GET /collect?v=1 HTTP/1.1".
  std::string requestLine;
  /// Header fields in arrival order, names and values as sent (value without leading blanks).
  std::vector<std::pair<std::string, std::string>> headers;
  /// The value of the first header called name (case-insensitive); empty when there is none.
  std::string header(std::string_view name) const;
};

/// How the server treats a request once it has read it.
enum class HttpTestServerMode {
  Answer,  ///< sends the configured status and body, then closes
  Silent,  ///< keeps the connection open and never answers
  Close,   ///< closes the connection without answering
};

class HttpTestServer {
 public:
  /// Listens on 127.0.0.1 on a free port and starts serving; check ok().
  HttpTestServer();
  /// Same as stop().
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  /// True when the server is listening.
  bool ok() const { return listenFd_ >= 0; }
  /// The port it listens on.
  int port() const { return port_; }
  /// "http://127.0.0.1:<port>" followed by pathAndQuery (which should start with '/').
  std::string url(std::string_view pathAndQuery) const;

  /// Sets the status and body of later answers (default 200 with body "ok").
  void respondWith(int status, std::string body);
  /// Sets how later requests are treated (default Answer).
  void setMode(HttpTestServerMode mode);

  /// Copies of the requests read so far, in order.
  std::vector<RecordedRequest> requests() const;
  /// Waits up to seconds until at least count requests were read; true if they were.
  bool waitForRequests(std::size_t count, double seconds) const;

  /// Stops serving, closes every connection and joins the thread; safe to call twice.
  void stop();

  /// A port on 127.0.0.1 nothing listens on at the moment of the call.
  static int closedPort();

 private:
  void serve();
  void handle(int fd);
  bool readRequest(int fd, std::string& head);

  int listenFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::vector<int> held_;  // silent connections, server thread only

  mutable std::mutex mutex_;
  mutable std::condition_variable requestRead_;
  std::vector<RecordedRequest> requests_;
  int status_ = 200;
  std::string body_ = "ok";
  HttpTestServerMode mode_ = HttpTestServerMode::Answer;
};

}  // namespace engine::test
