/*
 * Turns a screen name into one GET request and logs what comes back. The settings live in a single
 * static object: the setters change it, and each send reads it afresh, so a change affects later
 * hits and not one already queued. The answer returns through a callback that ends in
 * onHttpRequestCompleted().
 */
#include "GoogleAnalytics.h"

#include <cstdio>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/log.h"
#include "engine/services/http_client.h"
#include "engine/time/director.h"

#ifndef TOVIMAREL_ANALYTICS_HOST
#define TOVIMAREL_ANALYTICS_HOST "off"
#endif
#ifndef TOVIMAREL_ANALYTICS_TRACKING_ID
#define TOVIMAREL_ANALYTICS_TRACKING_ID "UA-00000000-1"
#endif
#ifndef TOVIMAREL_ANALYTICS_APP_ID
#define TOVIMAREL_ANALYTICS_APP_ID "org.tovimarel.app"
#endif

namespace {

AnalyticsSettings defaults() {
  return {TOVIMAREL_ANALYTICS_HOST, TOVIMAREL_ANALYTICS_TRACKING_ID, TOVIMAREL_ANALYTICS_APP_ID};
}

// Built on the first call, so it is ready however early a setter or a reader runs.
AnalyticsSettings& current() {
  static AnalyticsSettings settings = defaults();
  return settings;
}

// The ranges are spelled out, so the locale plays no part. Brackets and colons let an IPv6 host
// with a port through, such as [::1]:8080, while a slash, a question mark or a space is refused
// and cannot alter the path.
bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
}

bool isHostName(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host)
    if (!isHostChar(c)) return false;
  return true;
}

}  // namespace

const AnalyticsSettings& analyticsSettings() { return current(); }

void setAnalyticsHost(std::string_view host) {
  if (!isHostName(host)) {
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    engine::log("analytics: \"%.*s\" is not a host name; hits are off",
                static_cast<int>(host.size()), host.data());
    // A bad host replaces the earlier one, whereas the two id setters below keep the earlier
    // value.
    current().collectionHost = kAnalyticsOff;
    return;
  }
  current().collectionHost = std::string(host);
}

void setAnalyticsTrackingId(std::string_view trackingId) {
  if (trackingId.empty()) {
    engine::log("analytics: empty tracking id ignored");
    return;
  }
  current().trackingId = std::string(trackingId);
}

void setAnalyticsAppId(std::string_view appId) {
  if (appId.empty()) {
    engine::log("analytics: empty app id ignored");
    return;
  }
  current().appId = std::string(appId);
}

void resetAnalyticsSettings() { current() = defaults(); }

GoogleAnalytics::GoogleAnalytics() {
  setTouchEnabled(true);
  createActor();
}

GoogleAnalytics::~GoogleAnalytics() = default;

engine::RefPtr<engine::Scene> GoogleAnalytics::scene() {
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  scene->addChild(engine::makeRef<GoogleAnalytics>());
  return scene;
}

void GoogleAnalytics::createActor() {}

void GoogleAnalytics::call_google_analytics(const char* screenName) {
  if (!screenName) {
    engine::log("analytics: no screen name; nothing sent");
    return;
  }
  const AnalyticsSettings& settings = current();
  // Compares the text, not the pointers. A null name has been logged by now, even with hits off.
  if (settings.collectionHost == kAnalyticsOff) return;

  const engine::Size window = engine::Director::instance().winSize();
  // The cast drops the fraction and keeps to_string() from printing decimals: 1024 by 768 gives
  // sr=1024x768, not 1024.000000x768.000000.
  const int w = static_cast<int>(window.width);
  const int h = static_cast<int>(window.height);

  std::string url = "http://" + settings.collectionHost;
  url += "/collect?v=1&ul=en-us&t=appview&sr=";
  url += std::to_string(w) + "x" + std::to_string(h);
  url += "&an=";
  url += kAppName;
  url += "&a=448166238&tid=";
  url += settings.trackingId;
  url += "&aid=";
  url += settings.appId;
  // The client id is the app name followed directly by the tracking id, TovimarelUA-00000000-1
  // with the default.
  url += "&cid=";
  url += kAppName;
  url += settings.trackingId;
  url += "&_u=.sB&av=";
  url += kAppVersion;
  url += "&_v=ma1b3&cd=";
  url += screenName;
  url += "&qt=2500&z=185";

  engine::HttpRequest request;
  request.method = engine::HttpMethod::Get;
  request.url = std::move(url);
  request.tag = kRequestTag;
  // The request owns this node until its answer is delivered, so the raw pointer in the
  // callback stays valid even when the level that made the node is gone.
  request.target = engine::RefPtr<engine::Ref>(this);
  request.callback = [this](const engine::HttpResponse& response) {
    onHttpRequestCompleted(this, &response);
  };
  engine::Director::instance().http().send(std::move(request));
}

void GoogleAnalytics::onHttpRequestCompleted(engine::Node* sender,
                                             const engine::HttpResponse* response) {
  (void)sender;
  if (!response) return;

  const char* tag = response->tag.c_str();
  if (!response->tag.empty()) engine::log("%s completed", tag);

  const int status = static_cast<int>(response->statusCode);
  // With status 200 and this class's tag the line takes 39 characters and a terminator; snprintf
  // cuts a longer one to fit.
  char statusString[kStatusBufferSize];
  std::snprintf(statusString, sizeof statusString, "HTTP Status Code: %d, tag = %s", status, tag);
  engine::log("response code: %d", status);
  engine::log("response code: %s", statusString);

  if (status == 200) engine::log("Success. Thank You");

  // The status is logged before this check, so a failed request leaves its code in the log too.
  if (!response->succeeded) {
    engine::log("response failed");
    engine::log("error buffer: %s", response->errorText.c_str());
    return;
  }

  const std::vector<char>& body = response->body;
  // A body of 5000 bytes shows 4096 and the log line below reports the cut.
  const std::size_t shown = body.size() < kMaxDumpBytes ? body.size() : kMaxDumpBytes;
  std::fputs("Http Test, dump data: ", stdout);
  // Written by count, because the body is raw bytes without a terminator.
  if (shown > 0) std::fwrite(body.data(), 1, shown, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (shown < body.size())
    engine::log("analytics: response body cut to %zu of %zu bytes", shown, body.size());
}
