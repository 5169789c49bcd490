#include "game/practice/practice_controls.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/achievements/achievement_reports.h"
#include "game/course/game_manager.h"
#include "game/replay/shot_recorder.h"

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

void PracticeControls::Update() {
    const bool show = MovesOffered();
    if (engine::Object* b = bar.Get()) {
        if (b->activeSelf() != show) b->SetActive(show);
        // On a tall screen the top holds the counters and the round buttons side by side
        // with no room between: the bar goes under the counters.
        const bool tall = engine::UiScreen::size.y > engine::UiScreen::size.x;
        if (auto* rect = b->GetComponent<engine::RectTransform>()) rect->anchoredPosition.y = tall ? -214.0f : -24.0f;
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
