/*
 * Redraws the result mark each frame while the par message is up, from the current track's strokes
 * and par; in other states the mark is left as it was.
 */
#include "game/ui/par_result_mark.h"

#include "engine/core/object.h"
#include "game/course/game_manager.h"
#include "game/course/track.h"
#include "game/ui/gui_manager.h"
#include "game/ui/par_mark.h"

void ParResultMark::Update() {
    GameManager* game = GameManager::Instance();
    engine::Object* m = mark.Get();
    if (!game || !m || game->GuiManager().UiState() != UIState::ParMessage) return;
    // A negative track id becomes a huge index here and fails the range check below.
    const auto index = static_cast<std::size_t>(game->currentTrackId);
    if (index >= game->tracks.size() || !game->tracks[index]) return;
    const int par = game->tracks[index]->Par();
    const int hits = game->CurrentTrackHits();
    const Scoreboard& board = game->scoreboard;
    ShowParMark(m, ParMarkFor(hits, par), hits < par ? board.scoreColorGood : board.scoreColorBad);
}
