/*
 * Stands between the game's HTTP client and the real transport and lets through only requests to
 * one host and port. Each request's URL is taken apart by parseUrlAuthority() and compared with
 * the allowed host; a mismatch comes back as a response carrying just an error text. Both sides
 * are lower-cased first, since the comparison is an exact one.
 */
#include "http_guard.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

std::string lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class GuardedTransport : public engine::HttpTransport {
 public:
  GuardedTransport(std::unique_ptr<engine::HttpTransport> inner, std::optional<AnalyticsHost> allowed)
      : inner_(std::move(inner)), allowed_(std::move(allowed)) {
    if (allowed_) allowed_->host = lower(allowed_->host);
  }

  engine::HttpResponse perform(const engine::HttpTransfer& transfer,
                               const std::atomic<bool>& abort) override {
    engine::HttpResponse refused;
    const std::optional<UrlAuthority> target = parseUrlAuthority(transfer.url);
    if (!allowed_) {
      refused.errorText = "not sent: no --analytics-host given, requests stay on this machine";
      return refused;
    }
    // Port 0 means the option named none, so the request's own scheme decides: https needs 443,
    // http needs 80. For a URL that didn't parse, the 80 only fills the error text.
    const int allowedPort =
        allowed_->port != 0 ? allowed_->port : (target && target->scheme == "https" ? 443 : 80);
    // The test for an empty target must come first, as the others read through it.
    if (!target || target->host != allowed_->host || target->port != allowedPort) {
      refused.errorText = "not sent: only " + allowed_->host + ":" + std::to_string(allowedPort) +
                          " (--analytics-host) may be reached";
      return refused;
    }
    if (!inner_) {
      refused.errorText = "no transport";
      return refused;
    }
    return inner_->perform(transfer, abort);
  }

 private:
  std::unique_ptr<engine::HttpTransport> inner_;
  std::optional<AnalyticsHost> allowed_;
};

}  // namespace

std::optional<UrlAuthority> parseUrlAuthority(const std::string& url) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos) return std::nullopt;
  UrlAuthority out;
  out.scheme = lower(url.substr(0, sep));
  if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
  const size_t start = sep + 3;
  // The authority ends at the first '/', '?' or '#', so an '@' or ':' in the path or query can't
  // be taken for part of the host.
  const size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // User information before '@' is not part of the host.
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string portText;
  // A bracketed IPv6 host has colons of its own, so it is cut at ']' before any search for a port.
  // Only ":port" or nothing may follow the bracket.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    out.host = authority.substr(1, close - 1);
    const std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
    }
  } else {
    const size_t colon = authority.find(':');
    out.host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  if (out.host.empty()) return std::nullopt;
  out.host = lower(out.host);
  out.port = out.scheme == "https" ? 443 : 80;
  // A bare trailing colon, as in "host:", leaves the text empty and keeps the scheme's default
  // port.
  if (!portText.empty()) {
    int port = 0;
    const char* last = portText.data() + portText.size();
    const auto [ptr, ec] = std::from_chars(portText.data(), last, port);
    // The whole text must be a number: "80x" stops before the x and is refused, as are 0 and 70000
    // by the range.
    if (ec != std::errc() || ptr != last || port < 1 || port > 65535) return std::nullopt;
    out.port = port;
  }
  return out;
}

std::unique_ptr<engine::HttpTransport> makeGuardedTransport(
    std::unique_ptr<engine::HttpTransport> inner, std::optional<AnalyticsHost> allowed) {
  return std::make_unique<GuardedTransport>(std::move(inner), std::move(allowed));
}
