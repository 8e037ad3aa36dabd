/*
 * Checks the analytics hit from settings to answer: a host is set, a level build or a direct call
 * sends one HTTP request, and the node's completion handler logs the outcome and dumps a
 * successful body to standard output. Many tests talk to a local HttpTestServer, whose address has
 * to be set as the host before the request is made. Because the dump goes to standard output and
 * not to the log, tests capture that stream around the frames that deliver the answer. Other cases
 * use the off setting, a closed port or a gated transport to cover silence, failure and an answer
 * that outlives its screen.
 */
#include "GoogleAnalytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "engine/services/http_client.h"
#include "engine/time/director.h"
#include "level_test_kit.h"
#include "support/http_test_server.h"
#include "support/test_names.h"

namespace {

using engine::test::HttpTestServer;
using level_test::LevelDriverTest;
using level_test::TestLevel;

constexpr const char* kTrackingId = "UA-12345-6";
constexpr const char* kAppId = "org.example.test";

// Sets both IDs but leaves the host to each test, so a test that expects traffic must call
// pointAtServer() before it builds a level or calls the node.
class AnalyticsTest : public LevelDriverTest {
 protected:
  void SetUp() override {
    LevelDriverTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    ASSERT_TRUE(server_.ok());
    setAnalyticsTrackingId(kTrackingId);
    setAnalyticsAppId(kAppId);
  }
  void pointAtServer() { setAnalyticsHost("127.0.0.1:" + std::to_string(server_.port())); }
  /// A running scene holding one analytics node, which it returns.
  GoogleAnalytics* bootNode() {
    boot(GoogleAnalytics::scene());
    return find<GoogleAnalytics>();
  }
  /// Delivers the pending answers, returning what they wrote to standard output.
  std::string finishCapturingStdout() {
    ::testing::internal::CaptureStdout();
    // EXPECT and not ASSERT: a fatal assertion cannot be used in a function that returns a value,
    // and leaving here would keep standard output captured.
    EXPECT_TRUE(finishHttp());
    return ::testing::internal::GetCapturedStdout();
  }

  HttpTestServer server_;
};

TEST_F(AnalyticsTest, LevelBuildSendsTheScreenViewHitToTheLetter) {
  pointAtServer();
  // The build's own frame may already deliver the answer, so its dump is caught from the start.
  ::testing::internal::CaptureStdout();
  bootLevel(&levelFrameRow(5));
  // The two results are held in locals and asserted only after the capture has ended. An early
  // return from an ASSERT in between would leave the capture active, and gtest allows only one at
  // a time.
  const bool asked = server_.waitForRequests(1, 5);
  const bool finished = finishHttp();
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(asked);
  EXPECT_TRUE(finished);
  const std::vector<engine::test::RecordedRequest> seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  // The whole line is compared, so the order of the parameters and their fixed values count too.
  // tid and aid carry the fixture's IDs, and cid is the an value followed directly by the tracking
  // ID.
  EXPECT_EQ(seen[0].requestLine,
            "GET /collect?v=1&ul=en-us&t=appview&sr=1024x768&an=Tovimarel&a=448166238"
            "&tid=UA-12345-6&aid=org.example.test&cid=TovimarelUA-12345-6&_u=.sB&av=1.0.3"
            "&_v=ma1b3&cd=Tovimarel_JoinTheDot&qt=2500&z=185 HTTP/1.1");

  EXPECT_EQ(out, "Http Test, dump data: ok\n");
  // POST belongs to the request's tag, not to its method: the request line received above is a
  // GET.
  EXPECT_TRUE(logContains("POST test1 completed"));
  EXPECT_TRUE(logContains("response code: 200"));
  EXPECT_TRUE(logContains("response code: HTTP Status Code: 200, tag = POST test1"));
  EXPECT_TRUE(logContains("Success. Thank You"));
  EXPECT_FALSE(logContains("response failed"));
}

// One server answer and its expected traces. The two flags are not opposites: 200 gives thanks,
// 404 and 500 give a failure, and 201 gives neither although its body is dumped.
struct AnswerCase {
  const char* name;
  int status;
  const char* body;
  bool thanks;
  bool failed;
  const char* dump;  // null: nothing written
};

// gtest finds this overload by argument-dependent lookup and prints the case's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the fixture's own.
class AnswerTest : public AnalyticsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, AnswerIsOnlyLoggedAndASuccessfulBodyDumped) {
  const AnswerCase& c = GetParam();
  // The answer has to be in place before the node sends its request.
  server_.respondWith(c.status, c.body);
  pointAtServer();
  GoogleAnalytics* node = bootNode();
  ASSERT_NE(node, nullptr);
  node->call_google_analytics("Tovimarel_PlayingView");

  const std::string out = finishCapturingStdout();
  const std::string code = std::to_string(c.status);
  EXPECT_TRUE(logContains("response code: " + code));
  EXPECT_TRUE(logContains("response code: HTTP Status Code: " + code + ", tag = POST test1"));
  EXPECT_EQ(logContains("Success. Thank You"), c.thanks);
  EXPECT_EQ(logContains("response failed"), c.failed);
  EXPECT_EQ(logContains("error buffer: "), c.failed);
  // A null dump expects completely empty output, not even the prefix: 201 "made" gives "Http Test,
  // dump data: made" and a newline, 404 gives "".
  EXPECT_EQ(out, c.dump ? std::string("Http Test, dump data: ") + c.dump + "\n" : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, AnswerTest,
    ::testing::Values(AnswerCase{"Ok", 200, "ok", true, false, "ok"},
                      AnswerCase{"CreatedIsASuccessWithoutThanks", 201, "made", false, false, "made"},
                      AnswerCase{"NotFound", 404, "nope", false, true, nullptr},
                      AnswerCase{"ServerError", 500, "down", false, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, LongBodyIsDumpedOnlyUpToTheBound) {
  server_.respondWith(200, std::string(10000, 'x'));
  pointAtServer();
  bootNode()->call_google_analytics("Tovimarel_TrainView");
  const std::string out = finishCapturingStdout();
  // The output is checked against the constant but the log line below against a literal 4096, so
  // changing kMaxDumpBytes means changing that text too.
  EXPECT_EQ(out, "Http Test, dump data: " + std::string(GoogleAnalytics::kMaxDumpBytes, 'x') + "\n");
  EXPECT_TRUE(logContains("cut to 4096 of 10000 bytes"));
}

TEST_F(AnalyticsTest, StatusLineIsCutToItsBufferInsteadOfOverflowing) {
  GoogleAnalytics* node = bootNode();
  engine::HttpResponse response;
  response.statusCode = 200;
  response.succeeded = true;
  response.tag = std::string(200, 't');
  ::testing::internal::CaptureStdout();
  // Calls the handler directly with a response built by hand, so neither server nor host is
  // needed. The body is empty, which leaves only the prefix and a newline in the dump.
  node->onHttpRequestCompleted(node, &response);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Http Test, dump data: \n");

  const std::string full = "HTTP Status Code: 200, tag = " + response.tag;
  // One byte of the buffer goes to the terminating zero. The full text has 29 + 200 = 229
  // characters, so the test needs a buffer below 230 bytes for a cut to happen at all.
  const std::string cut = full.substr(0, GoogleAnalytics::kStatusBufferSize - 1);
  const std::vector<std::string> lines = logLines();
  // std::find needs an equal line, so the logged line must end exactly at the cut.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "response code: " + cut), lines.end());
  EXPECT_FALSE(logContains(full));
}

TEST_F(AnalyticsTest, NoResponseLogsNothing) {
  GoogleAnalytics* node = bootNode();
  const size_t before = logLines().size();
  node->onHttpRequestCompleted(node, nullptr);
  EXPECT_EQ(logLines().size(), before);
}

TEST_F(AnalyticsTest, NullScreenNameSendsNothing) {
  // With a reachable host set, the missing request can only come from the null name and not from
  // hits being off.
  pointAtServer();
  bootNode()->call_google_analytics(nullptr);
  EXPECT_TRUE(httpRequests().empty());
  EXPECT_TRUE(logContains("no screen name"));
}

struct HostCase {
  const char* given;
  const char* kept;
  bool logged;
};

class AnalyticsHostTest : public LevelDriverTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(AnalyticsHostTest, HostIsKeptOrTurnedOffWithALogLine) {
  const HostCase& c = GetParam();
  setAnalyticsHost(c.given);
  EXPECT_EQ(analyticsSettings().collectionHost, c.kept);
  EXPECT_EQ(logContains("hits are off"), c.logged);
}

// The literal "off" is a valid choice and stays silent. The empty string and hosts with a slash or
// a space also end as "off", but with a log line.
INSTANTIATE_TEST_SUITE_P(Hosts, AnalyticsHostTest,
                         ::testing::Values(HostCase{"127.0.0.1:8080", "127.0.0.1:8080", false},
                                           HostCase{"[::1]:9000", "[::1]:9000", false},
                                           HostCase{"off", "off", false},
                                           HostCase{"", "off", true},
                                           HostCase{"host/path", "off", true},
                                           HostCase{"a host", "off", true}),
                         [](const auto& info) { return engine::test::caseName(info.param.given); });

TEST_F(LevelDriverTest, EmptyIdsAreIgnoredAndResetRestoresTheBuildDefaults) {
  // A copy by value, so the setters below cannot change what the results are compared with.
  const AnalyticsSettings defaults = analyticsSettings();
  setAnalyticsTrackingId("");
  setAnalyticsAppId("");
  EXPECT_EQ(analyticsSettings().trackingId, defaults.trackingId);
  EXPECT_EQ(analyticsSettings().appId, defaults.appId);
  setAnalyticsHost("127.0.0.1:1");
  setAnalyticsTrackingId("UA-1-1");
  resetAnalyticsSettings();
  EXPECT_EQ(analyticsSettings().collectionHost, defaults.collectionHost);
  EXPECT_EQ(analyticsSettings().trackingId, defaults.trackingId);
}

// Offline -------------------------------------------------------------------------------------------

struct OfflineCase {
  const char* name;
  bool hostOff;
};

void PrintTo(const OfflineCase& c, std::ostream* os) { *os << c.name; }

class OfflineLevelTest : public LevelDriverTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineLevelTest, LevelBuildsAndPlaysWithoutAnAnswer) {
  const OfflineCase& c = GetParam();
  setAnalyticsHost(c.hostOff ? std::string(kAnalyticsOff)
                             : "127.0.0.1:" + std::to_string(HttpTestServer::closedPort()));
  TestLevel* level = bootLevel(&levelFrameRow(5));
  ASSERT_NE(level, nullptr);
  EXPECT_NE(find<SettingPanel>(), nullptr);
  EXPECT_NE(level->celebration(), nullptr);
  // With the host off no request is even queued; with a closed port one is queued and fails later.
  EXPECT_EQ(httpRequests().size(), c.hostOff ? 0u : 1u);

  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(finishHttp());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  if (c.hostOff) {
    EXPECT_FALSE(logContains("response code"));
  } else {
    EXPECT_TRUE(logContains("response code: 0"));
    EXPECT_TRUE(logContains("response failed"));
    bool errorText = false;
    // "error buffer: " is 14 characters long. rfind with position 0 matches only at the start of
    // the line, and a size above 14 means that some error text follows the prefix.
    for (const std::string& line : logLines())
      if (line.rfind("error buffer: ", 0) == 0 && line.size() > 14) errorText = true;
    EXPECT_TRUE(errorText) << "the client's error text is logged";
  }

  // The level plays on.
  down(level_test::kHintAt);
  EXPECT_TRUE(level->lastPressTaken);
  back();
  EXPECT_EQ(TestLevel::destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Offline, OfflineLevelTest,
                         ::testing::Values(OfflineCase{"HostOff", true},
                                           OfflineCase{"ClosedPort", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Late answer ------------------------------------------------------------------------------------------

// A transport that answers 200 "late" only once the test opens its gate.
class GatedTransport : public engine::HttpTransport {
 public:
  // Shared by the test and the transport, because the transport itself is handed over to the HTTP
  // service. `open` is read and written only with the mutex held.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  explicit GatedTransport(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}

  // Holds the mutex except while waiting. The wait ends at least every 10 ms because raising the
  // abort flag notifies no one; without the timeout an abort would go unnoticed until the gate
  // opened.
  engine::HttpResponse perform(const engine::HttpTransfer&, const std::atomic<bool>& abort) override {
    std::unique_lock lock(gate_->mutex);
    while (!gate_->open && !abort) gate_->opened.wait_for(lock, std::chrono::milliseconds(10));
    engine::HttpResponse response;
    if (!gate_->open) {
      response.errorText = "aborted";
      return response;
    }
    response.statusCode = 200;
    const std::string body = "late";
    response.body.assign(body.begin(), body.end());
    return response;
  }

 private:
  std::shared_ptr<Gate> gate_;
};

TEST_F(LevelDriverTest, LateAnswerAfterTheLevelIsGoneReachesItsLiveNode) {
  auto gate = std::make_shared<GatedTransport::Gate>();
  // Must be installed before bootLevel, whose build sends the request.
  engine::Director::instance().http().setTransport(std::make_unique<GatedTransport>(gate));
  setAnalyticsHost("127.0.0.1:1");  // the gated transport reaches no host at all
  TestLevel* level = bootLevel(&levelFrameRow(5));
  ASSERT_NE(level, nullptr);
  // A raw pointer that is still used after the scene is gone. That works only because the pending
  // request holds a reference, which the count of 1 below confirms.
  GoogleAnalytics* node = find<GoogleAnalytics>();
  ASSERT_NE(node, nullptr);

  back();
  frames(2);
  EXPECT_EQ(TestLevel::destroyed, 1);
  EXPECT_EQ(find<GoogleAnalytics>(), nullptr);
  ASSERT_EQ(engine::Director::instance().http().pendingCount(), 1u);
  EXPECT_EQ(node->referenceCount(), 1) << "only the pending request holds the node";
  EXPECT_EQ(node->parent(), nullptr);

  {
    // The block ends before notify_all, so the woken thread does not run straight into a mutex
    // that is still locked.
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(finishHttp());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Http Test, dump data: late\n");
  EXPECT_TRUE(logContains("POST test1 completed"));
  EXPECT_TRUE(logContains("Success. Thank You"));
  EXPECT_EQ(engine::Director::instance().http().pendingCount(), 0u);
}

TEST_F(LevelDriverTest, AnalyticsSceneHoldsOneTouchableNode) {
  engine::RefPtr<engine::Scene> scene = GoogleAnalytics::scene();
  ASSERT_EQ(scene->childrenCount(), 1u);
  auto* node = dynamic_cast<GoogleAnalytics*>(scene->children()[0].get());
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->isTouchEnabled());
  EXPECT_EQ(node->referenceCount(), 1);
}

}  // namespace
