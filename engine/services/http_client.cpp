/*
 * Carries HTTP requests from the main thread to one worker and brings the answers back. send keeps
 * the request, with its callback and target, in inFlight_ and queues a plain Job under the same
 * id; runWorker performs it, and complete stores the response until deliverFinished matches it to
 * its request by id. Requests that fail early also go through complete, so callbacks run from
 * deliverFinished alone.
 */
#include "engine/services/http_client.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <system_error>

#include "engine/base/log.h"

namespace engine {
namespace {

HttpResponse failure(std::string why) {
  HttpResponse response;
  response.errorText = std::move(why);
  return response;
}

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
  // Declared outside the lock so that a transport whose last reference ends here is destroyed
  // after mutex_ is released.
  std::shared_ptr<HttpTransport> old;
  {
    std::lock_guard lock(mutex_);
    old = std::exchange(transport_, std::move(transport));
  }
  // The worker may still hold old for the transfer in flight; it goes when both let go.
}

void HttpClient::setTimeout(double seconds) {
  // The negated test refuses NaN as well as zero and negative values.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    log("http: ignoring timeout %g s (must be > 0); keeping %g s", seconds, timeoutSeconds_);
    return;
  }
  timeoutSeconds_ = seconds;
}

void HttpClient::send(HttpRequest request) {
  if (shutDown_) {
    log("http: client shut down; dropping request %s [%s]", request.url.c_str(),
        request.tag.c_str());
    return;
  }
  const std::uint64_t id = nextId_++;
  // Copies the URL before request is moved below. The timeout is fixed here, so a later setTimeout
  // does not affect queued requests.
  HttpTransfer transfer{request.method, request.url, timeoutSeconds_};
  if (observer_.requestSent) observer_.requestSent(request.url);
  inFlight_.emplace(id, std::move(request));

  std::unique_lock lock(mutex_);
  // Counted before the early failures, because complete counts those too and waitUntilFinished
  // compares both totals.
  ++sentCount_;
  if (transfer.url.empty()) {
    // complete locks mutex_ itself and the mutex is not recursive, so it must be released first.
    lock.unlock();
    log("http: request with an empty URL fails");
    complete(id, failure("empty URL"));
    return;
  }
  if (!transport_) {
    lock.unlock();
    if (!loggedNoTransport_) log("http: no transport installed; requests fail");
    loggedNoTransport_ = true;
    complete(id, failure("no transport"));
    return;
  }
  jobs_.push_back(Job{id, std::move(transfer)});
  lock.unlock();
  jobsChanged_.notify_one();
  // The notify above is not lost when no thread runs yet: a new worker tests the queue before it
  // sleeps.
  if (worker_.joinable()) return;
  try {
    worker_ = std::thread([this] { runWorker(); });
  } catch (const std::system_error& e) {
    log("http: cannot start the worker thread: %s", e.what());
    lock.lock();
    // Every queued job gets a failure response, so none waits for a worker that never started; the
    // next send tries to start one again.
    std::deque<Job> stranded = std::exchange(jobs_, {});
    lock.unlock();
    for (const Job& job : stranded) complete(job.id, failure("no worker thread"));
  }
}

void HttpClient::complete(std::uint64_t id, HttpResponse response) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    finished_.push_back(Finished{id, std::move(response)});
    ++completedCount_;
  }
  jobFinished_.notify_all();
}

void HttpClient::runWorker() {
  for (;;) {
    Job job;
    std::shared_ptr<HttpTransport> transport;
    {
      std::unique_lock lock(mutex_);
      jobsChanged_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // This shared copy keeps the transport alive during perform, which runs unlocked, even if
      // setTransport replaces it meanwhile.
      transport = transport_;
    }
    HttpResponse response;
    if (!transport) {
      response = failure("no transport");
    } else {
      // An exception leaving the thread function would end the process, so it becomes a failed
      // response.
      try {
        response = transport->perform(job.transfer, abort_);
      } catch (const std::exception& e) {
        response = failure(std::string("transport failed: ") + e.what());
      } catch (...) {
        response = failure("transport failed");
      }
    }
    complete(job.id, std::move(response));
  }
}

void HttpClient::deliverFinished() {
  std::vector<Finished> batch;
  {
    std::lock_guard lock(mutex_);
    // Callbacks run without the lock and may call send; whatever completes meanwhile waits for the
    // next call.
    batch.swap(finished_);
  }
  for (Finished& done : batch) {
    // A callback may shut the client down; what is left of the batch is dropped then.
    if (shutDown_) return;
    // Taken out before the callback, so pendingCount no longer includes this request while it
    // runs.
    auto node = inFlight_.extract(done.id);
    if (node.empty()) continue;
    HttpRequest& request = node.mapped();
    HttpResponse& response = done.response;
    response.succeeded =
        response.errorText.empty() && response.statusCode >= 200 && response.statusCode <= 299;
    response.tag = request.tag;
    response.url = request.url;
    if (observer_.responseDelivered) observer_.responseDelivered(response);
    if (request.callback) request.callback(response);
    // node goes out of scope here: the request and its hold on the target end.
  }
}

bool HttpClient::waitUntilFinished(double seconds) {
  std::unique_lock lock(mutex_);
  return jobFinished_.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
    return stopping_ || completedCount_ == sentCount_;
  }) && !stopping_;
}

void HttpClient::shutdown() {
  if (shutDown_) return;
  // Set first, so a send or shutdown made from a target's destructor returns at once.
  shutDown_ = true;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    abort_ = true;
    jobs_.clear();
    finished_.clear();
  }
  jobsChanged_.notify_all();
  jobFinished_.notify_all();
  // Joined without holding mutex_, which the worker needs in complete before it can exit.
  if (worker_.joinable()) worker_.join();
  if (!inFlight_.empty()) {
    log("http: shutting down; dropping %zu undelivered request(s)", inFlight_.size());
  }
  // Move out first: a target's destructor might reach back into the client.
  auto dropped = std::move(inFlight_);
  inFlight_.clear();
  dropped.clear();
}

}  // namespace engine
