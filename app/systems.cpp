#include "app/systems.h"

#include <system_error>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/services/achievements_overlay.h"
#include "engine/services/local_game_services.h"
#include "engine/services/local_remote_config.h"
#include "engine/storage/preferences.h"
#include "engine/ui/ui_overlay.h"
#include "engine/storage/content_folder.h"

namespace app {

std::filesystem::path ContentDir() { return engine::ContentFolder::Path(); }

namespace {

// The folder of the running binary: /proc/self/exe where there is one (it follows symbolic
// links, so a link to an installed binary still finds its prefix), else argv[0]'s folder.
std::filesystem::path BinaryDir(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    if (!argv0 || !*argv0) return {};
    return std::filesystem::absolute(argv0, ec).parent_path();
}

}  // namespace

bool LocateContent(const char* argv0) {
    const std::filesystem::path installed = engine::ContentFolder::Installed(BinaryDir(argv0));
    const std::filesystem::path checkout = engine::ContentFolder::Checkout();
    const auto found = engine::ContentFolder::FirstHolding({installed, checkout}, "courses/park.json");
    if (!found) {
        engine::Log::Error("Content: none at " + installed.string() + " or " + checkout.string());
        return false;
    }
    engine::ContentFolder::Set(*found);
    engine::Log::Info("Content: " + found->string());
    return true;
}

void InstallSystems(engine::Engine& engine, const Options& options) {
    engine.AddSystem<engine::PhysicsWorld>();
    engine.AddSystem<engine::AudioSystem>(engine::AudioSettings{.headless = options.headless});

    auto& services = engine.AddSystem<engine::LocalGameServices>(
        engine::LocalGameServicesSettings{.definitionsFile = ContentDir() / "achievements.json"});
    engine.RegisterSystemAs<engine::GameServices>(&services);

    // The flag wins; a player (or tester) can also point the game at a source for good.
    std::string source = options.remoteConfig;
    if (source.empty()) source = engine::Preferences::GetString("remoteConfigSource", "");
    auto& config = engine.AddSystem<engine::LocalRemoteConfig>(
        engine::RemoteConfigSettings{.defaultsFile = ContentDir() / "remote-config.json", .source = source});
    engine.RegisterSystemAs<engine::RemoteConfig>(&config);
    // The main menu asks for the newest settings when it opens. A run that starts straight in
    // a course never sees it, so it asks here: the season's decorations then follow the
    // source the same way (the cached copy already shows until the answer comes).
    if (options.course >= 0) config.FetchConfigs({}, {});

    // After input and the renderer: reads touches, draws every canvas over the 3D view.
    engine::InstallUi(engine);
    engine.AddSystem<engine::AchievementsOverlay>(services);
}

}  // namespace app
