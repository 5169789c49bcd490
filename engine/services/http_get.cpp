/*
 * Fetches one address with libcurl, blocking the calling thread, and percent-encodes text for
 * queries. HttpGet keeps a Transfer on its stack and hands it to both callbacks: OnData collects
 * the body in it and OnProgress polls its cancel flag. Once the transfer ends, HttpGet turns the
 * outcome into either a body or an error text. In the browser build only UrlEncode remains.
 */
#include "engine/services/http_get.h"

#if !defined(__EMSCRIPTEN__)
#include <curl/curl.h>

#include <mutex>
#endif

namespace engine {
#if !defined(__EMSCRIPTEN__)
namespace {

struct Transfer {
    std::string body;
    std::size_t cap;
    bool overflow = false;
    const std::atomic<bool>* cancel;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // A body of exactly cap bytes still passes. The flag is needed because libcurl reports the
    // abort only as a general write error.
    if (t->body.size() + n > t->cap) {
        t->overflow = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A nonzero return makes libcurl abort the transfer. Without a cancel flag the answer is 0
    // throughout.
    return t->cancel && t->cancel->load() ? 1 : 0;
}

}  // namespace

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options) {
    static std::once_flag init;
    // Several workers may make their first request at once, and the global setup must run a single
    // time before a handle is made.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpGetResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot start libcurl";
        return result;
    }
    Transfer t{{}, options.maxBodyBytes, false, options.cancel};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker thread: no SIGALRM for timeouts
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "minigolf");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // libcurl leaves the progress callback out unless this is 0, and cancelling depends on that
    // callback.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    // The status has to be read before the cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);

    // Tested first because an overflow also sets code to an error, whose text would hide the real
    // cause.
    if (t.overflow) {
        result.error = "the answer is larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (result.status != 200) {
        result.error = "HTTP status " + std::to_string(result.status);
    } else {
        result.ok = true;
        result.body = std::move(t.body);
    }
    return result;
}
#endif

std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned so that the shift gives an index from 0 to 15. A space
    // becomes %20, and a two-byte UTF-8 letter becomes two such groups.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace engine
