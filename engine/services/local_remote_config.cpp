/*
 * Puts bundled defaults, overlaid with a cached or fetched document, into effect and refreshes
 * them without holding up a frame. The constructor loads defaults and cache; FetchConfigs then
 * starts a transfer whose result lands in a shared Exchange. PollInput has to be called in later
 * frames to pick that result up and pass it to Deliver, which swaps the values before Complete
 * raises the events. On the desktop a detached thread fills the Exchange under its mutex and
 * touches nothing else of the client. ConfigValues does the typed parsing, lookup and merging.
 */
#include "engine/services/local_remote_config.h"

#include <cctype>
#include <thread>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/services/http_get.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/bounded_read.h"
#include "engine/storage/data_folder.h"

namespace engine {
namespace {

using nlohmann::json;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsHttp(std::string_view source) { return StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://"); }

// The group name in front of each key keeps a user and an app attribute of the same name apart.
// User level=3 and app lang=en add "?user.level=3&app.lang=en", or the same pairs after "&" when
// the address already has a query.
std::string WithQuery(const std::string& url, const ConfigAttributes& user, const ConfigAttributes& app) {
    std::string query;
    auto add = [&](std::string_view group, const ConfigAttributes& attributes) {
        for (const auto& [key, value] : attributes)
        {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + string.
            if (!query.empty()) query += '&';
            query.append(group).append(".").append(UrlEncode(key)).append("=").append(UrlEncode(value));
        }
    };
    add("user", user);
    add("app", app);
    if (query.empty()) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace

// [SECTION] values

std::optional<ConfigValues> ConfigValues::Parse(std::string_view text, std::string* error) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the error text tells apart from valid JSON of another kind, such as [1, 2].
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = doc.is_discarded() ? "not JSON" : "not a JSON object";
        return std::nullopt;
    }
    ConfigValues values;
    for (const auto& [key, value] : doc.items()) {
        // The bounds are inclusive and count bytes, not characters: a 128-byte key passes, a
        // 129-byte key is skipped. One oversized entry does not reject the rest of the document.
        if (key.size() > kMaxKeyBytes || (value.is_string() && value.get_ref<const std::string&>().size() > kMaxValueBytes)) {
            Log::Warning("RemoteConfig: ignoring the value of '" + key.substr(0, 64) + "': longer than " +
                         std::to_string(key.size() > kMaxKeyBytes ? kMaxKeyBytes : kMaxValueBytes) + " bytes");
            continue;
        }
        // Integers are stored as double, so 5 becomes 5.0. Null, arrays and objects match no
        // branch and are left out without a warning.
        if (value.is_boolean()) values.Set(key, value.get<bool>());
        else if (value.is_number()) values.Set(key, value.get<double>());
        else if (value.is_string()) values.Set(key, value.get<std::string>());
    }
    return values;
}

std::string ConfigValues::ToJson() const {
    json doc = json::object();
    // An explicit pair, not a structured binding: clang 14 cannot capture bindings in lambdas.
    for (const auto& entry : values_) {
        const std::string& key = entry.first;
        std::visit([&](const auto& v) { doc[key] = v; }, entry.second);
    }
    return doc.dump(2) + "\n";
}

// Types are not converted: the string "true" or the number 1 under this key gives defaultValue.
bool ConfigValues::GetBool(std::string_view key, bool defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<bool>(it->second) ? std::get<bool>(it->second) : defaultValue;
}

std::string ConfigValues::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end() && std::holds_alternative<std::string>(it->second)) return std::get<std::string>(it->second);
    return std::string(defaultValue);
}

double ConfigValues::GetNumber(std::string_view key, double defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second)
                                                                             : defaultValue;
}

void ConfigValues::Overlay(const ConfigValues& over) {
    for (const auto& [key, value] : over.values_) values_[key] = value;
}

// [SECTION] client

LocalRemoteConfig::LocalRemoteConfig(RemoteConfigSettings settings)
    : config_(std::move(settings)),
      cachePath_(config_.cacheFile.is_absolute() ? config_.cacheFile : DataFolder::File(config_.cacheFile)) {
    std::string error;
    // Unreadable or malformed defaults leave defaults_ empty, so lookups fall back on what their
    // callers pass.
    if (const BoundedRead read = ReadRegularFile(config_.defaultsFile, config_.maxDocumentBytes)) {
        if (auto parsed = ConfigValues::Parse(*read.text, &error)) defaults_ = std::move(*parsed);
        else Log::Warning("RemoteConfig: the defaults in " + config_.defaultsFile.string() + " are " + error);
    } else {
        Log::Warning("RemoteConfig: cannot read the defaults " + config_.defaultsFile.string());
    }
    values_ = defaults_;
    // A missing cache is normal before the first good fetch, so it gives no warning.
    std::error_code ec;
    if (std::filesystem::exists(cachePath_, ec)) {
        // Bounded like a fetch: an oversized cache would otherwise slow every later start.
        const BoundedRead read = ReadRegularFile(cachePath_, config_.maxDocumentBytes);
        auto cached = read ? ConfigValues::Parse(*read.text, &error) : std::nullopt;
        if (cached) {
            values_.Overlay(*cached);
            origin_ = ConfigOrigin::Cached;
        } else {
            const auto aside = MoveAsideCorrupt(cachePath_);
            Log::Warning("RemoteConfig: the cached copy could not be read (" + (read ? error : read.error) +
                         "); kept it as " + aside.string());
        }
    }
    settings_.Replace(values_);
}

LocalRemoteConfig::~LocalRemoteConfig() {
    if (!exchange_) return;
    exchange_->cancel = true;  // curl notices within its progress interval
    // Quitting waits a moment for a cancelled transfer to let go of its connection; a file
    // read that hangs (a stuck network folder) is simply left behind.
    if (!exchange_->http) return;
    std::unique_lock lock(exchange_->mutex);
    // The predicate also covers an outcome stored before the wait began, whose notification has
    // already passed.
    exchange_->done.wait_for(lock, std::chrono::milliseconds(1500), [&] { return exchange_->outcome.has_value(); });
}

void LocalRemoteConfig::FetchConfigs(const ConfigAttributes& userAttributes, const ConfigAttributes& appAttributes) {
    // With no source there is nothing to transfer: the request is merely counted, and PollInput
    // answers it once the frame number has moved past requestFrame_.
    if (config_.source.empty()) {
        ++localAnswers_;
        requestFrame_ = Time::frameCount;
        return;
    }
    if (fetching_) {
        queued_ = {userAttributes, appAttributes};
        return;
    }
    StartFetch(userAttributes, appAttributes);
}

// Static because it may run on the worker thread, where the client must not be touched. Another
// scheme, such as ftp, is refused here instead of being tried as a file name.
LocalRemoteConfig::Outcome LocalRemoteConfig::ReadSource(const std::string& target, std::size_t maxBytes) {
    Outcome outcome;
    if (target.find("://") != std::string::npos)
        outcome.error = "only http, https and file paths are fetched";
    else if (BoundedRead read = ReadRegularFile(target, maxBytes))
        outcome = {true, std::move(*read.text), {}};
    else
        outcome.error = "cannot read the file: " + read.error;
    return outcome;
}

void LocalRemoteConfig::StartFetch(const ConfigAttributes& user, const ConfigAttributes& app) {
    requestFrame_ = Time::frameCount;
    const std::string source = config_.source;
    const bool http = IsHttp(source);
    const std::string target = http ? WithQuery(source, user, app) : source;
    auto exchange = std::make_shared<Exchange>();
    exchange->http = http;
    HttpGetOptions options;
    options.connectTimeoutMs = config_.connectTimeoutMs;
    options.timeoutMs = config_.timeoutMs;
    options.maxBodyBytes = config_.maxDocumentBytes;
    // This pointer leads into the Exchange, which outlives the transfer because the worker's
    // closure holds its own reference to it.
    options.cancel = &exchange->cancel;
    const std::size_t maxBytes = config_.maxDocumentBytes;
#if defined(__EMSCRIPTEN__)
    // No threads in the browser: the page fetches and calls back on this thread between
    // frames; a file (of the page's own file system) is read at once.
    if (http) {
        request_ = HttpGetAsync(target, options, [exchange](HttpGetResult r) {
            exchange->outcome = Outcome{r.ok, std::move(r.body), std::move(r.error)};
        });
    } else {
        exchange->outcome = ReadSource(target, maxBytes);
    }
#else
    // Detached: the exchange is all it shares, and the client may be gone when it ends.
    std::thread([exchange, http, target, options, maxBytes] {
        Outcome outcome;
        if (http) {
            HttpGetResult r = HttpGet(target, options);
            outcome = {r.ok, std::move(r.body), std::move(r.error)};
        } else {
            outcome = ReadSource(target, maxBytes);
        }
        std::lock_guard lock(exchange->mutex);
        exchange->outcome = std::move(outcome);
        exchange->done.notify_all();
    }).detach();
#endif
    exchange_ = std::move(exchange);
    fetching_ = true;
}

void LocalRemoteConfig::PollInput() {
    if (localAnswers_ > 0 && Time::frameCount > requestFrame_) {
        for (; localAnswers_ > 0; --localAnswers_) {
            settings_.Replace(values_);
            Complete(ConfigRequestStatus::Success);
        }
    }
    if (!exchange_) return;
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(exchange_->mutex);
        // An early outcome stays in the Exchange until the frame number has moved on: asked for in
        // frame 7, it is delivered in frame 8 at the earliest.
        if (exchange_->outcome && Time::frameCount > requestFrame_) outcome.swap(exchange_->outcome);
    }
    if (!outcome) return;
    // This may drop the last reference and destroy the mutex, so it has to come after the lock
    // above is released.
    exchange_.reset();
    request_.reset();
    fetching_ = false;
    Deliver(*outcome);
    if (queued_) {
        auto [user, app] = std::move(*queued_);
        queued_.reset();
        StartFetch(user, app);
    }
}

// A transfer that worked can still bring an unusable document. Both failures meet in the !remote
// branch, which leaves values_, origin_ and the cache alone.
void LocalRemoteConfig::Deliver(const Outcome& outcome) {
    std::string error = outcome.error;
    std::optional<ConfigValues> remote;
    if (outcome.ok) {
        remote = ConfigValues::Parse(outcome.text, &error);
        if (!remote) error = "the answer is " + error;
    }
    if (!remote) {
        Log::Warning("RemoteConfig: fetch from " + config_.source + " failed (" + error +
                     "); keeping the previous values");
        Complete(ConfigRequestStatus::Failed);
        return;
    }
    // Starting again from the defaults lets a key that vanished from the remote document return to
    // its default. With a default of 1 and an earlier remote value of 2, a new document without
    // the key gives 1, not 2.
    values_ = defaults_;
    values_.Overlay(*remote);
    origin_ = ConfigOrigin::Remote;
    // The remote keys are cached without the defaults, so defaults changed in a newer build still
    // show through. A failed write is only logged, and the fetch still counts as a success.
    if (WriteResult r = WriteFileAtomic(cachePath_, remote->ToJson()); !r)
        Log::Warning("RemoteConfig: cannot cache the values: " + r.error);
    settings_.Replace(values_);
    Complete(ConfigRequestStatus::Success);
}

// The values, origin_ and settings_ must be in place before this call, since handlers may read
// them at once. FetchCompleted comes before Updated, and a failure raises just the first.
void LocalRemoteConfig::Complete(ConfigRequestStatus status) {
    const ConfigResponse response{origin_, status};
    FetchCompleted.Raise(response);
    if (status == ConfigRequestStatus::Success) settings_.Updated.Raise();
}

}  // namespace engine
