#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// WriteFileAtomic writes a temporary file beside the target, flushes it to disk, renames it
// over the target and flushes the folder: after a crash at any moment the target is either
// the old file or the new one, whole. On failure (full or read-only disk, missing folder)
// the old file is untouched, the temporary is removed, and the reason is returned.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Why a write failed, in the terms a player is told.
enum class WriteError {
    None,
    DiskFull,  // no space or no free inodes left (ENOSPC, EDQUOT)
    ReadOnly,  // the folder cannot be written: read-only, no permission, not a folder
    Other,
};

struct WriteResult {
    bool ok = false;
    std::string error;  // empty when ok
    WriteError kind = WriteError::None;
    explicit operator bool() const { return ok; }
};

/// The kind of a failed file operation's errno.
WriteError WriteErrorOf(int errnoValue);

WriteResult WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
WriteResult WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

/// Removes a file for good: the folder is flushed and the removal reaches durable storage,
/// as a write does. A file that is not there is not an error.
WriteResult RemoveFile(const std::filesystem::path& path);

/// Removes the temporaries WriteFileAtomic leaves when the program dies mid-write
/// (".NAME.tmpXXXXXX" beside NAME) from `folder`; returns how many went. Call at start,
/// before anything writes there.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

/// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);
std::optional<std::string> ReadFileText(const std::filesystem::path& path);

/// Renames a file that could not be read to NAME.corrupt (replacing an older one), so that
/// nothing overwrites it silently. Returns the new path, or empty on failure.
std::filesystem::path MoveAsideCorrupt(const std::filesystem::path& path);

}  // namespace engine
