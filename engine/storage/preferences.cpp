/*
 * Keeps typed values in one process-wide map and mirrors them in a JSON file with a section per
 * type. Reads and changes go through Loaded, which fills the map on first use. Changes only set
 * the dirty flag, and Save writes the whole map when that flag is set. Reload clears the loaded
 * flag so that the next pass through Loaded starts over. Nothing here locks the store.
 */
#include "engine/storage/preferences.h"

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"

namespace engine {
namespace {

constexpr const char* kFileName = "preferences.json";
// Bumped if the file layout ever changes; a file of an unknown version is not trusted.
constexpr int kFormat = 1;

using Entry = std::variant<std::int32_t, float, std::string>;

// loaded means that a read was attempted, not that it succeeded; dirty means that the map differs
// from what was last loaded or saved.
struct Store {
    bool loaded = false;
    bool dirty = false;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, Entry, std::less<>> values;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Fills `values` from the file text; false when the text is not a preferences file.
bool Parse(const std::string& text, std::map<std::string, Entry, std::less<>>& values, std::string& why) {
    // With exceptions off, malformed text yields a discarded value, which the next check turns
    // into a normal failure.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return false;
    }
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<int>() != kFormat) {
        why = "unknown format";
        return false;
    }
    for (const char* section : {"int", "float", "string"}) {
        auto it = doc.find(section);
        // A missing section is accepted and simply adds no values.
        if (it == doc.end()) continue;
        if (!it->is_object()) {
            why = std::string("section '") + section + "' is not an object";
            return false;
        }
        for (const auto& [key, v] : it->items()) {
            // The first letter is enough to tell the three section names apart.
            if (section[0] == 'i' && v.is_number_integer()) {
                // Read as 64 bits so the range check sees the real number: 3000000000 is rejected
                // here instead of wrapping to a negative preference.
                auto n = v.get<std::int64_t>();
                if (n < INT32_MIN || n > INT32_MAX) {
                    why = "integer '" + key + "' out of range";
                    return false;
                }
                // A key present in several sections ends up with the last one's value, since the
                // sections are read in the order int, float, string.
                values[key] = static_cast<std::int32_t>(n);
            } else if (section[0] == 'f' && v.is_number()) {
                // Whole numbers are accepted too, so 2 in the float section loads as 2.0.
                values[key] = v.get<float>();
            } else if (section[0] == 's' && v.is_string()) {
                values[key] = v.get<std::string>();
            } else if (section[0] == 'f' && v.is_null()) {
                // JSON has no NaN or infinity; such a float was written as null. Dropping it
                // gives the caller's default, which is what an unusable value deserves.
                continue;
            } else {
                why = "value of '" + key + "' has the wrong type";
                return false;
            }
        }
    }
    return true;
}

Store& Loaded() {
    Store& s = TheStore();
    if (s.loaded) return s;
    // Set before the file is touched, so a missing or unreadable file is not tried again on each
    // call; only Reload causes another attempt.
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    const std::filesystem::path path = Preferences::FilePath();
    std::error_code ec;
    // No file is the normal first start and gives an empty store without a warning. The error_code
    // overload keeps a failed check from throwing.
    if (!std::filesystem::exists(path, ec)) return s;
    std::optional<std::string> text = ReadFileText(path);
    if (!text) {
        Log::Warning("Preferences: cannot read " + path.string() + "; starting with defaults");
        return s;
    }
    std::string why;
    if (!Parse(*text, s.values, why)) {
        // Parse may have stored some entries before it met the bad one; they are dropped so that
        // no half-read set is used.
        s.values.clear();
        std::filesystem::path aside = MoveAsideCorrupt(path);
        Log::Warning("Preferences: " + path.string() + " is not a preferences file (" + why + "); " +
                     (aside.empty() ? std::string("could not move it aside") : "moved aside to " + aside.string()) +
                     "; starting with defaults");
    }
    return s;
}

template <typename T>
T Get(std::string_view key, T defaultValue) {
    const Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // The stored type must match exactly and nothing is converted: after SetFloat with 2, GetInt
    // on that key returns its default.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

void Set(std::string_view key, Entry value) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    // Writing the same value again leaves the store clean, so Save stays free of disk work.
    // Variants compare their type first, so integer 1 and float 1 count as different.
    if (it != s.values.end() && it->second == value) return;
    s.values.insert_or_assign(std::string(key), std::move(value));
    s.dirty = true;
}

}  // namespace

std::filesystem::path Preferences::FilePath() { return DataFolder::File(kFileName); }

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) { return Get(key, defaultValue); }
void Preferences::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
float Preferences::GetFloat(std::string_view key, float defaultValue) { return Get(key, defaultValue); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    // The default is turned into a std::string so that Get looks for the string alternative.
    return Get(key, std::string(defaultValue));
}
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) {
    const Store& s = Loaded();
    return s.values.find(key) != s.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Preferences::DeleteAll() {
    Store& s = Loaded();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool Preferences::Save() {
    Store& s = Loaded();
    if (!s.dirty) return true;
    nlohmann::json doc = {{"format", kFormat},
                          {"int", nlohmann::json::object()},
                          {"float", nlohmann::json::object()},
                          {"string", nlohmann::json::object()}};
    for (const auto& [key, v] : s.values) {
        if (const auto* i = std::get_if<std::int32_t>(&v)) doc["int"][key] = *i;
        else if (const auto* f = std::get_if<float>(&v)) doc["float"][key] = *f;
        else doc["string"][key] = std::get<std::string>(v);
    }
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
    // out of Save.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::filesystem::path path = FilePath();
    WriteResult r = WriteFileAtomic(path, text);
    if (!r) {
        Log::Error("Preferences: cannot save " + path.string() + ": " + r.error);
        return false;
    }
    // Cleared only after a successful write, so a failed Save is tried again by the next one.
    s.dirty = false;
    return true;
}

void Preferences::Reload() {
    // Clearing this flag is enough, as Loaded then resets the dirty mark and the values itself.
    TheStore().loaded = false;
    Loaded();
}

}  // namespace engine
