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

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/services/remote_config.h"

namespace engine {

struct RemoteConfigSettings {
    std::filesystem::path defaultsFile;                      // content/remote-config.json
    std::string source;                                      // URL or file path; empty: none
    std::filesystem::path cacheFile = "remote-config.json";  // relative: in the data folder
    long connectTimeoutMs = 3000;
    long timeoutMs = 5000;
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
    bool fetching() const { return worker_.joinable() || inFlight_; }

    void PollInput() override;

private:
    struct Outcome {
        bool ok = false;
        std::string text;   // the document, when ok
        std::string error;  // why not
    };
    void StartFetch(const ConfigAttributes& user, const ConfigAttributes& app);
    void Deliver(const Outcome& outcome);
    void Complete(ConfigRequestStatus status);

    RemoteConfigSettings config_;
    std::filesystem::path cachePath_;
    ConfigValues defaults_;
    ConfigValues values_;
    ConfigOrigin origin_ = ConfigOrigin::Default;
    RemoteSettings settings_;

    std::thread worker_;
    // The browser build has no threads: its fetch calls back on the main thread instead.
    bool inFlight_ = false;
    std::shared_ptr<class HttpRequest> request_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::optional<Outcome> outcome_;  // guarded by mutex_; set by the worker
    std::optional<std::pair<ConfigAttributes, ConfigAttributes>> queued_;
    std::uint64_t requestFrame_ = 0;
    int localAnswers_ = 0;  // fetches without a remote source, answered in the next frame
};

}  // namespace engine
