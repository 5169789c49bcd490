#pragma once
// Keyboard keys the game and tools can ask about. Names are the ones scripts use
// ("Escape", "Tab", "LeftArrow", "A", "Alpha1", "GamepadA" ...); the platform maps its own codes here
// (Android's back button arrives as Escape).

#include <optional>
#include <string_view>

namespace engine {

enum class Key : int {
    None = 0,
    Escape, Tab, Space, Return, Backspace, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // A game controller's buttons, by position on a standard pad (A the bottom face
    // button, B the right one); every connected controller presses the same ones.
    GamepadA, GamepadB, GamepadX, GamepadY, GamepadBack, GamepadStart,
    GamepadLeftShoulder, GamepadRightShoulder,
    GamepadDPadUp, GamepadDPadDown, GamepadDPadLeft, GamepadDPadRight,
    Count
};

/// The key's script name ("Escape"); "None" for Key::None.
std::string_view KeyName(Key key);
/// The key with this script name (exact, case-sensitive), or nullopt.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
