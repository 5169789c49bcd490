/*
 * Shows the scoreboard on a press and hides it on release; the press listeners run even without a
 * game manager.
 */
#include "game/ball/access_scoreboard_area.h"

#include "game/course/game_manager.h"

void AccessScoreboardArea::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (GameManager* gm = GameManager::Instance()) gm->SetScoreboardVisible(true);
    onScoreboardAccess.Invoke();
}

void AccessScoreboardArea::OnPointerUp(engine::PointerEventData& /*e*/) {
    if (GameManager* gm = GameManager::Instance()) gm->SetScoreboardVisible(false);
}
