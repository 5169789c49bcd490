/*
 * Builds a cell for each track from a template and later writes results into the cells. Init sizes
 * the list and fills the fresh cells; UpdateValues then changes the current track's cell, dims the
 * one before it and rewrites the total. Both find labels by child position and the mark by name,
 * so the template's structure matters: child 0 holds the strokes, child 1 the par and "Mark" the
 * shape.
 */
#include "game/ui/scoreboard.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/course/game_manager.h"
#include "game/course/track.h"
#include "game/persistence/score_manager.h"
#include "game/ui/par_mark.h"

namespace {

// The label may sit on the child itself or deeper; without one the result is null and the callers
// skip that text.
engine::Label* CellLabel(engine::Object* cell, int child) {
    if (!cell) return nullptr;
    engine::Object* holder = cell->GetChild(child);
    return holder ? holder->GetComponentInChildren<engine::Label>(true) : nullptr;
}

}  // namespace

void Scoreboard::Init(const std::vector<engine::Ref<Track>>& tracks) {
    // The list gets one null entry per track even when no cells can be built, so its indexes keep
    // matching the tracks.
    scoreboardCells.assign(tracks.size(), nullptr);
    engine::Object* templateCell = scoreboardCellPrefab.Get();
    engine::Object* grid = scoreboardGrid.Get();
    if (templateCell && grid) {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            engine::Object* cell = engine::Object::Instantiate(*templateCell, grid);
            cell->SetName("Cell " + std::to_string(i + 1));
            // The template waits inactive in the scene, as a prefab would outside it.
            cell->SetActive(true);
            scoreboardCells[i] = cell;
            if (engine::Label* strokes = CellLabel(cell, 0)) {
                strokes->SetColor(scoreColorPrimary);
                strokes->SetText("-");
            }
            ShowParMark(cell->FindChild("Mark"), ParMarkShape::None, scoreColorPrimary);
            if (engine::Label* par = CellLabel(cell, 1); par && tracks[i])
                par->SetText("Par: " + std::to_string(tracks[i]->Par()));
        }
    }
    if (engine::Label* action = scoreboardActionText.Get()) action->SetText("Next Track");
}

void Scoreboard::UpdateValues(const std::vector<engine::Ref<Track>>& tracks, int currentTrackId, int currentTrackHits) {
    const auto index = static_cast<std::size_t>(currentTrackId);
    // The course controller passes only its own track indexes; anything else is its bug.
    if (currentTrackId < 0 || index >= tracks.size() || index >= scoreboardCells.size() || !tracks[index]) return;

    const int par = tracks[index]->Par();
    // With par 3, 2 strokes take the good colour, 4 the bad one and 3 the primary.
    const engine::Color& color = currentTrackHits < par   ? scoreColorGood
                                 : currentTrackHits > par ? scoreColorBad
                                                          : scoreColorPrimary;
    engine::Label* strokes = CellLabel(scoreboardCells[index].Get(), 0);
    if (strokes) strokes->SetAlpha(1);
    // The first track has no cell before it, and index - 1 would wrap round.
    if (currentTrackId > 0)
        if (engine::Label* previous = CellLabel(scoreboardCells[index - 1].Get(), 0)) previous->SetAlpha(0.6f);
    if (strokes) {
        strokes->SetColor(color);  // its own alpha replaces the full opacity set above
        strokes->SetText(std::to_string(currentTrackHits));
    }
    // The same result as a shape, for players who cannot tell the colours apart.
    if (engine::Object* cell = scoreboardCells[index].Get())
        ShowParMark(cell->FindChild("Mark"), ParMarkFor(currentTrackHits, par), color);

    if (engine::Label* total = totalValue.Get()) {
        const GameManager* game = GameManager::Instance();
        // The total is the score manager's figure for this level, not a sum of the cells; without
        // a course controller level 0 is used.
        const int level = game ? game->Level() : 0;
        total->SetText(std::to_string(ScoreManager::Instance().GetLevelProgress(level)));
    }
}
