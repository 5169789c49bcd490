/*
 * Keeps a process-wide list of section callbacks and calls them in the order added when the JSON
 * summary is written.
 */
#include "engine/core/state_report.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Entry {
    int id;
    std::string key;
    StateReport::Section section;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
int nextId = 1;

}  // namespace

int StateReport::Add(std::string key, Section section) {
    auto& entries = Entries();
    // A replaced section moves to the end and gets a new id, so Remove with the old id does
    // nothing.
    if (!key.empty()) std::erase_if(entries, [&](const Entry& e) { return e.key == key; });
    entries.push_back({nextId, std::move(key), std::move(section)});
    return nextId++;
}

void StateReport::Remove(int id) {
    std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; });
}

void StateReport::WriteInto(nlohmann::json& out) {
    // Sections run during this loop, so they must not call Add or Remove.
    for (const Entry& e : Entries()) {
        if (!e.key.empty()) {
            out[e.key] = e.section();
            continue;
        }
        nlohmann::json fields = e.section();  // a keyless section adds its fields at the top
        if (fields.is_object())
            for (auto it = fields.begin(); it != fields.end(); ++it) out[it.key()] = it.value();
    }
}

}  // namespace engine
