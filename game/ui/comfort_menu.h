#pragma once
// ComfortMenu: the pause menu's "Comfort" page, where the player sets ComfortSettings: hand,
// shot button size, shot mode, meter speed, vibration, slope hint and text size.
//
// Each choice is a group of toggles (one per value) or the meter slider (50 to 150, percent
// of the normal swing speed). A toggle switched on writes its value at once; the page shows
// the stored values whenever it opens. Show() hides the main page ("out") and enables this
// one; Hide() does the reverse, as the credits page does.

#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Canvas;
class Label;
class Slider;
class Toggle;
}  // namespace engine

class ComfortMenu : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::Canvas> page;
    engine::Ref<engine::Canvas> mainCanvas;  // animator with "in"/"out"
    engine::Ref<engine::Toggle> rightHanded, leftHanded;
    std::array<engine::Ref<engine::Toggle>, 3> buttonSizes;  // small, medium, large
    engine::Ref<engine::Toggle> holdMode, tapMode;
    engine::Ref<engine::Slider> meterSpeed;  // 50..150
    engine::Ref<engine::Label> meterSpeedText;
    engine::Ref<engine::Toggle> vibrationOn, vibrationOff;
    engine::Ref<engine::Toggle> slopeHintOn, slopeHintOff;
    std::array<engine::Ref<engine::Toggle>, 3> textSizes;  // 100, 125, 150 %

    void Start() override;

    void Show();
    void Hide();
    /// The toggles and slider as the stored settings are (no setter runs).
    void Refresh();
    /// The slider's value written to the setting and its text.
    void OnMeterSpeedChanged();

    bool IsShown() const;
};
