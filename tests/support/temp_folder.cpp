#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <string>

#include "engine/storage/background_writer.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"

namespace engine::testing {

TempDataFolder::TempDataFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "minigolf-test-XXXXXX").string();
    const char* made = ::mkdtemp(tmpl.data());
    path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path() / "minigolf-test";
    DataFolder::SetOverride(path_);
    Preferences::Reload();
}

TempDataFolder::~TempDataFolder() {
    BackgroundWriter::Wait();  // no save of this test lands in a removed folder, or in the next test
    DataFolder::SetOverride({});
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace engine::testing
