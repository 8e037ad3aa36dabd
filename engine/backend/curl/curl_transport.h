#pragma once
// The libcurl backend of the HTTP client.

#include <cstddef>
#include <memory>

#include "engine/services/http_client.h"

namespace engine {

/// Most body bytes a response may carry; a longer body fails the request (keeps memory bounded).
inline constexpr std::size_t kCurlMaxBodyBytes = std::size_t{1} << 20;

/// Makes a transport that carries out requests with libcurl (http and https only, no
/// redirects, loopback never through a proxy). Initialises libcurl once per process; call
/// it on the main thread. The caller owns the result (usually hands it to HttpClient);
/// null, after a log line, when libcurl cannot be initialised.
std::unique_ptr<HttpTransport> makeCurlTransport();

}  // namespace engine
