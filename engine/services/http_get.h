#pragma once
// A blocking HTTP(S) GET for worker threads (libcurl). Only http and https, also across
// redirects; the body is capped so a wrong address cannot fill the memory.

#include <atomic>
#include <cstddef>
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

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options);

/// Percent-encodes a query component (RFC 3986 unreserved characters pass).
std::string UrlEncode(std::string_view text);

}  // namespace engine
