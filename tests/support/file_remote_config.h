#pragma once
// FileRemoteConfig: the test world's remote settings, read from files in a test's data
// folder: the defaults at once, and each answer from the "server" file on a fetch, which is
// read on a worker thread as a real one would be.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/services/local_remote_config.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace engine::testing {

class FileRemoteConfig {
public:
    FileRemoteConfig(TestWorld& world, const TempDataFolder& folder, const std::string& defaults)
        : world_(world), server_(folder.File("remote.json")) {
        const auto defaultsFile = folder.File("defaults.json");
        std::ofstream(defaultsFile) << defaults;
        config_ = &world.engine().AddSystem<LocalRemoteConfig>(
            RemoteConfigSettings{.defaultsFile = defaultsFile, .source = server_.string()});
        world.engine().RegisterSystemAs<RemoteConfig>(config_);
        config_->FetchCompleted.Add(onFetch_);
    }
    ~FileRemoteConfig() { config_->FetchCompleted.Remove(onFetch_); }
    FileRemoteConfig(const FileRemoteConfig&) = delete;
    FileRemoteConfig& operator=(const FileRemoteConfig&) = delete;

    /// The server answers `json`: fetches it, stepping the world until the answer is in (or
    /// about two seconds have passed); whether it came.
    bool Fetch(const std::string& json) {
        std::ofstream(server_) << json;
        const int before = fetches_;
        config_->FetchConfigs({}, {});
        for (int i = 0; i < 2000 && fetches_ == before; ++i) {
            world_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return fetches_ > before;
    }

private:
    TestWorld& world_;
    std::filesystem::path server_;
    LocalRemoteConfig* config_ = nullptr;
    int fetches_ = 0;
    Handler<const ConfigResponse&> onFetch_{[this](const ConfigResponse&) { ++fetches_; }};
};

}  // namespace engine::testing
