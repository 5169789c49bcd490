/*
 * Translates between Key values and their names through a single table. KeyName reads the table by
 * index and KeyFromName searches it, so a name set once works in both directions.
 */
#include "engine/input/keys.h"

#include <array>
#include <string>

namespace engine {
namespace {

// Built on the first call and kept until the program ends, so the views that KeyName returns into
// it stay valid while the program runs.
const std::array<std::string, static_cast<std::size_t>(Key::Count)>& Names() {
    static const auto names = [] {
        std::array<std::string, static_cast<std::size_t>(Key::Count)> n{};
        auto set = [&](Key k, std::string s) { n[static_cast<std::size_t>(k)] = std::move(s); };
        set(Key::None, "None");
        set(Key::Escape, "Escape");
        set(Key::Tab, "Tab");
        set(Key::Space, "Space");
        set(Key::Return, "Return");
        set(Key::Backspace, "Backspace");
        set(Key::Delete, "Delete");
        set(Key::LeftArrow, "LeftArrow");
        set(Key::RightArrow, "RightArrow");
        set(Key::UpArrow, "UpArrow");
        set(Key::DownArrow, "DownArrow");
        set(Key::LeftShift, "LeftShift");
        set(Key::RightShift, "RightShift");
        set(Key::LeftControl, "LeftControl");
        set(Key::RightControl, "RightControl");
        set(Key::LeftAlt, "LeftAlt");
        set(Key::RightAlt, "RightAlt");
        // Relies on the letter keys being consecutive in Key: i = 2 names the key two after A "C".
        // The digit and function key loops need the same.
        for (int i = 0; i < 26; ++i)
            set(static_cast<Key>(static_cast<int>(Key::A) + i), std::string(1, static_cast<char>('A' + i)));
        for (int i = 0; i < 10; ++i)
            set(static_cast<Key>(static_cast<int>(Key::Alpha0) + i), std::string("Alpha").append(std::to_string(i)));
        // The number is i + 1 because the names start at F1, not F0.
        for (int i = 0; i < 12; ++i)
            set(static_cast<Key>(static_cast<int>(Key::F1) + i), std::string("F").append(std::to_string(i + 1)));
        set(Key::GamepadA, "GamepadA");
        set(Key::GamepadB, "GamepadB");
        set(Key::GamepadX, "GamepadX");
        set(Key::GamepadY, "GamepadY");
        set(Key::GamepadBack, "GamepadBack");
        set(Key::GamepadStart, "GamepadStart");
        set(Key::GamepadLeftShoulder, "GamepadLeftShoulder");
        set(Key::GamepadRightShoulder, "GamepadRightShoulder");
        set(Key::GamepadDPadUp, "GamepadDPadUp");
        set(Key::GamepadDPadDown, "GamepadDPadDown");
        set(Key::GamepadDPadLeft, "GamepadDPadLeft");
        set(Key::GamepadDPadRight, "GamepadDPadRight");
        return n;
    }();
    return names;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // A value outside the table reads as "None" instead of indexing past the end.
    return i < Names().size() ? std::string_view(Names()[i]) : std::string_view("None");
}

std::optional<Key> KeyFromName(std::string_view name) {
    const auto& names = Names();
    // Starts at 1, so the name in slot 0 is not found. The match is exact, including case:
    // "escape" gives nullopt.
    for (std::size_t i = 1; i < names.size(); ++i)
        if (names[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine
