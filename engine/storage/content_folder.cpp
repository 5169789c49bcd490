/*
 * Keeps one process-wide content path, which Path and File read and Set replaces. FirstHolding
 * tests candidates without changing that path, so its caller must pass the result to Set.
 */
#include "engine/storage/content_folder.h"

#include <system_error>

namespace engine {
namespace {

// The same folder name as the data folder's, under share/ of the install prefix.
constexpr const char* kAppFolder = "minigolf";

// Built on the first call, then shared: a reference held from Path() shows the new folder after a
// later Set.
std::filesystem::path& Current() {
    static std::filesystem::path folder = ContentFolder::Checkout();
    return folder;
}

}  // namespace

const std::filesystem::path& ContentFolder::Path() { return Current(); }

std::filesystem::path ContentFolder::File(const std::filesystem::path& name) { return Current() / name; }

void ContentFolder::Set(const std::filesystem::path& folder) { Current() = folder.empty() ? Checkout() : folder; }

std::filesystem::path ContentFolder::Checkout() { return MINIGOLF_CHECKOUT_CONTENT_DIR; }

std::filesystem::path ContentFolder::Installed(const std::filesystem::path& binaryDir) {
    // "/usr/bin" gives "/usr/share/minigolf/content"; the ".." is folded as text, without
    // following links.
    return (binaryDir / ".." / "share" / kAppFolder / "content").lexically_normal();
}

std::optional<std::filesystem::path> ContentFolder::FirstHolding(const std::vector<std::filesystem::path>& candidates,
                                                                 const std::filesystem::path& probe) {
    for (const auto& folder : candidates) {
        std::error_code ec;
        // An empty candidate would test the working directory. Lookup errors count as not found.
        if (!folder.empty() && std::filesystem::is_regular_file(folder / probe, ec)) return folder;
    }
    return std::nullopt;
}

}  // namespace engine
