/*
 * Draws the best round's recorded path while the player aims, and shows both stroke counts on a
 * pill after a track. Awake makes the line, Start loads the book of shots, and Update then polls
 * the game manager and decides whether line and pill are visible. The points are rebuilt only when
 * the current track changes. BuildGhostInterface creates the pill and assigns the component's
 * fields after adding it, so the code that uses those references tests them first.
 */
#include "game/replay/ghost_trace.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/state_report.h"
#include "engine/render/line_renderer.h"
#include "engine/storage/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/course/game_manager.h"
#include "game/persistence/comfort_settings.h"
#include "game/replay/shot_recorder.h"
#include "game/ui/live_placement.h"
#include "game/ui/text_scale.h"

namespace {
// Faint, and not white like the aiming line: it shows the way the best round went without
// hiding the track or the aim.
constexpr engine::Color kTraceColor{0.72f, 0.62f, 1.0f, 0.6f};
constexpr float kTraceWidth = 0.03f;
// Lifted a little, so the line is not lost in the floor.
constexpr float kLift = 0.01f;
// Next Track, centred at the bottom of the course's screen between two tracks.
constexpr float kNextTrackHalfWidth = 560 * 0.5f;
}  // namespace

bool GhostTrace::Enabled() { return engine::Preferences::GetInt(kPreference, 0) != 0; }

void GhostTrace::SetEnabled(bool on) {
    engine::Preferences::SetInt(kPreference, on ? 1 : 0);
    engine::Preferences::Save();
}

// Gives -1 when the book has no entry for the track, which covers an empty book as well as an
// index out of range.
int GhostTrace::GhostStrokes(int track) const {
    const ShotBook::TrackShots* t = ghost.Find(track);
    return t ? t->strokes : -1;
}

void GhostTrace::Awake() {
    engine::Object* holder = engine::Object::Create("GhostLine", *gameObject().scene());
    line = holder->AddComponent<engine::LineRenderer>();
    // World space, because the samples are course positions and must not shift with the holder
    // object.
    line->useWorldSpace = true;
    line->startWidth = line->endWidth = kTraceWidth;
    line->startColor = line->endColor = kTraceColor;
    line->SetEnabled(false);
    if (engine::Object* p = scorePanel.Get()) p->SetActive(false);
    // The callback captures this, so it must be removed in OnDestroy before the component goes
    // away.
    stateReportId = engine::StateReport::Add("ghost", [this] {
        nlohmann::json out;
        out["tracks"] = ghost.tracks.size();
        out["traceShown"] = TraceShown();
        return out;
    });
}

void GhostTrace::Start() {
    // An empty name means there is no ghost file for this level; the book then stays empty and
    // nothing is drawn.
    if (!ShotRecorder::GhostFile(level).empty()) ghost = shotfile::Load(ShotRecorder::GhostFile(level));
}

void GhostTrace::OnDestroy() { engine::StateReport::Remove(stateReportId); }

bool GhostTrace::TraceShown() const { return line && line->enabled(); }

// Joins the samples of all shots on the track into one line, so the end of one shot connects to
// the start of the next. Each point is raised by kLift: a sample at height 0.20 is drawn at 0.21.
// A track without an entry clears the line.
void GhostTrace::ShowTrack(int track) {
    shownTrack = track;
    std::vector<engine::Vec3> points;
    if (const ShotBook::TrackShots* t = ghost.Find(track))
        for (const ShotRecord& shot : t->shots)
            for (const engine::Vec3& p : shot.samples) points.push_back(p + engine::Vec3(0, kLift, 0));
    line->SetPositions(std::move(points));
}

void GhostTrace::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !line) return;
    const UIState state = gm->GuiManager().UiState();
    if (gm->currentTrackId != shownTrack) ShowTrack(gm->currentTrackId);
    // Evaluated after ShowTrack, so the count belongs to the current track. One point makes no
    // line, hence more than one.
    const bool trace = state == UIState::AimView && Enabled() && line->positionCount() > 1;
    if (line->enabled() != trace) line->SetEnabled(trace);

    const int ghostStrokes = GhostStrokes(gm->currentTrackId);
    // Above zero rules out both -1, no ghost, and a track with no strokes counted.
    const bool score = ghostStrokes > 0 && (state == UIState::IntermediateScreen || state == UIState::Endscreen_Scoreboard);
    if (engine::Object* p = scorePanel.Get()) {
        if (p->activeSelf() != score) p->SetActive(score);
        if (score)
            if (engine::Label* l = scoreText.Get()) {
                const std::string text = "Best round  " + std::to_string(ghostStrokes) + "   \u00B7   You  " +
                                         std::to_string(gm->CurrentTrackHits());
                // Update builds this text every frame while the pill shows, but the label is
                // touched only when a number changed.
                if (l->text() != text) l->SetText(text);
            }
    }
}

namespace replay {

GhostTrace* BuildGhostInterface(int level) {
    namespace ui = engine::ui;
    engine::Object* canvas = ui::CreateCanvas("GhostCanvas", {1920, 1080}, 1);
    engine::Image* pill =
        ui::CreatePanel("GhostScore", canvas, {-36, 36}, {560, 104}, engine::Color::Hex(0x2B2D42, 0.94f), 52, {1, 0});
    pill->raycastTarget = false;
    engine::Label* text = ui::CreateLabel("Text", &pill->gameObject(), "", {0, 0}, {520, 104});
    text->fontSize = 36;
    text->bold = true;
    text->raycastTarget = false;
    text->SetColor(engine::Color(1, 1, 1, 1));
    // In the bottom corner on the shot button's side (the replay's buttons take the other),
    // beside Next Track where there is room; with larger text sideways, in that corner above
    // it; upright, where Next Track takes the width, centred above the replay's buttons.
    auto* placement = canvas->AddComponent<LivePlacement>();
    placement->target = pill->rectTransform();
    placement->place = [](engine::RectTransform& rt, engine::Vec2 units) {
        const bool upright = units.y > units.x;
        // Half the screen, half of Next Track, a gap of 20, the pill and its margin of 36 must fit
        // in the width. At 1920 units with a pill of 560 that is 960 + 280 + 20 + 560 + 36 = 1856,
        // so it fits; a pill of 700 needs 1996 and goes above, at height 176.
        const bool beside = units.x * 0.5f + kNextTrackHalfWidth + 20 + rt.sizeDelta.x + 36 <= units.x;
        const float side = ComfortSettings::LeftHanded() ? 0.0f : 1.0f;
        // Anchor and pivot are the same point, so the offset below is measured from the chosen
        // corner to the pill's own corner, and its sign must flip with the side.
        rt.anchorMin = rt.anchorMax = rt.pivot = upright ? engine::Vec2(0.5f, 0) : engine::Vec2(side, 0);
        rt.anchoredPosition =
            upright ? engine::Vec2(0, 448) : engine::Vec2(side > 0 ? -36.0f : 36.0f, beside ? 36.0f : 24 + 128 + 24);
    };
    ScaleWithText(canvas, {&pill->gameObject()});
    auto* ghost = canvas->AddComponent<GhostTrace>();
    ghost->level = level;
    ghost->scorePanel = &pill->gameObject();
    ghost->scoreText = text;
    return ghost;
}

}  // namespace replay
