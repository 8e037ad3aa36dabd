/*
 * Carries out an HTTP GET by driving a libcurl easy handle through a multi handle on the calling
 * thread. perform() sets the options, then alternates transfer work with short waits until the
 * transfer reports its result, the abort flag is set or libcurl fails. Body bytes arrive through a
 * callback during that work and go straight into the response; failures come back as text beside
 * them. The factory initialises libcurl once, before it hands out a transport.
 */
#include "engine/backend/curl/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "engine/base/log.h"

namespace engine {
namespace {

// How long one wait for socket activity may last; bounds how late an abort is noticed.
constexpr int kPollMillis = 50;

struct Body {
  std::vector<char>* bytes;
  bool overflow = false;
};

// libcurl may call this many times for one response, each time with the next piece. A piece that
// would pass the limit is dropped whole: with 1048000 bytes held, 576 more still fit and 577 do
// not.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t n = size * count;
  if (body->bytes->size() + n > kCurlMaxBodyBytes) {
    body->overflow = true;
    return 0;  // makes libcurl end the transfer with a write error
  }
  body->bytes->insert(body->bytes->end(), data, data + n);
  return n;
}

// The lower bound matters because libcurl reads a total timeout of 0 as no limit; 0.0004 s becomes
// 1 ms and 2.5 s becomes 2500.
long toMillis(double seconds) {
  // A day is past any sensible limit and keeps the conversion in range.
  return std::lround(std::clamp(seconds, 0.001, 86400.0) * 1000.0);
}

class CurlTransport final : public HttpTransport {
 public:
  HttpResponse perform(const HttpTransfer& transfer, const std::atomic<bool>& abort) override {
    HttpResponse response;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
      if (easy) curl_easy_cleanup(easy);
      if (multi) curl_multi_cleanup(multi);
      response.errorText = "could not create a libcurl handle";
      return response;
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    Body body{&response.body};
    const long timeout = toMillis(transfer.timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);

    // The multi interface lets the loop look at the abort flag every few milliseconds,
    // where a blocking easy transfer would only notice it about once a second.
    CURLcode result = CURLE_OK;
    bool aborted = false;
    bool done = false;
    curl_multi_add_handle(multi, easy);
    while (!done) {
      if (abort.load()) {
        aborted = true;
        break;
      }
      int running = 0;
      CURLMcode mc = curl_multi_perform(multi, &running);
      int queued = 0;
      // The queue is read before running is judged, since a finished transfer drops out of that
      // count in the same pass that queues its result.
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
          result = msg->data.result;
          done = true;
        }
      }
      if (done) break;
      if (mc == CURLM_OK && running == 0) {
        response.errorText = "libcurl: transfer ended without a result";
        break;
      }
      if (mc == CURLM_OK) mc = curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr);
      if (mc != CURLM_OK) {
        response.errorText = std::string("libcurl: ") + curl_multi_strerror(mc);
        break;
      }
    }

    // Stays 0 when no response came. An aborted or cut-off transfer can still carry a status such
    // as 200, so errorText has to be looked at too.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = status;
    // Overflow is tested before the general failure because it also ends as a write error, whose
    // text would hide the real reason.
    if (aborted) {
      response.errorText = "aborted";
    } else if (done && body.overflow) {
      response.errorText = "response body larger than " + std::to_string(kCurlMaxBodyBytes) + " bytes";
    } else if (done && result != CURLE_OK) {
      response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    }
    // The easy handle must leave the multi handle before either is cleaned up.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    return response;
  }
};

}  // namespace

// The outcome of the single initialisation is kept, so after a failure later calls return null
// without another attempt or log line.
std::unique_ptr<HttpTransport> makeCurlTransport() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    ready = rc == CURLE_OK;
    if (!ready) log("http: libcurl failed to initialise: %s", curl_easy_strerror(rc));
  });
  if (!ready) return nullptr;
  return std::make_unique<CurlTransport>();
}

}  // namespace engine
