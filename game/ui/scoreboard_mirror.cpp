/*
 * Copies the course scoreboard onto a second set of labels, in one direction only. Each refresh
 * looks the game manager up again, walks the mirror's own cells and pairs each with the source
 * cell of the same index. No reference to a source cell is kept between frames, so a rebuilt
 * scoreboard is picked up on the next refresh.
 */
#include "game/ui/scoreboard_mirror.h"

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/course/game_manager.h"

namespace {

// A null cell or a missing child gives null, which Copy ignores, so callers need no checks of
// their own.
engine::Label* LabelOf(engine::Object* cell, int child) {
    engine::Object* holder = cell ? cell->GetChild(child) : nullptr;
    return holder ? holder->GetComponentInChildren<engine::Label>(true) : nullptr;
}

void Copy(const engine::Label* from, engine::Label* to) {
    if (!from || !to) return;
    // Text changes cost a new layout; most frames nothing changed.
    if (to->text() != from->text()) to->SetText(from->text());
    if (!(to->color() == from->color())) to->SetColor(from->color());
}

}  // namespace

void ScoreboardMirror::Update() { Refresh(); }

void ScoreboardMirror::Refresh() {
    const GameManager* game = GameManager::Instance();
    engine::Object* own = grid.Get();
    if (!game || !own) return;
    const Scoreboard& source = game->scoreboard;
    for (int i = 0; i < own->childCount(); ++i) {
        engine::Object* cell = own->GetChild(i);
        const auto index = static_cast<std::size_t>(i);
        engine::Object* from = index < source.scoreboardCells.size() ? source.scoreboardCells[index].Get() : nullptr;
        // With 3 source cells and 5 here, indices 3 and 4 are hidden; an empty reference in the
        // source hides its cell too.
        if (cell->activeSelf() != (from != nullptr)) cell->SetActive(from != nullptr);
        if (!from) continue;
        Copy(LabelOf(from, 0), LabelOf(cell, 0));
        Copy(LabelOf(from, 1), LabelOf(cell, 1));
        if (engine::Object* mark = from->FindChild("Mark"); mark && cell->FindChild("Mark"))
            for (int part = 0; part < mark->childCount(); ++part)
                Copy(LabelOf(mark, part), LabelOf(cell->FindChild("Mark"), part));
    }
    Copy(source.totalValue.Get(), totalValue.Get());
}
