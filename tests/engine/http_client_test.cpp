/*
 * Checks the HTTP client from sending a request to running its callback, both over curl against a
 * local server and with a transport the test holds back at will. Transfers run off the test's
 * thread, and a finished response waits until deliverFinished() is called, which the fixture does
 * once per simulated frame. Callbacks append to a shared list together with their thread and
 * frame, so the tests can check order, timing and thread. Others cover timeouts, body limits, the
 * lifetime of a request's target, and what shutdown does with work that was not delivered.
 */
#include "engine/services/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/curl/curl_transport.h"
#include "engine/base/log.h"
#include "support/http_test_server.h"

namespace engine {
namespace {

using test::HttpTestServer;
using test::HttpTestServerMode;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot upset the time limits in the tests.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A target whose end the test can see: when and on which thread it was destroyed.
class Tracked : public Ref {
 public:
  Tracked(bool& destroyed, std::thread::id& destroyedOn)
      : destroyed_(destroyed), destroyedOn_(destroyedOn) {}
  ~Tracked() override {
    destroyed_ = true;
    destroyedOn_ = std::this_thread::get_id();
  }

 private:
  // References to locals of the test, written by the destructor; they are the only trace left once
  // the target is gone.
  bool& destroyed_;
  std::thread::id& destroyedOn_;
};

/// What one callback saw.
struct Delivery {
  HttpResponse response;
  std::thread::id thread;
  // The counter during the callback, before frame() raises it: a response delivered by the very
  // first frame has 0.
  int frame;
};

/// A client with frames simulated by hand, as the director would run them.
class HttpClientTest : public ::testing::Test {
 protected:
  HttpRequest request(const std::string& url, const std::string& tag = "t") {
    HttpRequest r;
    r.url = url;
    r.tag = tag;
    // Captures the fixture, so the response lands in deliveries_ whichever test sent the request.
    // Tests that need more replace the callback.
    r.callback = [this](const HttpResponse& response) {
      deliveries_.push_back({response, std::this_thread::get_id(), frame_});
    };
    return r;
  }

  /// One frame's HTTP step.
  void frame() {
    // Delivers before counting, so callbacks see the number of the frame they run in.
    client_.deliverFinished();
    ++frame_;
  }

  /// Runs frames, a couple of milliseconds apart, until count responses have arrived or
  /// seconds pass; true when they arrived.
  bool runFramesUntilDelivered(std::size_t count, double seconds = 5) {
    const auto start = Clock::now();
    while (deliveries_.size() < count && secondsSince(start) < seconds) {
      frame();
      // Gives the transfer time to progress; without the pause the loop would spin at full speed.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Counts again after the loop, so a response that arrives in the last frame before the limit
    // is still a success.
    return deliveries_.size() >= count;
  }

  HttpClient client_;
  std::vector<Delivery> deliveries_;
  int frame_ = 0;
  const std::thread::id mainThread_ = std::this_thread::get_id();
};

class CurlClientTest : public HttpClientTest {
 protected:
  HttpTestServer server_;

  void SetUp() override {
    // A fatal failure in SetUp() keeps the test body from running, so no test works without a
    // server or a transport.
    ASSERT_TRUE(server_.ok());
    auto transport = makeCurlTransport();
    ASSERT_NE(transport, nullptr);
    client_.setTransport(std::move(transport));
  }
};

TEST_F(CurlClientTest, SendsExactRequestLineAndDeliversOnMainThread) {
  // The tag says POST on purpose: it only travels back with the response, and the request line
  // below must still be a GET.
  client_.send(request(server_.url("/collect?v=1&x=y"), "POST test1"));
  ASSERT_TRUE(runFramesUntilDelivered(1));

  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].requestLine, "GET /collect?v=1&x=y HTTP/1.1");
  EXPECT_EQ(seen[0].header("Host"), "127.0.0.1:" + std::to_string(server_.port()));
  EXPECT_EQ(seen[0].header("Content-Length"), "");

  const Delivery& d = deliveries_[0];
  EXPECT_EQ(d.thread, mainThread_);
  EXPECT_EQ(d.response.statusCode, 200);
  EXPECT_TRUE(d.response.succeeded);
  EXPECT_EQ(d.response.errorText, "");
  EXPECT_EQ(std::string(d.response.body.begin(), d.response.body.end()), "ok");
  EXPECT_EQ(d.response.tag, "POST test1");
  EXPECT_EQ(d.response.url, server_.url("/collect?v=1&x=y"));
}

TEST_F(CurlClientTest, ReportsStatusAndBodyBytes) {
  struct Case {
    int status;
    std::string body;
    bool succeeded;
  };
  // The first body has its length spelled out because it contains a zero byte; built from the bare
  // literal it would stop after "bin", 3 bytes instead of 8. Success means a status from 200 to
  // 299. A 301 is reported as it is, and counts as a failure.
  const Case cases[] = {
      {200, std::string("bin\0ary\xff", 8), true},
      {204, "", true},
      {299, "edge", true},
      {301, "", false},
      {404, "missing", false},
      {500, "broken", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Each round waits for one delivery and reads index 0, so leftovers from the previous round
    // would satisfy it at once.
    deliveries_.clear();
    server_.respondWith(c.status, c.body);
    client_.send(request(server_.url("/s")));
    ASSERT_TRUE(runFramesUntilDelivered(1));
    const HttpResponse& r = deliveries_[0].response;
    EXPECT_EQ(r.statusCode, c.status);
    EXPECT_EQ(r.succeeded, c.succeeded);
    EXPECT_EQ(r.errorText, "") << "an HTTP error status is not a transport error";
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), c.body);
  }
}

TEST_F(CurlClientTest, BodyBeyondTheLimitFailsTheRequest) {
  struct Case {
    std::size_t size;
    bool succeeded;
  };
  // The limit is inclusive: a body of exactly kCurlMaxBodyBytes passes and one more byte fails
  // with an error text, although the server answered 200.
  for (const Case c : {Case{kCurlMaxBodyBytes, true}, Case{kCurlMaxBodyBytes + 1, false}}) {
    SCOPED_TRACE(c.size);
    deliveries_.clear();
    server_.respondWith(200, std::string(c.size, 'x'));
    client_.send(request(server_.url("/big")));
    ASSERT_TRUE(runFramesUntilDelivered(1));
    const HttpResponse& r = deliveries_[0].response;
    EXPECT_EQ(r.succeeded, c.succeeded);
    EXPECT_EQ(r.errorText.empty(), c.succeeded) << r.errorText;
    EXPECT_LE(r.body.size(), kCurlMaxBodyBytes);
  }
}

TEST_F(CurlClientTest, KeepsTargetAliveUntilItsResponseIsDelivered) {
  bool destroyed = false;
  std::thread::id destroyedOn;
  HttpRequest r = request(server_.url("/t"));
  {
    // The block ends the test's own reference, which leaves the one in the request.
    RefPtr<Tracked> target = makeRef<Tracked>(destroyed, destroyedOn);
    r.target = target;
    // Captures a raw pointer, because a RefPtr in the capture would raise the count to 2 and keep
    // the target alive as long as the callback.
    r.callback = [&, raw = target.get()](const HttpResponse&) {
      EXPECT_FALSE(destroyed);
      EXPECT_EQ(raw->referenceCount(), 1) << "only the request should hold the target";
      deliveries_.push_back({});
    };
  }
  // Must be moved: a copy would leave a second reference in r, and the target would outlive its
  // delivery.
  client_.send(std::move(r));
  EXPECT_FALSE(destroyed) << "the client must hold the target once the caller lets go";

  // Waits for the transfer to end without running callbacks, which separates completion from
  // delivery.
  ASSERT_TRUE(client_.waitUntilFinished(5));
  EXPECT_FALSE(destroyed) << "completion alone must not release the target";

  client_.deliverFinished();
  ASSERT_EQ(deliveries_.size(), 1u);
  EXPECT_TRUE(destroyed) << "the target goes right after its callback";
  EXPECT_EQ(destroyedOn, mainThread_);
  EXPECT_EQ(client_.pendingCount(), 0u);
}

TEST_F(CurlClientTest, SilentServerTimesOut) {
  server_.setMode(HttpTestServerMode::Silent);
  // Short, to keep the test fast; the 3 seconds allowed below leave room for a slow machine.
  client_.setTimeout(0.5);
  const auto start = Clock::now();
  client_.send(request(server_.url("/silent")));
  ASSERT_TRUE(runFramesUntilDelivered(1));
  EXPECT_LT(secondsSince(start), 3.0);

  const HttpResponse& r = deliveries_[0].response;
  EXPECT_FALSE(r.succeeded);
  EXPECT_EQ(r.statusCode, 0);
  EXPECT_NE(r.errorText.find("timed out"), std::string::npos) << r.errorText;
  // The request did reach the server, so it was the missing answer that timed out and not the
  // connection.
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(CurlClientTest, UnreachableOrMuteServerFailsWithErrorText) {
  struct Case {
    const char* name;
    // A function rather than a string, since the second case also has to switch the server's mode,
    // and only when its turn comes.
    std::function<std::string()> url;
  };
  const Case cases[] = {
      {"connection refused",
       [] { return "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/x"; }},
      {"closed without an answer",
       [this] {
         server_.setMode(HttpTestServerMode::Close);
         return server_.url("/x");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deliveries_.clear();
    const auto start = Clock::now();
    client_.send(request(c.url()));
    ASSERT_TRUE(runFramesUntilDelivered(1));
    EXPECT_LT(secondsSince(start), 2.0) << "must not wait for the timeout";
    const HttpResponse& r = deliveries_[0].response;
    EXPECT_FALSE(r.succeeded);
    // Without a response there is no HTTP status, so 0 together with an error text marks a
    // transport failure, unlike a 404 with an empty text.
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_FALSE(r.errorText.empty());
  }
}

TEST(HttpClientShutdown, DropsUndeliveredResponsesQuicklyWithoutCallingThem) {
  enum class Stop { Shutdown, Destructor };
  struct Case {
    const char* name;
    bool answered;  // false: the server never answers, so the transfer is in flight
    Stop stop;
  };
  const Case cases[] = {
      {"in flight, shutdown()", false, Stop::Shutdown},
      {"in flight, destructor", false, Stop::Destructor},
      {"finished, not delivered, shutdown()", true, Stop::Shutdown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    if (!c.answered) server.setMode(HttpTestServerMode::Silent);
    // Held by pointer so that the destructor can run at a chosen point and be timed like
    // shutdown().
    auto client = std::make_unique<HttpClient>();
    client->setTransport(makeCurlTransport());

    bool destroyed = false;
    std::thread::id destroyedOn;
    bool called = false;
    HttpRequest r;
    r.url = server.url("/bye");
    r.target = makeRef<Tracked>(destroyed, destroyedOn);
    r.callback = [&](const HttpResponse&) { called = true; };
    client->send(std::move(r));
    // Makes sure the transfer has really reached the server; otherwise the request might still be
    // queued and the abort would go untested.
    ASSERT_TRUE(server.waitForRequests(1, 5));
    if (c.answered) {
      ASSERT_TRUE(client->waitUntilFinished(5));
    }

    const auto start = Clock::now();
    if (c.stop == Stop::Shutdown) {
      client->shutdown();
      // Delivering after shutdown() must find nothing, even for a response that had already
      // finished.
      client->deliverFinished();
    } else {
      client.reset();
    }
    EXPECT_LT(secondsSince(start), 1.0) << "the default timeout is 10 s; abort must not wait for it";
    EXPECT_FALSE(called);
    EXPECT_TRUE(destroyed);
    // The target has to die on the thread that stops the client, not on the one that carried the
    // transfer.
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
    EXPECT_TRUE(logs.contains("dropping 1 undelivered"));
  }
}

TEST(HttpClientShutdown, SendAfterShutdownIsDroppedWithALogLine) {
  LogCapture logs;
  HttpClient client;
  client.shutdown();
  bool destroyed = false;
  std::thread::id destroyedOn;
  bool called = false;
  HttpRequest r;
  r.url = "http://127.0.0.1:1/late";
  r.target = makeRef<Tracked>(destroyed, destroyedOn);
  r.callback = [&](const HttpResponse&) { called = true; };
  // The client has no transport either, but that would bring a failed response in the next frame.
  // After shutdown() the callback is never run, the target is released and the log says why.
  client.send(std::move(r));
  client.deliverFinished();
  EXPECT_FALSE(called);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(logs.contains("shut down"));
}

/// Answers every request with 200 and the URL as body, each only once the test opens the
/// gate for it; gives up when the client aborts.
class GatedTransport : public HttpTransport {
 public:
  // The mutex guards open and seen, which the test and the transfer thread share. Each unit of
  // open lets one request through, so opening 4 allows four answers, including to requests not yet
  // sent.
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int open = 0;
    std::vector<HttpTransfer> seen;
  };
  explicit GatedTransport(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}

  HttpResponse perform(const HttpTransfer& transfer, const std::atomic<bool>& abort) override {
    std::unique_lock lock(gate_->mutex);
    // Recorded before waiting, so a test can see a request that is still held back.
    gate_->seen.push_back(transfer);
    while (gate_->open == 0) {
      if (abort) return HttpResponse{0, false, "aborted", {}, {}, {}};
      // Waits in short steps because the client sets abort without signalling this condition. The
      // lock is released while waiting, and the loop checks again after any wake-up.
      gate_->changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    --gate_->open;
    // Tag and URL are not filled in here, yet the tests read them from delivered responses: adding
    // them is the client's part.
    HttpResponse response;
    response.statusCode = 200;
    response.body.assign(transfer.url.begin(), transfer.url.end());
    return response;
  }

 private:
  std::shared_ptr<Gate> gate_;
};

class GatedClientTest : public HttpClientTest {
 protected:
  void SetUp() override { client_.setTransport(std::make_unique<GatedTransport>(gate_)); }
  void open(int count) {
    {
      // The block releases the lock before the notification, so a woken thread can take it at
      // once.
      std::lock_guard lock(gate_->mutex);
      gate_->open += count;
    }
    gate_->changed.notify_all();
  }
  std::vector<std::string> deliveredUrls() const {
    std::vector<std::string> urls;
    for (const Delivery& d : deliveries_) urls.push_back(d.response.url);
    return urls;
  }

  // Shared with the transport, because client_ belongs to the base class and outlives this member;
  // the transport may still use the gate while the client is shutting down.
  std::shared_ptr<GatedTransport::Gate> gate_ = std::make_shared<GatedTransport::Gate>();
};

TEST_F(GatedClientTest, DeliversOnlyInTheFrameAfterCompletion) {
  client_.send(request("http://127.0.0.1/a"));
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_TRUE(deliveries_.empty()) << "nothing may arrive before the transfer ends";

  open(1);
  ASSERT_TRUE(client_.waitUntilFinished(5));
  EXPECT_TRUE(deliveries_.empty()) << "a finished response waits for the next frame";
  // 20 frames have run, so the response must carry frame 20, the number of the next one.
  const int completedBefore = frame_;
  frame();
  ASSERT_EQ(deliveries_.size(), 1u);
  EXPECT_EQ(deliveries_[0].frame, completedBefore);
  EXPECT_EQ(deliveries_[0].thread, mainThread_);
  EXPECT_TRUE(deliveries_[0].response.succeeded);

  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(deliveries_.size(), 1u) << "each response is delivered once";
}

TEST_F(GatedClientTest, RunsRequestsInOrderAndDefersSendsMadeDuringDelivery) {
  HttpRequest first = request("http://127.0.0.1/a");
  first.callback = [this](const HttpResponse& response) {
    deliveries_.push_back({response, std::this_thread::get_id(), frame_});
    // Sent while a delivery is under way. Its response must wait for a later frame even if it
    // finishes at once, or a callback that keeps sending could hold up the frame.
    client_.send(request("http://127.0.0.1/d"));
  };
  client_.send(std::move(first));
  client_.send(request("http://127.0.0.1/b"));
  client_.send(request("http://127.0.0.1/c"));
  // The fourth unit is for /d, which is only sent once the callback of /a runs.
  open(4);
  ASSERT_TRUE(client_.waitUntilFinished(5));

  frame();
  EXPECT_EQ(deliveredUrls(),
            (std::vector<std::string>{"http://127.0.0.1/a", "http://127.0.0.1/b", "http://127.0.0.1/c"}));
  ASSERT_TRUE(client_.waitUntilFinished(5));
  frame();
  ASSERT_EQ(deliveries_.size(), 4u);
  EXPECT_EQ(deliveries_[3].response.url, "http://127.0.0.1/d");
  EXPECT_EQ(deliveries_[3].frame, deliveries_[0].frame + 1);
}

TEST_F(GatedClientTest, PassesTheTimeoutToTheTransportAndIgnoresBadValues) {
  LogCapture logs;
  client_.setTimeout(0.25);
  // Zero and negative values each leave a log line and keep the 0.25 set before.
  client_.setTimeout(0);
  client_.setTimeout(-3);
  EXPECT_EQ(client_.timeout(), 0.25);
  EXPECT_EQ(logs.count("ignoring timeout"), 2);

  client_.send(request("http://127.0.0.1/a"));
  open(1);
  ASSERT_TRUE(client_.waitUntilFinished(5));
  frame();
  // The transfer thread writes seen under this lock, so the test reads it the same way.
  std::lock_guard lock(gate_->mutex);
  ASSERT_EQ(gate_->seen.size(), 1u);
  EXPECT_EQ(gate_->seen[0].timeoutSeconds, 0.25);
  EXPECT_EQ(gate_->seen[0].url, "http://127.0.0.1/a");
}

TEST_F(GatedClientTest, ObserverSeesEachSentUrlAndDeliveredStatus) {
  LogCapture logs;
  std::vector<std::string> events;
  client_.setObserver({
      [&](const std::string& url) { events.push_back("sent " + url); },
      [&](const HttpResponse& r) {
        events.push_back("delivered " + std::to_string(r.statusCode) + " " + r.tag);
      },
  });
  client_.send(request("http://127.0.0.1/a", "one"));
  // An empty URL fails without reaching the transport, so it is finished while the first request
  // still waits at the gate. That is why "two" is delivered before "one", and why opening the gate
  // for one request is enough.
  client_.send(request("", "two"));
  open(1);
  ASSERT_TRUE(client_.waitUntilFinished(5));
  frame();
  EXPECT_EQ(events, (std::vector<std::string>{"sent http://127.0.0.1/a", "sent ", "delivered 0 two",
                                              "delivered 200 one"}));
}

TEST(HttpClient, BadRequestsFailInTheNextFrame) {
  struct Case {
    const char* name;
    bool withTransport;
    std::string url;
    const char* error;
  };
  const Case cases[] = {
      {"no transport", false, "http://127.0.0.1/x", "no transport"},
      {"empty URL", true, "", "empty URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    HttpClient client;
    // Made for both cases, so the check that no transfer was seen can stay the same.
    auto gate = std::make_shared<GatedTransport::Gate>();
    if (c.withTransport) client.setTransport(std::make_unique<GatedTransport>(gate));
    std::optional<HttpResponse> got;
    HttpRequest r;
    r.url = c.url;
    r.callback = [&](const HttpResponse& response) { got = response; };
    client.send(std::move(r));
    // A failure known at once still waits for delivery, so callers need not expect their callback
    // before send() returns.
    EXPECT_FALSE(got) << "never from inside send()";
    client.deliverFinished();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->errorText, c.error);
    EXPECT_TRUE(logs.contains(c.error));
    std::lock_guard lock(gate->mutex);
    EXPECT_TRUE(gate->seen.empty());
  }
}

}  // namespace
}  // namespace engine
