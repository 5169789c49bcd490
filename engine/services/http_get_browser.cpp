// The browser build's HTTP GET: no threads and no sockets there, the page fetches for us.
#if defined(__EMSCRIPTEN__)
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/services/http_get.h"

namespace engine {

class HttpRequest {
public:
    std::function<void(HttpGetResult)> done;
    std::size_t cap = 0;
    // The transfer's own reference, dropped when it ends; the caller holds the other.
    std::shared_ptr<HttpRequest> self;
};

namespace {

void Finish(emscripten_fetch_t* fetch, bool transferred) {
    auto* request = static_cast<HttpRequest*>(fetch->userData);
    HttpGetResult result;
    result.status = fetch->status;
    if (!transferred || fetch->status == 0) {
        result.error = "the request failed (network, timeout, or refused by the page's origin rules)";
    } else if (static_cast<std::size_t>(fetch->numBytes) > request->cap) {
        result.error = "the answer is larger than " + std::to_string(request->cap) + " bytes";
    } else if (fetch->status != 200) {
        result.error = "HTTP status " + std::to_string(fetch->status);
    } else {
        result.ok = true;
        result.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    std::shared_ptr<HttpRequest> keep = std::move(request->self);
    // Only the transfer still holding it means the caller has gone: nobody to tell.
    if (keep.use_count() > 1 && keep->done) keep->done(std::move(result));
}

}  // namespace

std::shared_ptr<HttpRequest> HttpGetAsync(const std::string& url, const HttpGetOptions& options,
                                          std::function<void(HttpGetResult)> done) {
    auto request = std::make_shared<HttpRequest>();
    request->done = std::move(done);
    request->cap = options.maxBodyBytes;
    request->self = request;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.timeoutMs);
    attr.userData = request.get();
    attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { Finish(f, f->status != 0); };
    emscripten_fetch(&attr, url.c_str());
    return request;
}

}  // namespace engine
#endif
