#pragma once
// Saves, loads, deletes and tests one serialised record in the persistent data folder.
//
// Files are MS-NRBF streams. Saving writes a temporary file and renames it over the old one,
// so a crash or a full disk never leaves half a save: a failed save logs an error, returns
// false and leaves the old file as it was. Every save's outcome goes to engine::SaveHealth,
// which tells the player (SaveNotice) when progress stops reaching the disk. Loading a
// missing file gives a fresh record (T's default constructor). A file that cannot be decoded (truncated, foreign, not a T) is
// treated as missing: a warning line, and the file is moved aside to NAME.corrupt so that
// the next save does not silently destroy it.
//
// T provides `engine::nrbf::Value ToNrbf() const` and
// `static engine::nrbf::Result<T> FromNrbf(const engine::nrbf::Value&)`.
// Nothing is cached: every call touches the file. Main thread only. SaveInBackground hands
// the disk work to engine::BackgroundWriter; every other call waits for that first, so a
// read after a save sees it and the order of writes is kept.

#include <concepts>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/nrbf_reader.h"
#include "engine/storage/nrbf_writer.h"
#include "engine/storage/save_health.h"

template <typename T>
concept SavableRecord = std::default_initializable<T> && requires(const T& t, const engine::nrbf::Value& v) {
    { t.ToNrbf() } -> std::same_as<engine::nrbf::Value>;
    { T::FromNrbf(v) } -> std::same_as<engine::nrbf::Result<T>>;
};

template <SavableRecord T>
class Savable {
public:
    /// `filePath`: a file name inside the persistent data folder ("park.dat").
    explicit Savable(const std::filesystem::path& filePath) : fileName(engine::DataFolder::File(filePath)) {}

    /// Encodes `data` now and writes it on the writer thread: a frame pays only for the
    /// encoding. The outcome reaches SaveHealth (and the log) as Save's does. False when
    /// `data` cannot be encoded.
    bool SaveInBackground(const T& data) const {
        engine::nrbf::Result<std::vector<std::uint8_t>> bytes = engine::nrbf::Write(data.ToNrbf());
        if (!bytes) {
            engine::Log::Error("Savable: cannot encode " + fileName.string() + ": " + bytes.error().ToString());
            return false;
        }
        engine::BackgroundWriter::Write(fileName, std::move(*bytes));
        return true;
    }

    /// True when the file now holds `data`.
    bool Save(const T& data) const {
        engine::BackgroundWriter::Wait();
        engine::nrbf::Result<std::vector<std::uint8_t>> bytes = engine::nrbf::Write(data.ToNrbf());
        if (!bytes) {
            engine::Log::Error("Savable: cannot encode " + fileName.string() + ": " + bytes.error().ToString());
            return false;
        }
        engine::WriteResult written = engine::WriteFileAtomic(fileName, *bytes);
        engine::SaveHealth::Report(written);  // the player is told when progress stops reaching the disk
        if (!written) {
            engine::Log::Error("Savable: cannot save " + fileName.string() + ": " + written.error);
            return false;
        }
        return true;
    }

    /// The stored record, or a fresh one when there is none that can be read.
    T Load() const {
        engine::BackgroundWriter::Wait();
        std::error_code ec;
        if (!std::filesystem::exists(fileName, ec)) return T{};
        std::optional<std::vector<std::uint8_t>> bytes = engine::ReadFileBytes(fileName);
        if (!bytes) {
            // Unreadable now (permissions, I/O) says nothing about the content, but the next
            // save would replace it unseen: keep it aside, as an undecodable file is kept.
            const std::filesystem::path aside = MoveAside();
            engine::Log::Warning("Savable: cannot read " + fileName.string() + "; " +
                                 (aside.empty() ? std::string("could not move it aside either")
                                                : "moved aside to " + aside.string()) +
                                 "; starting fresh");
            return T{};
        }
        engine::nrbf::Result<engine::nrbf::Document> doc = engine::nrbf::Read(*bytes);
        if (!doc) return Corrupt(doc.error());
        engine::nrbf::Result<T> record = T::FromNrbf(doc->root);
        if (!record) return Corrupt(record.error());
        return std::move(*record);
    }

    /// Removes the file; a missing file is not an error.
    void Delete() const {
        engine::BackgroundWriter::Wait();
        const engine::WriteResult removed = engine::RemoveFile(fileName);
        if (!removed) engine::Log::Error("Savable: cannot delete " + fileName.string() + ": " + removed.error);
    }

    bool Exists() const {
        engine::BackgroundWriter::Wait();
        std::error_code ec;
        return std::filesystem::is_regular_file(fileName, ec);
    }

    const std::filesystem::path& FileName() const { return fileName; }

    /// Moves the file aside to NAME.corrupt (replacing an older one), for a record that was
    /// read but cannot be used; returns where it went, or empty when it could not be moved.
    std::filesystem::path MoveAside() const {
        engine::BackgroundWriter::Wait();
        return engine::MoveAsideCorrupt(fileName);
    }

private:
    T Corrupt(const engine::nrbf::Error& error) const {
        std::filesystem::path aside = MoveAside();
        engine::Log::Warning("Savable: " + fileName.string() + " cannot be decoded (" + error.ToString() + "); " +
                             (aside.empty() ? std::string("could not move it aside")
                                            : "moved aside to " + aside.string()) +
                             "; starting fresh");
        return T{};
    }

    std::filesystem::path fileName;  // full path of the file
};
