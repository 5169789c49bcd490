/*
 * Performs whole-file writes, removals and reads with POSIX calls, and reports failed writes and
 * removals as results built from errno. The order of steps in WriteFileAtomic carries its
 * guarantee: the contents are flushed before the rename, the folder after it. Writes, removals and
 * moves aside end with FlushDurableStorage, so that the change also outlasts the page in the
 * browser build.
 */
#include "engine/storage/atomic_file.h"

#include "engine/storage/durable_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

// Reads errno before anything else can change it.
WriteResult Failure(const std::string& what) {
    const int error = errno;
    return {false, what + ": " + std::strerror(error), WriteErrorOf(error)};
}

// write may accept less than it was given, so the loop advances by what was taken: if 4096 of
// 10000 bytes go, 5904 remain. A call interrupted by a signal is retried, and empty input succeeds
// at once.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename or removal is a change to the folder, so flushing the file alone would not make it
// durable. A bare file name has an empty parent path, which stands for the current folder. Errors
// here are ignored.
void SyncFolder(const std::filesystem::path& folder) {
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

WriteError WriteErrorOf(int errnoValue) {
    switch (errnoValue) {
    case 0: return WriteError::None;
    case ENOSPC:
    case EDQUOT: return WriteError::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
    // A missing folder counts as one that cannot be written: creating the temporary there fails
    // with ENOENT.
    case ENOTDIR:
    case ENOENT: return WriteError::ReadOnly;
    default: return WriteError::Other;
    }
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    // mkstemp's six characters follow ".tmp"; nothing else in the folder looks like that.
    constexpr std::string_view kTmp = ".tmp";
    constexpr std::size_t kRandom = 6;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The shortest match has a dot, one character of name, ".tmp" and six random characters,
        // 12 in all, as in ".a.tmpQ1w2E3". The check also keeps the subtraction below from
        // wrapping around.
        if (name.size() < 1 + 1 + kTmp.size() + kRandom || name[0] != '.') continue;
        if (name.compare(name.size() - kRandom - kTmp.size(), kTmp.size(), kTmp) != 0) continue;
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) continue;
        if (std::filesystem::remove(entry.path(), fileEc)) ++removed;
    }
    return removed;
}

WriteResult WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = path.parent_path();
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "." + string + "..." here.
    std::string hidden(".");
    hidden += path.filename().string();
    hidden += ".tmpXXXXXX";
    // The temporary sits in the target's folder because rename cannot cross file systems. mkstemp
    // overwrites the X's in place, so from then on tmpl holds the real name, which the rename and
    // the cleanup use.
    std::string tmpl = (folder / hidden).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return Failure("cannot create a temporary file beside " + path.string());
    ::fchmod(fd, 0644);

    auto fail = [&](const std::string& why) {
        // The result is built first, as close and unlink may change errno.
        WriteResult r = Failure(why);
        ::close(fd);
        ::unlink(tmpl.c_str());
        return r;
    };
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("cannot write " + tmpl);
    // Without this flush before the rename, a crash could leave the new name on a file whose
    // contents never reached the disk.
    if (::fsync(fd) != 0) return fail("cannot flush " + tmpl);
    // `fail` is not used here because it would close the descriptor a second time.
    if (::close(fd) != 0) {
        WriteResult r = Failure("cannot close " + tmpl);
        ::unlink(tmpl.c_str());
        return r;
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        WriteResult r = Failure("cannot rename over " + path.string());
        ::unlink(tmpl.c_str());
        return r;
    }
    SyncFolder(folder);
    FlushDurableStorage();
    return {true, {}};
}

WriteResult WriteFileAtomic(const std::filesystem::path& path, std::string_view text) {
    return WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

WriteResult RemoveFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) {
        // The file is already gone, so there is no change to flush.
        if (errno == ENOENT) return {true, {}};
        return Failure("cannot remove " + path.string());
    }
    std::filesystem::path folder = path.parent_path();
    SyncFolder(folder);
    // Without this a deleted save comes back in the browser when the tab closes before
    // the next write.
    FlushDurableStorage();
    return {true, {}};
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    // Reads until end of file instead of asking for the size first: 20000 bytes may arrive as
    // 16384 and 3616, then 0 ends the loop. An empty file gives an empty vector, not nullopt.
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::filesystem::path MoveAsideCorrupt(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    // The file keeps its old name when the rename fails, and the empty path tells the caller so.
    if (ec) return {};
    FlushDurableStorage();
    return aside;
}

}  // namespace engine
