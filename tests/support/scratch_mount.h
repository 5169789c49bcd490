#pragma once
// RunOnScratchMount: runs a check in a child process that has a small tmpfs of its own, for
// tests of full and read-only disks that hold whoever runs them (root writes through file
// permissions; a real file system says no to everyone).
//
// The child gets a private mount namespace (directly when the test runs with the right to
// mount, otherwise inside a user namespace), mounts a tmpfs with `options` ("size=64k",
// "nr_inodes=8") on a fresh folder and calls check(folder). `check` must not use gtest: it
// returns the child's exit status (0..76). The result is that status, or the reason the
// scratch mount could not be made (the caller skips with it).

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace engine::testing {

struct ScratchMountUnavailable {
    std::string reason;
};

std::variant<int, ScratchMountUnavailable> RunOnScratchMount(
    const std::string& options, const std::function<int(const std::filesystem::path& folder)>& check);

/// Makes the mount at `folder` read-only (inside the child of RunOnScratchMount). False on failure.
bool RemountReadOnly(const std::filesystem::path& folder);

}  // namespace engine::testing
