#pragma once
// Reads of files that come from outside (a configuration file named on the command line,
// a cache another run wrote): only regular files, and only up to a size, so a device, a
// pipe or a runaway file can neither fill the memory nor block the reader.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct BoundedRead {
    std::optional<std::string> text;  // the whole file, when it could be read
    std::string error;                // why not: "not a regular file", "larger than N bytes", ...
    explicit operator bool() const { return text.has_value(); }
};

/// The whole content of `path` if it is a regular file (after following links) of at most
/// `maxBytes`. Opening never waits for a writer (a FIFO is refused, not waited on). Any
/// thread.
BoundedRead ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace engine
