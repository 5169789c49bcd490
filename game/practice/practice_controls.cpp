#include "game/practice/practice_controls.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/achievements/achievement_reports.h"
#include "game/course/game_manager.h"
#include "game/replay/shot_recorder.h"
#include "game/ui/hud_layout.h"
#include "game/ui/text_scale.h"

namespace {

bool Offers(UIState state) { return state == UIState::AimView || state == UIState::IntermediateScreen; }

}  // namespace

void PracticeControls::Awake() { Achievements::SetSuppressed(true); }

void PracticeControls::OnDestroy() { Achievements::SetSuppressed(false); }

bool PracticeControls::MovesOffered() const {
    GameManager* gm = GameManager::Instance();
    return gm && Offers(gm->GuiManager().UiState());
}

bool PracticeControls::CanUndo() const {
    GameManager* gm = GameManager::Instance();
    const ShotRecorder* r = recorder.Get();
    if (!gm || !r || !MovesOffered() || r->Recording()) return false;
    const int hits = gm->CurrentTrackHits();
    return hits >= 1 && static_cast<int>(r->TrackShots(gm->currentTrackId).size()) == hits;
}

void PracticeControls::Undo() {
    if (!CanUndo()) return;
    GameManager* gm = GameManager::Instance();
    const ShotRecord shot = recorder->TrackShots(gm->currentTrackId).back();
    recorder->PopShot(gm->currentTrackId);
    // As a track change does: rolling until the ball has settled where it is put.
    gm->GuiManager().TransitionTo(UIState::RollingView);
    gm->Respawn(shot.start, shot.cameraRotation);
    gm->SetCurrentTrackHits(gm->CurrentTrackHits() - 1);
    gm->RefreshCurrentTrackText();
}

void PracticeControls::Restart() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !MovesOffered()) return;
    if (ShotRecorder* r = recorder.Get()) r->ClearTrack(gm->currentTrackId);
    gm->GuiManager().TransitionTo(UIState::RollingView);
    gm->Respawn();
    gm->SetCurrentTrackHits(0);
    gm->RefreshCurrentTrackText();
}

void PracticeControls::PreviousTrack() {
    if (GameManager* gm = GameManager::Instance(); gm && MovesOffered()) gm->PreviousTrack();
}

void PracticeControls::NextTrack() {
    if (GameManager* gm = GameManager::Instance(); gm && MovesOffered()) gm->NextTrack();
}

// How far under the screen's top the bar goes (canvas units, checked every frame: the
// screen turns and the text size changes). Sideways it fits between the counters and the
// round buttons at the top; where larger text leaves no room there it goes to the bottom,
// between the rotate controls and the shot button (a sideways screen has no height to spare
// under the display's rows: the bar would lie over the ball). Upright it goes under the
// counters and the track's title card.
float PracticeControls::BarTop(const engine::RectTransform& bar) {
    const engine::Vec2 screen = engine::UiScreen::size;
    const engine::Object* canvas = bar.gameObject().parent();
    const auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    const float pixelsPerUnit = scaler ? scaler->ScaleFor(screen) : 1.0f;
    const engine::Vec2 units = pixelsPerUnit > 0 ? screen / pixelsPerUnit : screen;
    if (units.y > units.x) return hud_layout::kUprightTitleBottom + 24;
    const engine::Vec3 scale = bar.gameObject().transform().localScale();
    const float half = bar.sizeDelta.x * 0.5f * scale.x;
    const bool between = units.x * 0.5f - half >= hud_layout::kSidewaysCountersRight &&
                         units.x * 0.5f + half <= units.x - hud_layout::kRoundButtonsWidth;
    return between ? 24.0f : units.y - 36 - bar.sizeDelta.y * scale.y;
}

void PracticeControls::Update() {
    const bool show = MovesOffered();
    if (engine::Object* b = bar.Get()) {
        if (b->activeSelf() != show) b->SetActive(show);
        if (auto* rect = b->GetComponent<engine::RectTransform>()) rect->anchoredPosition.y = -BarTop(*rect);
    }
    if (engine::Button* u = undoButton.Get())
        if (u->interactable() != CanUndo()) u->SetInteractable(CanUndo());
}

namespace practice {

using engine::Color;
using engine::Object;
namespace ui = engine::ui;

PracticeControls* BuildPracticeInterface(ShotRecorder* recorder) {
    Object* canvas = ui::CreateCanvas("PracticeCanvas", {1920, 1080}, 1);
    // Narrow enough to stay clear of the counters at the top left.
    engine::Image* bar = ui::CreatePanel("PracticeBar", canvas, {0, -24}, {630, 112}, ui::kPanelColor, 56, {0.5f, 1});
    bar->shadow = engine::UiShadow{Color(0.08f, 0.10f, 0.22f, 0.30f), {0, -8}, 32};
    struct Control {
        const char* name;
        const char* text;
        float x, width;
    };
    const Control controls[] = {
        {"PreviousTrackButton", "\uE045", -248, 110},      // skip previous
        {"UndoButton", "\uE166 Undo", -101, 160},          // undo
        {"RestartButton", "\uE042 Restart", 86, 190},      // an arrow round
        {"NextTrackPracticeButton", "\uE044", 248, 110},   // skip next
    };
    engine::Button* buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        const Control& c = controls[i];
        const bool narrow = i == 0 || i == 3;
        buttons[i] = ui::CreateButton(c.name, &bar->gameObject(), c.text, {c.x, 0}, {c.width, 88},
                                      i == 1 ? ui::kAccentColor : ui::kTrackColor);
        auto* label = buttons[i]->gameObject().GetComponentInChildren<engine::Label>();
        label->fontSize = narrow ? 52 : 30;
        label->bold = true;
        if (i != 1) label->SetColor(ui::kTextColor);
    }
    ScaleWithText(canvas, {&bar->gameObject()});
    auto* practice = canvas->AddComponent<PracticeControls>();
    practice->recorder = recorder;
    practice->bar = &bar->gameObject();
    practice->undoButton = buttons[1];
    const engine::Ref<PracticeControls> p(practice);
    buttons[0]->onClick.AddListener([p] {
        if (p) p->PreviousTrack();
    });
    buttons[1]->onClick.AddListener([p] {
        if (p) p->Undo();
    });
    buttons[2]->onClick.AddListener([p] {
        if (p) p->Restart();
    });
    buttons[3]->onClick.AddListener([p] {
        if (p) p->NextTrack();
    });
    return practice;
}

}  // namespace practice
