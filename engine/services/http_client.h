#pragma once
// Asynchronous HTTP GET requests, carried out on a worker thread and answered on the main
// thread in the frame after they complete.
//
// Threads: everything here is main-thread only, except HttpTransport::perform(), which the
// worker calls. The worker never touches a Ref (their counts are not atomic): callbacks
// run, and targets are released, on the main thread only.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

/// The request methods the client offers.
enum class HttpMethod { Get };

/// The answer to one request, as its callback receives it.
struct HttpResponse {
  /// HTTP status code; 0 when no answer arrived.
  long statusCode = 0;
  /// True when the status is 200..299 and the transfer had no error.
  bool succeeded = false;
  /// Why the transfer failed; empty when it did not.
  std::string errorText;
  /// The body bytes as received (not NUL-terminated).
  std::vector<char> body;
  /// The tag of the request this answers.
  std::string tag;
  /// The URL of the request this answers.
  std::string url;
};

/// Called on the main thread with the response.
using HttpCallback = std::function<void(const HttpResponse&)>;

/// One request, handed to HttpClient::send(), which owns it from then on.
struct HttpRequest {
  /// Always GET for now.
  HttpMethod method = HttpMethod::Get;
  /// Full URL including scheme, host, path and query.
  std::string url;
  /// Free text that comes back in the response (logs only).
  std::string tag;
  /// Kept alive by the client until the response has been delivered (or dropped at shutdown).
  RefPtr<Ref> target;
  /// Invoked once on the main thread with the response; may be empty.
  HttpCallback callback;
};

/// What a transport needs to carry out one request; holds no Ref, so the worker may own it.
struct HttpTransfer {
  /// The request's method.
  HttpMethod method = HttpMethod::Get;
  /// The request's full URL.
  std::string url;
  /// Limit for the whole transfer and for connecting, in seconds.
  double timeoutSeconds = 10;
};

/// Carries out requests; the backend behind the client (libcurl, or a fake in tests).
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  /// Blocks until the transfer ends, fails, times out or abort becomes true (then it
  /// should return within a fraction of a second). Called on the worker thread only.
  /// Fills statusCode, errorText (non-empty means failure) and body; the client fills the rest.
  virtual HttpResponse perform(const HttpTransfer& transfer, const std::atomic<bool>& abort) = 0;
};

/// Told about the client's traffic on the main thread (traces, tests).
struct HttpObserver {
  /// A request was accepted by send(); receives its URL.
  std::function<void(const std::string& url)> requestSent;
  /// A response is about to be handed to its callback.
  std::function<void(const HttpResponse& response)> responseDelivered;
};

/// The engine's one HTTP client (reached through the director). Requests run one at a time,
/// in the order sent.
class HttpClient {
 public:
  /// Default limit for a whole transfer and for connecting, in seconds.
  static constexpr double kDefaultTimeoutSeconds = 10;

  /// An idle client without a transport; the worker thread starts with the first request.
  HttpClient();
  /// Same as shutdown().
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Installs the backend that carries out requests from now on (null: every request fails
  /// with "no transport"). Requests already queued use the new one.
  void setTransport(std::unique_ptr<HttpTransport> transport);
  /// Sets the limit for the transfer and for connecting of requests sent from now on,
  /// in seconds (> 0).
  void setTimeout(double seconds);
  /// The limit requests sent now get, in seconds.
  double timeout() const { return timeoutSeconds_; }
  /// Replaces the observer (an empty one tells nobody).
  void setObserver(HttpObserver observer) { observer_ = std::move(observer); }

  /// Queues request; its response is delivered by a later deliverFinished(), never from
  /// inside send(). Starts the worker on first use.
  void send(HttpRequest request);
  /// Delivers every response that completed before this call, in completion order, then
  /// drops each request and so its target. The director calls it once per frame.
  void deliverFinished();
  /// Blocks until every request sent so far has completed (is waiting for delivery or was
  /// delivered) or seconds pass; true when all completed. For tests and headless drivers.
  bool waitUntilFinished(double seconds);
  /// Requests sent and not yet delivered.
  std::size_t pendingCount() const { return inFlight_.size(); }

  /// Stops the worker (aborting the transfer in flight), drops undelivered responses
  /// without calling their callbacks and releases their targets. Later sends are dropped.
  void shutdown();

 private:
  struct Job {
    std::uint64_t id;
    HttpTransfer transfer;
  };
  struct Finished {
    std::uint64_t id;
    HttpResponse response;
  };

  void runWorker();
  void complete(std::uint64_t id, HttpResponse response);

  // Main thread only.
  std::map<std::uint64_t, HttpRequest> inFlight_;
  std::uint64_t nextId_ = 1;
  double timeoutSeconds_ = kDefaultTimeoutSeconds;
  HttpObserver observer_;
  bool shutDown_ = false;
  bool loggedNoTransport_ = false;
  std::thread worker_;

  // Shared with the worker, guarded by mutex_.
  mutable std::mutex mutex_;
  std::condition_variable jobsChanged_;
  std::condition_variable jobFinished_;
  std::shared_ptr<HttpTransport> transport_;
  std::deque<Job> jobs_;
  std::vector<Finished> finished_;
  std::uint64_t sentCount_ = 0;
  std::uint64_t completedCount_ = 0;
  bool stopping_ = false;
  std::atomic<bool> abort_{false};
};

}  // namespace engine
