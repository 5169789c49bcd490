/*
 * Forks a child that enters its own mount namespace, mounts the tmpfs and runs the check there.
 * The parent waits for it, then removes the folder. Only the exit status comes back, so setup
 * failures travel as two reserved codes, which the parent turns into reasons.
 */
#include "tests/support/scratch_mount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine::testing {
namespace {

// Both codes lie just above the 0..76 left to checks, so a failed setup can't be mistaken for a
// result.
constexpr int kNoNamespace = 77;
constexpr int kNoMount = 78;

bool WriteProc(const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    // The kernel judges these writes as they arrive, so a refusal shows only once the text is
    // flushed.
    return static_cast<bool>(out.flush());
}

// A mount namespace of our own: directly, or as root of a new user namespace.
bool EnterMountNamespace() {
    if (::unshare(CLONE_NEWNS) == 0) return true;
    // Read before the unshare: inside the new user namespace both show as the overflow id until
    // the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Without privilege in the parent namespace, the kernel takes a gid_map only after setgroups
    // is denied.
    WriteProc("/proc/self/setgroups", "deny");
    return WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace

std::variant<int, ScratchMountUnavailable> RunOnScratchMount(
    const std::string& options, const std::function<int(const std::filesystem::path& folder)>& check) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "minigolf-mount-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return ScratchMountUnavailable{"cannot make a folder to mount on"};
    const std::filesystem::path folder = tmpl;
    const pid_t child = ::fork();
    if (child < 0) return ScratchMountUnavailable{"cannot fork"};
    if (child == 0) {
        // _exit skips the exit handlers and unflushed stdio buffers that the fork copied from the
        // test process.
        if (!EnterMountNamespace()) ::_exit(kNoNamespace);
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);  // nothing leaks out
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) ::_exit(kNoMount);
        ::_exit(check(folder));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!WIFEXITED(status)) return ScratchMountUnavailable{"the check died (signal " + std::to_string(WTERMSIG(status)) + ")"};
    switch (WEXITSTATUS(status)) {
    case kNoNamespace: return ScratchMountUnavailable{"no mount namespace: neither the right to mount nor user namespaces"};
    case kNoMount: return ScratchMountUnavailable{"cannot mount a tmpfs in a mount namespace"};
    default: return WEXITSTATUS(status);
    }
}

bool RemountReadOnly(const std::filesystem::path& folder) {
    return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace engine::testing
