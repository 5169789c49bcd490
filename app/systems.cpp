#include "app/systems.h"

#include "engine/audio/audio_system.h"
#include "engine/physics/physics_world.h"
#include "engine/services/achievements_overlay.h"
#include "engine/services/local_game_services.h"
#include "engine/services/local_remote_config.h"
#include "engine/storage/preferences.h"
#include "engine/ui/ui_overlay.h"

namespace app {

std::filesystem::path ContentDir() { return MINIGOLF_CONTENT_DIR; }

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

    // After input and the renderer: reads touches, draws every canvas over the 3D view.
    engine::InstallUi(engine);
    engine.AddSystem<engine::AchievementsOverlay>(services);
}

}  // namespace app
