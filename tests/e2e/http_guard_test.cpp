// The runner's HTTP guard: no request leaves the machine unless --analytics-host names
// its host, and then only to that host and port.

#include "http_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

class CountingTransport : public engine::HttpTransport {
 public:
  explicit CountingTransport(std::vector<std::string>& urls) : urls_(urls) {}
  engine::HttpResponse perform(const engine::HttpTransfer& transfer,
                               const std::atomic<bool>&) override {
    urls_.push_back(transfer.url);
    engine::HttpResponse r;
    r.statusCode = 200;
    return r;
  }

 private:
  std::vector<std::string>& urls_;
};

struct GuardCase {
  const char* name;
  const char* allowed;  // --analytics-host, or null for none
  const char* url;
  bool passes;
};

class HttpGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(HttpGuard, PassesOnlyRequestsToTheAnalyticsHostAndPort) {
  const GuardCase& c = GetParam();
  std::optional<AnalyticsHost> allowed;
  if (c.allowed) {
    const size_t colon = std::string(c.allowed).rfind(':');
    allowed = AnalyticsHost{std::string(c.allowed).substr(0, colon),
                            colon == std::string::npos ? 0 : std::stoi(std::string(c.allowed).substr(colon + 1))};
  }
  std::vector<std::string> sent;
  auto guard = makeGuardedTransport(std::make_unique<CountingTransport>(sent), allowed);
  engine::HttpTransfer transfer;
  transfer.url = c.url;
  const std::atomic<bool> abort{false};
  const engine::HttpResponse response = guard->perform(transfer, abort);

  if (c.passes) {
    EXPECT_EQ(sent, std::vector<std::string>{c.url});
    EXPECT_EQ(response.statusCode, 200);
  } else {
    EXPECT_TRUE(sent.empty()) << "the request reached the network";
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_FALSE(response.errorText.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, HttpGuard,
    ::testing::Values(
        GuardCase{"NoHostGivenBlocksEverything", nullptr, "http://127.0.0.1:8080/collect", false},
        GuardCase{"TheAnalyticsHostAndPort", "127.0.0.1:8080", "http://127.0.0.1:8080/collect?v=1", true},
        GuardCase{"HostNamesIgnoreCase", "Stats.Example:8080", "http://stats.example:8080/collect", true},
        GuardCase{"AnotherPort", "127.0.0.1:8080", "http://127.0.0.1:8081/collect", false},
        GuardCase{"AnotherHost", "127.0.0.1:8080", "http://www.google-analytics.com/collect", false},
        GuardCase{"HostAsUserInfoTrick", "127.0.0.1:8080", "http://127.0.0.1:8080@elsewhere.example/x", false},
        GuardCase{"HostAsPathTrick", "127.0.0.1:8080", "http://elsewhere.example/127.0.0.1:8080", false},
        GuardCase{"DefaultPortOfHttp", "stats.example", "http://stats.example/collect", true},
        GuardCase{"DefaultPortOfHttps", "stats.example", "https://stats.example/collect", true},
        GuardCase{"ExplicitPortIsNotTheDefault", "stats.example", "http://stats.example:8080/collect", false},
        GuardCase{"NotHttp", "stats.example", "ftp://stats.example/collect", false},
        GuardCase{"NotAUrl", "stats.example", "stats.example/collect", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpGuardUrl, ReadsSchemeHostAndPort) {
  const auto v6 = parseUrlAuthority("HTTP://[::1]:9000/collect");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->scheme, "http");
  EXPECT_EQ(v6->host, "::1");
  EXPECT_EQ(v6->port, 9000);
  EXPECT_FALSE(parseUrlAuthority("http://host:99999/"));
  EXPECT_FALSE(parseUrlAuthority("http://:80/"));
}

}  // namespace
