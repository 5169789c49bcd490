/*
 * Drives what the course interface shows from one current state. TransitionTo() checks a request
 * against the table, turns the new state into a list of elements and passes it to
 * ShowUIElements(), which tells each element's Show method whether it is on the list. Those
 * methods ask Changes() first and act only on a difference, so going from AimView to RollingView
 * leaves the heads-up display alone and only removes the hit button. Init() must run first,
 * because with an empty table every request is refused.
 */
#include "game/ui/gui_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/ball/hit_button.h"
#include "game/course/game_manager.h"
#include "game/persistence/score_manager.h"

namespace {

using Element = GUIManager::UIElement;

// A missing object or animator is passed over, so a scene may leave references unset.
void Fire(engine::Object* object, std::string_view trigger) {
    if (!object) return;
    if (auto* animator = object->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

template <class T>
void Fire(const engine::Ref<T>& component, std::string_view trigger) {
    if (T* c = component.Get()) Fire(&c->gameObject(), trigger);
}

void SetCanvasEnabled(const engine::Ref<engine::Canvas>& canvas, bool enabled) {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(enabled);
}

/// The elements each state shows; Default has no entry (it applies no list at all).
std::vector<Element> ElementsOf(UIState state) {
    // An element left out of a state's list gets hidden. The "over aim" and "over rolling" twins
    // show the same things; they are separate states because the table lets them return to
    // different ones.
    switch (state) {
        case UIState::AimView: return {Element::HUD, Element::HitButton};
        case UIState::RollingView: return {Element::HUD};
        case UIState::ScoreboardOverAimView:
        case UIState::ScoreboardOverRollingView: return {Element::Scoreboard};
        case UIState::ParMessage: return {Element::ParMessage};
        case UIState::IntermediateScreen: return {Element::Scoreboard, Element::NextButton};
        case UIState::Endscreen_Scoreboard: return {Element::Endscreen_Scoreboard, Element::MenuButton};
        case UIState::Endscreen_Message: return {Element::Endscreen_Message};
        case UIState::PauseOverAimView:
        case UIState::PauseOverRollingView: return {Element::PauseScene};
        case UIState::OverviewOverAimView:
        case UIState::OverviewOverRollingView: return {Element::Overview};
        case UIState::Default: break;
    }
    return {};
}

}  // namespace

void GUIManager::Init() {
    using S = UIState;
    // Only Default lists itself, so asking for any other current state again is refused. No other
    // row leads to Default, and Endscreen_Message leads nowhere, so only another Init() leaves it.
    transitions = {
        {S::AimView, {S::RollingView, S::ScoreboardOverAimView, S::PauseOverAimView, S::OverviewOverAimView, S::ParMessage}},
        {S::RollingView,
         {S::AimView, S::ScoreboardOverRollingView, S::ParMessage, S::PauseOverRollingView, S::OverviewOverRollingView,
          S::IntermediateScreen}},
        {S::ScoreboardOverAimView, {S::AimView}},
        {S::ScoreboardOverRollingView, {S::ScoreboardOverAimView, S::RollingView, S::ParMessage}},
        {S::ParMessage, {S::IntermediateScreen, S::Endscreen_Scoreboard}},
        {S::IntermediateScreen, {S::AimView, S::RollingView}},
        {S::Endscreen_Scoreboard, {S::Endscreen_Message}},
        {S::Endscreen_Message, {}},
        {S::PauseOverAimView, {S::AimView, S::ParMessage}},
        {S::PauseOverRollingView, {S::AimView, S::RollingView, S::ParMessage}},
        {S::OverviewOverAimView, {S::AimView}},
        {S::OverviewOverRollingView, {S::RollingView}},
        {S::Default, {S::AimView, S::RollingView, S::Default}},
    };
    visibility.clear();
    // HitButton must stay the last enumerator for this loop to reach every element. No trigger
    // fires here, so the scene has to start with these elements hidden: a later request to hide
    // one would count as no change.
    for (int e = 0; e <= static_cast<int>(Element::HitButton); ++e) visibility[static_cast<Element>(e)] = false;
    uiState = UIState::Default;
    TransitionTo(UIState::Default);
}

bool GUIManager::IsVisible(UIElement element) const {
    const auto it = visibility.find(element);
    // Uses find() because operator[] would insert an entry, which a const method cannot do.
    return it != visibility.end() && it->second;
}

void GUIManager::TransitionTo(UIState newState) {
    if (!CheckTransition(uiState, newState)) return;
    // For Default the elements stay as they are, while an empty list passed on would hide them
    // all.
    if (newState != UIState::Default) ShowUIElements(ElementsOf(newState));
    // Stored last, so UiState() still gives the old state while the elements are being switched.
    uiState = newState;
}

bool GUIManager::CheckTransition(UIState oldState, UIState newState) const {
    const auto it = transitions.find(oldState);
    // A state without a row in the table allows no move.
    return it != transitions.end() && std::find(it->second.begin(), it->second.end(), newState) != it->second.end();
}

void GUIManager::ShowUIElements(const std::vector<UIElement>& elements) {
    const auto in = [&](UIElement e) { return std::find(elements.begin(), elements.end(), e) != elements.end(); };
    // The order matters: the heads-up display is faded before the overview disables its
    // canvas, and faded in before the overview enables it again.
    ShowHUD(in(Element::HUD));
    ShowScoreboard(in(Element::Scoreboard));
    ShowNextButton(in(Element::NextButton));
    ShowMenuButton(in(Element::MenuButton));
    ShowParMessage(in(Element::ParMessage));
    ShowPauseScene(in(Element::PauseScene));
    ShowEndscreenScoreboard(in(Element::Endscreen_Scoreboard));
    ShowEndscreenMessage(in(Element::Endscreen_Message));
    ShowOverview(in(Element::Overview));
    ShowHitButton(in(Element::HitButton));
}

// Compares and records in one step, so a Show method must call it once per request; a second call
// would return false. The request is recorded even when the element's reference is unset.
bool GUIManager::Changes(UIElement element, bool visible) {
    bool& stored = visibility[element];
    if (stored == visible) return false;
    stored = visible;
    return true;
}

void GUIManager::ShowHUD(bool visible) {
    if (Changes(Element::HUD, visible)) Fire(HUD, visible ? "in" : "out");
}

void GUIManager::ShowScoreboard(bool visible) {
    if (Changes(Element::Scoreboard, visible)) Fire(scoreboard, visible ? "in" : "out");
}

namespace {
// The button under the scoreboard serves both "Next Track" and "Continue".
void ShowButtonAs(const engine::Ref<engine::Button>& buttonRef, bool visible, std::string_view text) {
    engine::Button* button = buttonRef.Get();
    if (!button) return;
    if (visible) {
        button->SetEnabled(true);
        // The text is set before "in" fires, so the button appears with the right words. Hiding
        // leaves the text alone, and the button goes out with the words it had.
        if (engine::Object* child = button->gameObject().GetChild(0))
            if (auto* label = child->GetComponentInChildren<engine::Label>(true)) label->SetText(text);
        Fire(&button->gameObject(), "in");
    } else {
        // Hiding leaves the button enabled: the "out" clip alone keeps it from being hit.
        Fire(&button->gameObject(), "out");
    }
}
}  // namespace

void GUIManager::ShowNextButton(bool visible) {
    if (Changes(Element::NextButton, visible)) ShowButtonAs(nextButton, visible, "Next Track");
}

void GUIManager::ShowMenuButton(bool visible) {
    // Drives the same button as ShowNextButton() but under its own visibility entry. The table has
    // no direct move between IntermediateScreen and Endscreen_Scoreboard, so one transition never
    // hides the button for one use and shows it for the other.
    if (Changes(Element::MenuButton, visible)) ShowButtonAs(nextButton, visible, "Continue");
}

void GUIManager::ShowParMessage(bool visible) {
    if (!Changes(Element::ParMessage, visible)) return;
    // This reference holds the object itself rather than a component, so the pointer goes straight
    // to the Object overload of Fire().
    Fire(parMessage.Get(), visible ? "in" : "out");
}

void GUIManager::ShowPauseScene(bool visible) {
    if (!Changes(Element::PauseScene, visible)) return;
    // The scene manager is asked as well as the stored visibility, so a pause scene already loaded
    // is not loaded twice and one already gone is not unloaded. Additive loading keeps the course
    // scene in place underneath.
    const bool loaded = engine::SceneManager::IsLoaded(pauseScene);
    if (visible && !loaded)
        engine::SceneManager::LoadScene(pauseScene, engine::LoadSceneMode::Additive);
    else if (!visible && loaded)
        engine::SceneManager::UnloadSceneAsync(pauseScene);
}

void GUIManager::ShowEndscreenScoreboard(bool visible) {
    if (Changes(Element::Endscreen_Scoreboard, visible)) Fire(endscreenScoreboard, visible ? "in" : "out");
}

void GUIManager::ShowEndscreenMessage(bool visible) {
    if (!Changes(Element::Endscreen_Message, visible)) return;
    engine::Canvas* canvas = endscreenMessage.Get();
    if (visible && canvas) {
        const GameManager* game = GameManager::Instance();
        if (!game) {
            engine::Log::Warning("GUIManager: no course controller for the end-of-course message");
        } else if (engine::Object* child = canvas->gameObject().GetChild(2)) {
            if (auto* label = child->GetComponentInChildren<engine::Label>(true)) {
                // Read at the moment the message is shown, so the text holds the progress stored
                // by then for the current level.
                const int strokes = ScoreManager::Instance().GetLevelProgress(game->Level());
                label->SetText("You finished the course with " + std::to_string(strokes) + " strokes!");
            }
        }
    }
    // Fires even when the text could not be filled in, so without a course controller the message
    // still appears, with the text it already had.
    Fire(endscreenMessage, visible ? "in" : "out");
}

void GUIManager::ShowOverview(bool visible) {
    if (!Changes(Element::Overview, visible)) return;
    SetCanvasEnabled(overview, visible);
    // The two canvases are switched in opposite directions, so the heads-up display is off for as
    // long as the overview is on.
    SetCanvasEnabled(HUD, !visible);
}

void GUIManager::ShowHitButton(bool visible) {
    if (!Changes(Element::HitButton, visible)) return;
    // Switched by activating the object, not by animation triggers, so it appears and vanishes at
    // once.
    if (::HitButton* button = hitButton.Get()) button->gameObject().SetActive(visible);
}
