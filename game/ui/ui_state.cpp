/*
 * Turns an interface state into printable text: a fixed literal for a named state, the decimal
 * number for any other value.
 */
#include "game/ui/ui_state.h"

#include <string>

std::string_view UIStateName(UIState state) {
    // There is no default case, so a compiler that checks enum switches can point out a state
    // added without a name.
    switch (state) {
        case UIState::AimView: return "AimView";
        case UIState::RollingView: return "RollingView";
        case UIState::ScoreboardOverAimView: return "ScoreboardOverAimView";
        case UIState::ScoreboardOverRollingView: return "ScoreboardOverRollingView";
        case UIState::ParMessage: return "ParMessage";
        case UIState::IntermediateScreen: return "IntermediateScreen";
        case UIState::Endscreen_Scoreboard: return "Endscreen_Scoreboard";
        case UIState::Endscreen_Message: return "Endscreen_Message";
        case UIState::PauseOverAimView: return "PauseOverAimView";
        case UIState::PauseOverRollingView: return "PauseOverRollingView";
        case UIState::OverviewOverAimView: return "OverviewOverAimView";
        case UIState::OverviewOverRollingView: return "OverviewOverRollingView";
        case UIState::Default: return "Default";
    }
    // Values outside the enumeration are written as their number, as an enum prints.
    static thread_local std::string number;
    // The view returned points into this thread's buffer: 42 gives "42", valid until the next
    // unnamed value is converted on the same thread. Copy it to keep it longer.
    number = std::to_string(static_cast<int>(state));
    return number;
}
