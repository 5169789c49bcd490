#pragma once
// The thirteen in-course interface states. GUIManager is the one place that changes them.

#include <string_view>

enum class UIState {
    AimView = 0,
    RollingView = 1,
    ScoreboardOverAimView = 2,
    ScoreboardOverRollingView = 3,
    ParMessage = 4,
    IntermediateScreen = 5,
    Endscreen_Scoreboard = 6,
    Endscreen_Message = 7,
    PauseOverAimView = 8,
    PauseOverRollingView = 9,
    OverviewOverAimView = 10,
    OverviewOverRollingView = 11,
    Default = 12,
};

/// The state's name as written ("AimView", "Endscreen_Scoreboard"): warnings end with it.
std::string_view UIStateName(UIState state);
