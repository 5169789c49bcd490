#pragma once
// Pause: the controller of the pause scene, which the interface loads additively over a
// course scene while the game is paused. Shows and edits the five settings, and offers
// resume, restart track, skip track and quit (each of those three behind a confirmation
// dialog that says what it costs), and the credits. Every way out saves the preference store and disables this
// scene's event system first.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/persistence/settings_manager.h"

namespace engine {
class Button;
class Canvas;
class EventSystem;
class Label;
class Slider;
class Toggle;
}  // namespace engine

class Pause : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::EventSystem> eventSystem;
    engine::Ref<engine::Slider> sfxSlider;
    engine::Ref<engine::Label> sfxVolText;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Label> musicVolText;
    engine::Ref<engine::Label> qualityText;
    engine::Ref<engine::Button> decreaseQualityButton;
    engine::Ref<engine::Button> increaseQualityButton;
    engine::Ref<engine::Toggle> xAxisInverted;
    engine::Ref<engine::Toggle> xAxisNormal;
    engine::Ref<engine::Toggle> yAxisInverted;
    engine::Ref<engine::Toggle> yAxisNormal;
    engine::Ref<engine::Canvas> mainCanvas;  // animator with "in"/"out"
    engine::Ref<engine::Canvas> confirmationCanvas;
    engine::Ref<engine::Label> confirmationTitle;
    engine::Ref<engine::Label> confirmationNote;  // what the action costs
    engine::Ref<engine::Button> cancelButton;
    engine::Ref<engine::Button> acceptButton;
    engine::Ref<engine::Canvas> creditsCanvas;

    // [SECTION] bound to the pause scene's controls
    void Resume();
    void OnSfxVolumeChanged();
    void OnMusicVolumeChanged();
    void CallDecreaseQuality();
    void CallIncreaseQuality();
    void SetXAxisInverted(bool inverted);
    void SetYAxisInverted(bool inverted);
    void ShowRespawnConfirmation();
    void ShowMainMenuConfirmation();
    void ShowSkipConfirmation();
    void SkipTrack();
    void ShowCredits();
    void HideCredits();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// What the gamepad's B button does: closes the open dialog or page, or resumes.
    void Back();

    const std::vector<std::string>& QualityNames() const { return qualityNames; }

    /// What a skipped track counts.
    static constexpr int kSkipStrokes = 7;

private:
    engine::Routine IncreaseQuality();
    engine::Routine DecreaseQuality();
    engine::Routine ChangeQuality(int delta);
    void InitUI();
    void UpdateQualityControls(int quality);
    void UpdateXAxisControls(bool inverted);
    void UpdateYAxisControls(bool inverted);
    void ShowConfirmationDialog(std::string_view message, std::string_view note, std::string_view cancelText,
                                std::string_view acceptText, std::function<void()> onCancel,
                                std::function<void()> onAccept);
    void HideConfirmationDialog();
    void ToMainMenu();
    void Respawn();

    std::vector<std::string> qualityNames;
    float numberOfQualityLevels = 0;
    SettingsManager::OnQualityChangedHandler onQualityChanged;
};
