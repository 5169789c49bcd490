#pragma once
// GameServices: the achievements account the game reports to (Google Play Games services
// on a phone; LocalGameServices on the desktop and in tests).
//
// Install one implementation per run and register it under this interface:
//   auto& services = engine.AddSystem<engine::LocalGameServices>(settings);
//   engine.RegisterSystemAs<engine::GameServices>(&services);
// and reach it with GameServices::Current().
//
// Every completion callback runs on the main thread in a later frame than the call, never
// inside it, and exactly once. Reports and increments made while signed out are dropped and
// answer false. Achievements are named by their identifiers (16-character strings).

#include <functional>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

class GameServices : public EngineSystem {
public:
    /// Receives the outcome: true on success.
    using Callback = std::function<void(bool)>;

    /// The registered client of the current engine, or null.
    static GameServices* Current() {
        return Engine::Exists() ? Engine::Current().GetSystem<GameServices>() : nullptr;
    }

    /// With debug logging on, each report and increment writes an information line.
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    /// Signs the local player in; `done` gets whether that worked.
    virtual void SignIn(Callback done) = 0;
    /// Takes effect at once; no callback.
    virtual void SignOut() = 0;
    virtual bool IsSignedIn() const = 0;
    /// Opens the achievements screen over the game (nothing while signed out).
    virtual void ShowAchievementsUI() = 0;
    /// Reports progress of an achievement, in percent (100 completes it). Progress never
    /// goes back.
    virtual void ReportProgress(std::string_view id, double percent, Callback done) = 0;
    /// Advances an incremental achievement by `steps` (> 0); it unlocks when its steps are
    /// reached.
    virtual void IncrementAchievement(std::string_view id, int steps, Callback done) = 0;
};

}  // namespace engine
