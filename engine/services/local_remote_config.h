#pragma once
// LocalRemoteConfig: the remote configuration client of the desktop build.
//
// Sources, in order: the bundled defaults (content/remote-config.json), the last good copy
// cached in the data folder, and the remote source, which is either an http(s) address
// (fetched with libcurl on a worker thread, with a short timeout) or a file path (read on
// the worker too). The remote source comes from the --remote-config flag or, failing that,
// a stored preference; without one a fetch completes with what defaults and cache hold.
//
// A remote document is a flat JSON object; its keys replace the defaults' keys. A good
// one is cached (atomically) and answers Remote/Success. A failed or malformed one keeps
// the values in effect, writes a warning line and answers Failed with their origin.
//
// Outside input is bounded: a document (over HTTP, from a file, or the cache) of more than
// maxDocumentBytes is refused, a file source must be a regular file, and a value longer
// than ConfigValues::kMaxValueBytes is dropped. Destroying the client never waits long for
// a fetch: curl is cancelled, and a worker still stuck in a read is left to finish alone.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/remote_config.h"

namespace engine {

struct RemoteConfigSettings {
    std::filesystem::path defaultsFile;                      // content/remote-config.json
    std::string source;                                      // URL or file path; empty: none
    std::filesystem::path cacheFile = "remote-config.json";  // relative: in the data folder
    long connectTimeoutMs = 3000;
    long timeoutMs = 5000;
    std::size_t maxDocumentBytes = 256 * 1024;               // remote answer, file and cache
};

class LocalRemoteConfig : public RemoteConfig {
public:
    explicit LocalRemoteConfig(RemoteConfigSettings settings);
    ~LocalRemoteConfig() override;

    void FetchConfigs(const ConfigAttributes& userAttributes, const ConfigAttributes& appAttributes) override;
    bool GetBool(std::string_view key, bool defaultValue = false) const override {
        return values_.GetBool(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        return values_.GetString(key, defaultValue);
    }
    RemoteSettings& settings() override { return settings_; }
    /// Where the values in effect came from.
    ConfigOrigin origin() const { return origin_; }
    bool fetching() const { return fetching_; }

    void PollInput() override;

private:
    struct Outcome {
        bool ok = false;
        std::string text;   // the document, when ok
        std::string error;  // why not
    };
    // What the worker touches: shared, so a worker left behind at destruction never
    // reaches into a destroyed client.
    struct Exchange {
        bool http = false;
        std::atomic<bool> cancel{false};
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Outcome> outcome;  // guarded by mutex; set once by the worker
    };
    void StartFetch(const ConfigAttributes& user, const ConfigAttributes& app);
    /// A file source, read whole up to the cap.
    static Outcome ReadSource(const std::string& target, std::size_t maxBytes);
    void Deliver(const Outcome& outcome);
    void Complete(ConfigRequestStatus status);

    RemoteConfigSettings config_;
    std::filesystem::path cachePath_;
    ConfigValues defaults_;
    ConfigValues values_;
    ConfigOrigin origin_ = ConfigOrigin::Default;
    RemoteSettings settings_;

    std::shared_ptr<Exchange> exchange_;  // of the fetch under way; null when none
    bool fetching_ = false;
    std::shared_ptr<class HttpRequest> request_;  // the browser's fetch under way (web build)
    std::optional<std::pair<ConfigAttributes, ConfigAttributes>> queued_;
    std::uint64_t requestFrame_ = 0;
    int localAnswers_ = 0;  // fetches without a remote source, answered in the next frame
};

}  // namespace engine
