#pragma once
// The screen-view hit every level build sends: one HTTP GET in the form of version 1 of the
// analytics service's Measurement Protocol, answered on the main thread and only logged.
//
// Where the hit goes is a setting: the collection host, the tracking id and the app id have
// build-time defaults (the macros TOVIMAREL_ANALYTICS_HOST, TOVIMAREL_ANALYTICS_TRACKING_ID
// and TOVIMAREL_ANALYTICS_APP_ID) and can be changed at run time. The host "off" (the
// default unless a build sets one) sends nothing, so tests and the runner reach no host
// unless they name one, such as a loopback server of their own. Main thread only.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/node/layer.h"
#include "engine/node/scene.h"

namespace engine {
struct HttpResponse;
}

/// The collection host that sends nothing.
inline constexpr const char* kAnalyticsOff = "off";

/// Where hits go and whose they are.
struct AnalyticsSettings {
  /// Host (with an optional ":port") of "http://<host>/collect", or kAnalyticsOff.
  std::string collectionHost;
  /// The `tid` parameter: the property id of the analytics account.
  std::string trackingId;
  /// The `aid` parameter: the app's package id.
  std::string appId;
};

/// The settings in force; starts at the build-time defaults.
const AnalyticsSettings& analyticsSettings();
/// Sets the collection host ("127.0.0.1:8080", "off"...). An empty text or one with a
/// character no host name has (anything but letters, digits and . - _ : [ ]) is logged and
/// turns the hits off. The runner's `--analytics-host` calls this.
void setAnalyticsHost(std::string_view host);
/// Sets the tracking id sent from now on (empty is logged and ignored).
void setAnalyticsTrackingId(std::string_view trackingId);
/// Sets the app id sent from now on (empty is logged and ignored).
void setAnalyticsAppId(std::string_view appId);
/// Puts the three settings back to their build-time defaults (tests).
void resetAnalyticsSettings();

/// The node that sends a level's hit. Levels make it with its constructor, add it to their
/// layer and call call_google_analytics() once; a pending request keeps it alive after its
/// level is gone, until the answer has been delivered.
class GoogleAnalytics : public engine::Layer {
 public:
  /// The app name, already URL-encoded (`an`, and the start of `cid`).
  static constexpr const char* kAppName = "Tovimarel";
  /// The app version (`av`).
  static constexpr const char* kAppVersion = "1.0.3";
  /// The request's tag, used in log lines only.
  static constexpr const char* kRequestTag = "POST test1";
  /// Most body bytes written to standard output; the rest of a longer body is left out.
  static constexpr std::size_t kMaxDumpBytes = 4096;
  /// Size of the buffer of the status line, terminator included.
  static constexpr std::size_t kStatusBufferSize = 64;

  /// Touch delivery on, then createActor(). No static factory: levels use makeRef.
  GoogleAnalytics();
  /// Runs once the level and any pending request have let go.
  ~GoogleAnalytics() override;

  /// A new scene holding a new node (the scene owns it).
  static engine::RefPtr<engine::Scene> scene();

  /// Does nothing.
  void createActor();
  /// Sends one screen-view hit naming screenName (inserted unescaped) through the engine's
  /// HTTP client, unless the host is off. A null name is logged and sends nothing.
  void call_google_analytics(const char* screenName);
  /// The response callback (main thread): logs the tag, the status and the outcome, and
  /// writes a successful body to standard output (at most kMaxDumpBytes of it). A null
  /// response does nothing.
  void onHttpRequestCompleted(engine::Node* sender, const engine::HttpResponse* response);
};
