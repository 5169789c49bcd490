#pragma once
// Remote configuration: values the studio can change without an update (the menu's news
// line, seasonal decoration), read by key with a default.
//
// RemoteConfig is the client: FetchConfigs asks for the newest values; FetchCompleted
// tells, on the main thread in a later frame, where the values now in effect come from
// and whether the fetch worked. A failed fetch keeps the values that were in effect.
// RemoteSettings is the settings store fed by the same fetches, with an Updated event.
//
// Install one implementation per run and register it under this interface:
//   auto& config = engine.AddSystem<engine::LocalRemoteConfig>(settings);
//   engine.RegisterSystemAs<engine::RemoteConfig>(&config);
// Values are available from installation on (defaults, or the last good copy).

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace engine {

/// Where the values in effect came from.
enum class ConfigOrigin { Default, Cached, Remote };
enum class ConfigRequestStatus { None, Failed, Success, Pending };

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    ConfigRequestStatus status = ConfigRequestStatus::None;
};

/// Attributes sent with a fetch (about the player, about the application); may be empty.
using ConfigAttributes = std::vector<std::pair<std::string, std::string>>;

/// A flat set of typed values: booleans, numbers and strings by key.
class ConfigValues {
public:
    using Value = std::variant<bool, double, std::string>;
    /// Longer keys and string values are dropped when parsing (with a warning line): a
    /// configuration value is a short text, and everything that shows one lays it out.
    static constexpr std::size_t kMaxKeyBytes = 128;
    static constexpr std::size_t kMaxValueBytes = 4096;

    /// A JSON object of scalars ({"ShowNews": true, "NewsText": "..."}); nested values,
    /// and keys or strings over the bounds above, are ignored. Nullopt (with the reason in `error`) when the text is not such an object.
    static std::optional<ConfigValues> Parse(std::string_view json, std::string* error = nullptr);
    std::string ToJson() const;

    /// The value, or `defaultValue` when the key is missing or holds another type.
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    double GetNumber(std::string_view key, double defaultValue = 0) const;
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::size_t size() const { return values_.size(); }

    /// Keys of `over` replace those here.
    void Overlay(const ConfigValues& over);
    void Set(std::string key, Value value) { values_[std::move(key)] = std::move(value); }

private:
    std::map<std::string, Value, std::less<>> values_;
};

/// The settings store. Main thread only.
class RemoteSettings {
public:
    /// Raised after every fetch that brought values (not after a failed one).
    Event<> Updated;
    bool GetBool(std::string_view key, bool defaultValue = false) const { return values_.GetBool(key, defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const {
        return values_.GetString(key, defaultValue);
    }
    bool HasKey(std::string_view key) const { return values_.HasKey(key); }
    /// For the client: replaces the values (raising nothing).
    void Replace(ConfigValues values) { values_ = std::move(values); }

private:
    ConfigValues values_;
};

class RemoteConfig : public EngineSystem {
public:
    /// The registered client of the current engine, or null.
    static RemoteConfig* Current() {
        return Engine::Exists() ? Engine::Current().GetSystem<RemoteConfig>() : nullptr;
    }

    /// Raised once per fetch, on the main thread, in a frame after FetchConfigs.
    Event<const ConfigResponse&> FetchCompleted;
    /// Asks for the newest values. A fetch asked for while one is under way runs after it.
    virtual void FetchConfigs(const ConfigAttributes& userAttributes, const ConfigAttributes& appAttributes) = 0;
    /// The application configuration in effect.
    virtual bool GetBool(std::string_view key, bool defaultValue = false) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual RemoteSettings& settings() = 0;
};

}  // namespace engine
