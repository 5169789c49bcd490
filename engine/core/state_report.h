#pragma once
// State reports: named sections that subsystems contribute to the JSON summary written at
// exit by --dump-state (tests and tools read it). A section is computed when the summary is
// written, so it shows the state at exit.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class StateReport {
public:
    using Section = std::function<nlohmann::json()>;
    /// Adds or replaces the section `key`. A section with an empty key returns an object
    /// whose fields go to the top level of the summary. Returns an id for Remove.
    static int Add(std::string key, Section section);
    static void Remove(int id);
    /// Every section's value under its key, in the order added.
    static void WriteInto(nlohmann::json& out);
};

}  // namespace engine
