#pragma once
// A blocking HTTP(S) GET for worker threads (libcurl). Only http and https, also across
// redirects; the body is capped so a wrong address cannot fill the memory.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpGetOptions {
    long connectTimeoutMs = 3000;
    long timeoutMs = 5000;         // the whole transfer
    std::size_t maxBodyBytes = 256 * 1024;
    const std::atomic<bool>* cancel = nullptr;  // set to abort early (from any thread)
};

struct HttpGetResult {
    bool ok = false;      // transfer done with status 200
    long status = 0;      // HTTP status, 0 when none arrived
    std::string body;
    std::string error;    // why not ok
};

#if !defined(__EMSCRIPTEN__)
HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options);
#else
/// The browser's GET (emscripten_fetch): `done` runs later on the main thread, between
/// frames. The page's own rules apply (the same origin, or CORS). Destroying the returned
/// request before the answer means `done` never runs (the transfer ends by its timeout).
/// `options.cancel` is not used.
class HttpRequest;
std::shared_ptr<HttpRequest> HttpGetAsync(const std::string& url, const HttpGetOptions& options,
                                          std::function<void(HttpGetResult)> done);
#endif

/// Percent-encodes a query component (RFC 3986 unreserved characters pass).
std::string UrlEncode(std::string_view text);

}  // namespace engine
