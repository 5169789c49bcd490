/*
 * Builds the replay's buttons and its full-screen overlay on one canvas, then hands them to a
 * ReplayPlayer that shows, hides and relabels them. Input runs one way: the buttons and the
 * overlay call Play, ToggleSpeed and Stop on the player through listeners. The player's references
 * are filled in after the component is added.
 */
#include "game/replay/replay_interface.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_listeners.h"
#include "game/replay/replay_player.h"
#include "game/replay/shot_recorder.h"
#include "game/ui/blinking_element.h"

namespace replay {
namespace {

using engine::Color;
using engine::Object;
namespace ui = engine::ui;

constexpr const char* kIconReplay = "\uE042";
constexpr Color kDark = Color::Hex(0x2B2D42, 0.94f);

// Any finger that touches the screen during a replay.
class TapCatcher : public engine::Component, public engine::IPointerDownHandler {
public:
    // Invoked on press, not on release, so the replay ends as soon as a finger lands.
    engine::Listeners<> onTap;
    void OnPointerDown(engine::PointerEventData&) override { onTap.Invoke(); }
};

// Styles a button made by CreateButton and returns its label for further changes. The button needs
// a label among its children and an image on its own object, since both are used without a test.
engine::Label* Caption(engine::Button* b, float size) {
    auto* label = b->gameObject().GetComponentInChildren<engine::Label>();
    label->fontSize = size;
    label->SetColor(ui::kTextColor);
    b->gameObject().GetComponent<engine::Image>()->shadow =
        engine::UiShadow{Color(0.08f, 0.10f, 0.22f, 0.25f), {0, -6}, 24};
    return label;
}

}  // namespace

ReplayPlayer* BuildReplayInterface(ShotRecorder* recorder, engine::Camera* followCamera,
                                   engine::CanvasGroup* courseInterface) {
    Object* canvas = ui::CreateCanvas("ReplayCanvas", {1920, 1080}, 1);

    // One parent for both buttons, so the player can switch them together. Its height of 224 is
    // two buttons of 100 with a gap of 24, which puts the upper one at 124.
    Object* controls = ui::CreateElement("ReplayControls", canvas, {36, 200}, {220, 224}, {0, 0});
    engine::Button* play = ui::CreateButton("ReplayButton", controls, std::string(kIconReplay) + " Replay", {0, 124},
                                            {220, 100}, ui::kPanelColor, {0, 0});
    Caption(play, 38)->bold = true;
    engine::Button* speedButton =
        ui::CreateButton("ReplaySpeedButton", controls, "1\u00D7", {0, 0}, {220, 100}, ui::kPanelColor, {0, 0});
    engine::Label* speedLabel = Caption(speedButton, 40);

    Object* overlay = ui::CreateStretched("ReplayOverlay", canvas);
    overlay->AddComponent<engine::Image>()->SetColor(Color(1, 1, 1, 0));  // invisible, takes every touch
    auto* catcher = overlay->AddComponent<TapCatcher>();
    engine::Image* pill = ui::CreatePanel("Caption", overlay, {0, -40}, {760, 96}, kDark, 48, {0.5f, 1});
    // The pill, the dot and the text let touches through, so a tap on the caption also reaches the
    // catcher behind them.
    pill->raycastTarget = false;
    engine::Image* dot = ui::CreatePanel("Dot", &pill->gameObject(), {44, 0}, {24, 24}, Color::Hex(0xE86A5A), 12, {0, 0.5f});
    dot->raycastTarget = false;
    dot->gameObject().AddComponent<BlinkingElement>()->blinkingInterval = 0.5f;
    // Left empty here, because RefreshControls writes the caption together with the current speed.
    engine::Label* caption = ui::CreateLabel("Text", &pill->gameObject(), "", {30, 0}, {680, 96});
    caption->fontSize = 38;
    caption->raycastTarget = false;
    caption->SetColor(Color(1, 1, 1, 1));

    // (Not grown with the player's text size: upright its buttons, offered while aiming, would
    // come over the strength slider, which sits in another canvas.)
    auto* player = canvas->AddComponent<ReplayPlayer>();
    player->recorder = recorder;
    player->followCamera = followCamera;
    player->courseInterface = courseInterface;
    player->controls = controls;
    player->speedLabel = speedLabel;
    player->overlay = overlay;
    player->caption = caption;

    // The listeners hold a Ref instead of the raw pointer and test it on each call, so a press
    // that comes after the player is destroyed does nothing.
    const engine::Ref<ReplayPlayer> p(player);
    play->onClick.AddListener([p] {
        if (p) p->Play();
    });
    speedButton->onClick.AddListener([p] {
        if (p) p->ToggleSpeed();
    });
    catcher->onTap.AddListener([p] {
        if (p) p->Stop();
    });
    return player;
}

}  // namespace replay
