#pragma once
// GUIManager: the in-course interface state machine. Holds the current UIState, the table
// of allowed transitions and the last requested visibility of each of the ten elements.
// Every change of what is on screen goes through TransitionTo; a request the table does not
// allow is dropped silently. Elements are shown and hidden by firing the animation
// triggers "in" and "out" on their objects, and only when their visibility changes.
//
// A plain object owned by the course controller (GameManager::guiManager); its references
// are set by the course scene builder. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/ui/ui_state.h"

namespace engine {
class Canvas;
class Button;
class Object;
}  // namespace engine
class HitButton;

class GUIManager {
public:
    enum class UIElement {
        HUD = 0,
        Scoreboard = 1,
        NextButton = 2,
        MenuButton = 3,
        ParMessage = 4,
        PauseScene = 5,
        Endscreen_Scoreboard = 6,
        Endscreen_Message = 7,
        Overview = 8,
        HitButton = 9,
    };

    // [SECTION] scene references (set by the course scene builder)
    UIState uiState = UIState::Default;
    engine::Ref<engine::Canvas> HUD;                  // animator with "in"/"out"
    engine::Ref<engine::Canvas> scoreboard;           // animator with "in"/"out"
    engine::Ref<engine::Button> nextButton;           // first child holds its label
    engine::Ref<engine::Object> parMessage;           // animator with "in"/"out"
    std::string pauseScene;                           // name of the pause scene
    engine::Ref<engine::Canvas> endscreenScoreboard;  // animator with "in"/"out"
    engine::Ref<engine::Canvas> endscreenMessage;     // child 2 holds the message label
    engine::Ref<engine::Canvas> overview;             // overview-flight controls
    engine::Ref<::HitButton> hitButton;               // the shot button component

    /// Builds the tables, sets Default and requests Default (which touches nothing).
    void Init();
    UIState UiState() const { return uiState; }
    void TransitionTo(UIState newState);

    /// The last requested visibility of an element (false for all after Init).
    bool IsVisible(UIElement element) const;

private:
    bool CheckTransition(UIState oldState, UIState newState) const;
    void ShowUIElements(const std::vector<UIElement>& elements);
    void ShowHUD(bool visible);
    void ShowScoreboard(bool visible);
    void ShowNextButton(bool visible);
    void ShowMenuButton(bool visible);
    void ShowParMessage(bool visible);
    void ShowPauseScene(bool visible);
    void ShowEndscreenScoreboard(bool visible);
    void ShowEndscreenMessage(bool visible);
    void ShowOverview(bool visible);
    void ShowHitButton(bool visible);
    /// True when `visible` differs from the stored visibility (which it then stores).
    bool Changes(UIElement element, bool visible);

    std::map<UIState, std::vector<UIState>> transitions;
    std::map<UIElement, bool> visibility;
};
