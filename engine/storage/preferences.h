#pragma once
// The preference store: small typed values by key (settings, one-time flags).
//
// Integers, floats and strings live in memory; setters change memory only, and Save()
// writes all of them to one file in the data folder ("preferences.json") with an atomic
// write. The file is read lazily by the first call of any function, from the data folder
// current at that moment. A key holds one type at a time: a setter of another type replaces
// it, and a getter of another type than the stored one returns its default.
//
// A file that cannot be read as preferences is moved aside (preferences.json.corrupt) with
// a warning line, and the store starts empty. Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes every value to disk when something changed since the last load or save.
    /// False (with an error line) when the write failed; the old file is then untouched
    /// and the values stay pending for the next Save().
    static bool Save();

    /// Drops what is in memory (unsaved changes too) and reads the file again from the
    /// current data folder. For tests, and after the data folder override changes.
    static void Reload();

    /// The file the store reads and writes, in the current data folder.
    static std::filesystem::path FilePath();
};

}  // namespace engine
