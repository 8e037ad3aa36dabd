#pragma once
// Keeps the game's HTTP requests on the machine unless --analytics-host names a host.

#include <memory>
#include <optional>
#include <string>

#include "engine/services/http_client.h"
#include "options.h"

/// The scheme, host and port of an http or https URL; nullopt for anything else.
struct UrlAuthority {
  std::string scheme;  ///< "http" or "https", lower case
  std::string host;    ///< lower case, IPv6 without brackets
  int port = 0;        ///< the given port, else the scheme's default
};
/// Reads the scheme, host and port of url; nullopt when it is not an http or https URL
/// with a host (and a port 1..65535 when it names one).
std::optional<UrlAuthority> parseUrlAuthority(const std::string& url);

/// A transport that hands a request to inner only when its URL's host and port are the
/// allowed analytics host's (the scheme's default port when that names none); any other
/// request fails at once with status 0 and an error text, without touching the network.
/// With no allowed host every request fails so. inner may be null (then the allowed ones
/// fail too). Owns inner.
std::unique_ptr<engine::HttpTransport> makeGuardedTransport(
    std::unique_ptr<engine::HttpTransport> inner, std::optional<AnalyticsHost> allowed);
