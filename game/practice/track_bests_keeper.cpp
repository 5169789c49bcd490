/*
 * Links the goal event to the stored bests and the stored bests to the labels on the boards. A
 * goal offers the current track's strokes, and the labels are rewritten only if that was an
 * improvement; apart from that, Update() rewrites them when the number of scoreboard cells
 * changes.
 */
#include "game/practice/track_bests_keeper.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/course/game_manager.h"
#include "game/course/goal.h"
#include "game/practice/track_bests.h"

namespace {

// A missing cell, holder or label is passed over, and a label that already has the text is not set
// again.
void SetBest(engine::Object* cell, const std::string& text) {
    engine::Object* holder = cell ? cell->FindChild("Best") : nullptr;
    engine::Label* label = holder ? holder->GetComponent<engine::Label>() : nullptr;
    if (label && label->text() != text) label->SetText(text);
}

}  // namespace

std::string TrackBestsKeeper::BestText(int strokes) {
    return strokes > 0 ? "\uE838 " + std::to_string(strokes) : "";
}

void TrackBestsKeeper::Awake() {
    onGoal.Set([this] {
        GameManager* gm = GameManager::Instance();
        if (!gm || !countsForBests) return;
        if (TrackBests::Instance().Offer(gm->Level(), gm->currentTrackId, gm->CurrentTrackHits())) Refresh();
    });
    // The handler captures this and the event is shared by the whole program, so OnDestroy() has
    // to remove it before the component goes.
    Goal::OnGoal.Add(onGoal);
}

void TrackBestsKeeper::OnDestroy() { Goal::OnGoal.Remove(onGoal); }

void TrackBestsKeeper::Update() {
    // The scoreboard makes its cells before the course's first frame; fill them once there.
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->scoreboard.scoreboardCells.size() != shownCells) Refresh();
}

void TrackBestsKeeper::Refresh() {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const TrackBests& bests = TrackBests::Instance();
    const auto& cells = gm->scoreboard.scoreboardCells;
    for (std::size_t i = 0; i < cells.size(); ++i)
        SetBest(cells[i].Get(), BestText(bests.Best(gm->Level(), static_cast<int>(i))));
    // Remembering the count stops Update() from refreshing again on every frame.
    shownCells = cells.size();
    // Child i of a grid is taken as track i. The loop ends at the shorter of the grid and the
    // scoreboard, so extra children keep their text.
    for (const auto& grid : grids)
        if (engine::Object* g = grid.Get())
            for (int i = 0; i < g->childCount() && i < static_cast<int>(cells.size()); ++i)
                SetBest(g->GetChild(i), BestText(bests.Best(gm->Level(), i)));
}
