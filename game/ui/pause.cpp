/*
 * Runs the pause menu: it copies the stored settings into the controls, passes the player's
 * changes to SettingsManager, and leads back to the course or out to the main menu. Awake
 * registers for quality changes before Start fills the controls, and OnDestroy takes that handler
 * away. Restart, skip and quit share one confirmation canvas, whose buttons receive their handlers
 * when it opens and lose them when it is hidden. Back closes one layer at a time before it
 * resumes.
 */
#include "game/ui/pause.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/achievements/achievement_reports.h"
#include "game/achievements/gpgs_ids.h"
#include "game/course/game_manager.h"
#include "game/ui/comfort_menu.h"

namespace {

/// A float in the general format: no fixed decimals, at most seven significant digits
/// ("80", "12.5", "33.33333"), as the volume texts have always been written.
std::string GeneralFormat(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

// Expects the animator on the canvas's own object; without a canvas or an animator the trigger is
// dropped.
void Fire(const engine::Ref<engine::Canvas>& canvas, std::string_view trigger) {
    if (engine::Canvas* c = canvas.Get())
        if (auto* animator = c->gameObject().GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

void SetCanvasEnabled(const engine::Ref<engine::Canvas>& canvas, bool enabled) {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(enabled);
}

void SetText(const engine::Ref<engine::Label>& label, std::string_view text) {
    if (engine::Label* l = label.Get()) l->SetText(text);
}

/// A button's caption: a label on the button itself or on one of its children.
void SetButtonText(const engine::Ref<engine::Button>& button, std::string_view text) {
    if (engine::Button* b = button.Get())
        if (auto* label = b->gameObject().GetComponentInChildren<engine::Label>(true)) label->SetText(text);
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (engine::Button* b = button.Get()) b->SetInteractable(interactable);
}

/// Turns on the toggle that becomes on first, so a toggle group never sees both off.
void SetPair(const engine::Ref<engine::Toggle>& on, const engine::Ref<engine::Toggle>& off) {
    // Changed without notifying, so showing a stored setting does not call the handlers bound to
    // the toggles.
    if (engine::Toggle* t = on.Get()) t->SetIsOnWithoutNotify(true);
    if (engine::Toggle* t = off.Get()) t->SetIsOnWithoutNotify(false);
}

// Logs and returns null when there is no course, so callers can still finish their own part, such
// as saving.
GameManager* Course() {
    GameManager* game = GameManager::Instance();
    if (!game) engine::Log::Warning("Pause: no course controller");
    return game;
}

}  // namespace

// [SECTION] lifecycle

void Pause::Awake() {
    qualityNames = engine::QualitySettings::names();
    numberOfQualityLevels = static_cast<float>(qualityNames.size());
    if (engine::EventSystem* events = eventSystem.Get()) events->SetEnabled(true);
    // The handler captures this and sits in a static event, so it must not outlast the menu;
    // OnDestroy removes it.
    onQualityChanged.Set([this](int quality) { UpdateQualityControls(quality); });
    SettingsManager::OnQualityChanged.Add(onQualityChanged);
}

void Pause::OnDestroy() {
    if (onQualityChanged.IsRegistered()) SettingsManager::OnQualityChanged.Remove(onQualityChanged);
}

void Pause::Start() {
    Fire(mainCanvas, "in");
    InitUI();
    HideConfirmationDialog();
    HideCredits();
}

void Pause::InitUI() {
    const SettingsManager& settings = SettingsManager::Instance();
    // Opening the menu shows the settings; it does not write them back.
    if (engine::Slider* s = sfxSlider.Get()) s->SetValueWithoutNotify(settings.SfxVolume() * 100);
    SetText(sfxVolText, GeneralFormat(settings.SfxVolume() * 100));
    if (engine::Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(settings.MusicVolume() * 100);
    SetText(musicVolText, GeneralFormat(settings.MusicVolume() * 100));
    UpdateQualityControls(settings.Quality());
    UpdateXAxisControls(settings.InvertXAxis());
    UpdateYAxisControls(settings.InvertYAxis());
}

// [SECTION] volumes

void Pause::OnSfxVolumeChanged() {
    engine::Slider* slider = sfxSlider.Get();
    if (!slider) return;
    // normalizedValue is the position between the slider's ends, from 0 to 1. It matches the
    // percent that InitUI sets only while the slider runs from 0 to 100: at the middle, 0.5 is
    // stored and "50" is shown.
    const float volume = slider->normalizedValue();
    SetText(sfxVolText, GeneralFormat(volume * 100));
    SettingsManager::Instance().SetSfxVolume(volume);
}

void Pause::OnMusicVolumeChanged() {
    engine::Slider* slider = musicSlider.Get();
    if (!slider) return;
    const float volume = slider->normalizedValue();
    SetText(musicVolText, GeneralFormat(volume * 100));
    SettingsManager::Instance().SetMusicVolume(volume);
}

// [SECTION] quality level

void Pause::CallDecreaseQuality() { StartRoutine(DecreaseQuality()); }
void Pause::CallIncreaseQuality() { StartRoutine(IncreaseQuality()); }
engine::Routine Pause::IncreaseQuality() { return ChangeQuality(+1); }
engine::Routine Pause::DecreaseQuality() { return ChangeQuality(-1); }

// Works across two frames: the text and the locked buttons first, then the change itself.
// UpdateQualityControls, called through the event, writes the level's name and unlocks the
// buttons, so neither is restored here.
engine::Routine Pause::ChangeQuality(int delta) {
    // Switching levels can stall a frame; the "..." is drawn first so the press shows.
    SetText(qualityText, "...");
    // Both stay locked across the wait, so a second press can't queue another step and run past
    // the last level.
    SetInteractable(decreaseQualityButton, false);
    SetInteractable(increaseQualityButton, false);
    co_await engine::NextFrame();
    SettingsManager& settings = SettingsManager::Instance();
    settings.SetQuality(settings.Quality() + delta);  // answers through OnQualityChanged
}

void Pause::UpdateQualityControls(int quality) {
    // Each direction is locked at its own end: with 3 levels, level 0 locks decrease and level 2
    // locks increase. These locks keep the steps in range, since ChangeQuality adds its delta
    // without clamping.
    SetInteractable(decreaseQualityButton, quality != 0);
    SetInteractable(increaseQualityButton, static_cast<float>(quality) != numberOfQualityLevels - 1);
    if (quality >= 0 && quality < static_cast<int>(qualityNames.size()))
        SetText(qualityText, qualityNames[static_cast<std::size_t>(quality)]);
    else
        engine::Log::Warning("Pause: quality level " + std::to_string(quality) + " has no name");
}

// [SECTION] camera axes

void Pause::UpdateXAxisControls(bool inverted) {
    if (inverted)
        SetPair(xAxisInverted, xAxisNormal);
    else
        SetPair(xAxisNormal, xAxisInverted);
}

void Pause::UpdateYAxisControls(bool inverted) {
    if (inverted)
        SetPair(yAxisInverted, yAxisNormal);
    else
        SetPair(yAxisNormal, yAxisInverted);
}

void Pause::SetXAxisInverted(bool inverted) { SettingsManager::Instance().SetInvertXAxis(inverted); }
void Pause::SetYAxisInverted(bool inverted) { SettingsManager::Instance().SetInvertYAxis(inverted); }

// [SECTION] confirmation dialog

void Pause::ShowConfirmationDialog(std::string_view message, std::string_view note, std::string_view cancelText,
                                   std::string_view acceptText, std::function<void()> onCancel,
                                   std::function<void()> onAccept) {
    SetText(confirmationTitle, message);
    SetText(confirmationNote, note);
    // Listeners are added to those already there, so one dialog must be hidden before another
    // opens, or one press would run both sets.
    if (engine::Button* b = cancelButton.Get()) b->onClick.AddListener(std::move(onCancel));
    if (engine::Button* b = acceptButton.Get()) b->onClick.AddListener(std::move(onAccept));
    SetButtonText(cancelButton, cancelText);
    SetButtonText(acceptButton, acceptText);
    Fire(mainCanvas, "out");
    SetCanvasEnabled(confirmationCanvas, true);
}

void Pause::HideConfirmationDialog() {
    // The next dialog brings its own handlers; none of this one's may stay behind.
    if (engine::Button* b = cancelButton.Get()) b->onClick.RemoveAllListeners();
    if (engine::Button* b = acceptButton.Get()) b->onClick.RemoveAllListeners();
    SetCanvasEnabled(confirmationCanvas, false);
    Fire(mainCanvas, "in");
}

namespace {
std::string StrokesTaken(int strokes) {
    return std::to_string(strokes) + (strokes == 1 ? " stroke" : " strokes");
}
}  // namespace

void Pause::ShowRespawnConfirmation() {
    // A restart is no mulligan: say so before the player finds out on the scoreboard.
    const GameManager* game = GameManager::Instance();
    // No course and no strokes yet both give 0, which picks the note without a number; 3 strokes
    // read "Your 3 strokes still count."
    const int strokes = game ? game->CurrentTrackHits() : 0;
    const std::string note = strokes > 0 ? "Back to the start. Your " + StrokesTaken(strokes) + " still count."
                                         : "Back to the start. Strokes taken still count.";
    // The button handlers outlive this call, so they hold a reference and test it on each press
    // instead of using this directly.
    engine::Ref<Pause> self(this);
    ShowConfirmationDialog(
        "Restart Track", note, "Cancel", "Accept",
        [self] {
            if (self) self->HideConfirmationDialog();
        },
        [self] {
            if (self) self->Respawn();
        });
}

void Pause::ShowSkipConfirmation() {
    // The note and SkipTrack use the same constant, so the price announced is the one charged: 7
    // strokes.
    engine::Ref<Pause> self(this);
    ShowConfirmationDialog(
        "Skip Track", "The track counts " + StrokesTaken(kSkipStrokes) + ".", "Cancel", "Skip",
        [self] {
            if (self) self->HideConfirmationDialog();
        },
        [self] {
            if (self) self->SkipTrack();
        });
}

void Pause::ShowMainMenuConfirmation() {
    engine::Ref<Pause> self(this);
    ShowConfirmationDialog(
        "Quit to Main Menu", "Your game is saved.", "Cancel", "Accept",
        [self] {
            if (self) self->HideConfirmationDialog();
        },
        [self] {
            if (self) self->ToMainMenu();
        });
}

// [SECTION] ways out

void Pause::Update() {
    if (engine::Input::GetKeyDown(engine::Key::GamepadB)) Back();
}

// Closes at most one layer per press: the confirmation, then the credits, then the comfort menu;
// with none open it resumes. The early returns keep a press that closes a page from also ending
// the pause.
void Pause::Back() {
    // Only while this menu has the input: a dialog of its own, or the course's, may be on top.
    engine::EventSystem* events = eventSystem.Get();
    if (!events || events != engine::EventSystem::current()) return;
    if (confirmationCanvas.Get() && confirmationCanvas.Get()->enabled()) {
        // Runs the Cancel button's own handler, so the dialog closes as it does on a press and its
        // listeners are removed.
        if (engine::Button* cancel = cancelButton.Get()) cancel->onClick.Invoke();
        return;
    }
    if (creditsCanvas.Get() && creditsCanvas.Get()->enabled()) {
        HideCredits();
        return;
    }
    if (ComfortMenu* comfort = engine::Object::FindObjectOfType<ComfortMenu>(); comfort && comfort->IsShown()) {
        comfort->Hide();
        return;
    }
    Resume();
}

// Settings are saved and this scene's input is switched off before the course is told to go on, so
// both happen even without a course.
void Pause::Resume() {
    SettingsManager::Instance().Save();
    if (engine::EventSystem* events = eventSystem.Get()) events->SetEnabled(false);
    if (GameManager* game = Course()) game->Pause(false);
}

void Pause::Respawn() {
    Achievements::ReportComplete(GPGSIds::achievement_nobody_saw_that);
    // The restart comes before Resume, which ends the pause, so play does not go on from the old
    // spot.
    if (GameManager* game = Course()) game->Respawn();
    Resume();
}

// Does not go through Resume, so the pause is not lifted from here; the course's own ToMainMenu
// takes over after the save.
void Pause::ToMainMenu() {
    if (engine::EventSystem* events = eventSystem.Get()) events->SetEnabled(false);
    SettingsManager::Instance().Save();
    if (GameManager* game = Course()) game->ToMainMenu();
}

void Pause::SkipTrack() {
    if (GameManager* game = Course()) {
        // The count is set, not added to: 3 strokes become 7. It is written before the refresh so
        // that the text can pick it up.
        game->SetCurrentTrackHits(kSkipStrokes);
        game->RefreshCurrentTrackText();
        game->Respawn();
    }
    Resume();
}

// [SECTION] credits

void Pause::ShowCredits() {
    Achievements::ReportComplete(GPGSIds::achievement_appreciation);
    // The main canvas is only animated out, not disabled; HideCredits plays it back in.
    Fire(mainCanvas, "out");
    SetCanvasEnabled(creditsCanvas, true);
}

void Pause::HideCredits() {
    Fire(mainCanvas, "in");
    SetCanvasEnabled(creditsCanvas, false);
}
