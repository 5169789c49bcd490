#pragma once
// Helpers shared by the storage tests: fixture files, a byte builder for hand-made streams,
// a throwaway data folder.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"

namespace storage_test {

inline std::filesystem::path DataPath(std::string_view rel) {
    return std::filesystem::path(MINIGOLF_TEST_DATA_DIR) / "nrbf" / rel;
}
inline std::vector<std::uint8_t> Fixture(std::string_view rel) { return *engine::ReadFileBytes(DataPath(rel)); }
inline nlohmann::json FixtureJson(std::string_view rel) { return nlohmann::json::parse(*engine::ReadFileText(DataPath(rel))); }

/// The mono fixtures carry the peer's library name; streams we write carry ours. Swaps the
/// name of the stream's first BinaryLibrary record (right after the 17-byte header).
inline std::vector<std::uint8_t> WithLibrary(const std::vector<std::uint8_t>& stream, std::string_view library) {
    const std::size_t nameAt = 17 + 1 + 4;
    const std::size_t oldLength = stream.at(nameAt);  // every library name here is below 128 bytes
    std::vector<std::uint8_t> out(stream.begin(), stream.begin() + nameAt);
    out.push_back(static_cast<std::uint8_t>(library.size()));
    out.insert(out.end(), library.begin(), library.end());
    out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(nameAt + 1 + oldLength), stream.end());
    return out;
}

/// Little-endian bytes for hand-made streams.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t c = n & 0x7F;
            n >>= 7;
            b.push_back(n ? (c | 0x80) : c);
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& raw(const std::vector<std::uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    /// SerializationHeader with root id `root`.
    Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    /// SystemClassWithMembersAndTypes "C" with one member "m" of BinaryType Object.
    Bytes& objectHolder(std::int32_t id) { return u8(4).i32(id).str("C").i32(1).str("m").u8(2); }
    Bytes& ref(std::int32_t id) { return u8(9).i32(id); }
    Bytes& end() { return u8(11); }
    std::size_t size() const { return b.size(); }
};

/// A fresh data folder for one test; removed afterwards.
class TempDataFolder {
public:
    TempDataFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "minigolf-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        engine::DataFolder::SetOverride(path_);
    }
    ~TempDataFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
        engine::DataFolder::SetOverride({});
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    /// Makes the folder read-only. False when that does not stop writes (running as root),
    /// in which case the folder is writable again and the caller should skip.
    bool MakeReadOnly() const {
        ::chmod(path_.c_str(), 0555);
        const auto probe = path_ / ".probe";
        std::ofstream out(probe);
        if (out) {
            out.close();
            std::filesystem::remove(probe);
            ::chmod(path_.c_str(), 0755);
            return false;
        }
        return true;
    }
    void MakeWritable() const { ::chmod(path_.c_str(), 0755); }

private:
    std::filesystem::path path_;
};

}  // namespace storage_test
