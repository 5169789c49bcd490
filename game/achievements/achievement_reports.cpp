/*
 * Passes achievement reports to the current game-services client; one flag, shared by both report
 * functions, drops them while it is set, and a dropped report is not kept for later.
 */
#include "game/achievements/achievement_reports.h"

#include "engine/services/game_services.h"

namespace Achievements {

namespace {
bool suppressed = false;
}

void SetSuppressed(bool value) { suppressed = value; }
bool Suppressed() { return suppressed; }

void ReportComplete(const char* id) {
    if (suppressed) return;
    if (engine::GameServices* services = engine::GameServices::Current())
        services->ReportProgress(id, 100.0, [](bool) {});
}

void Increment(const char* id) {
    if (suppressed) return;
    if (engine::GameServices* services = engine::GameServices::Current())
        services->IncrementAchievement(id, 1, [](bool) {});
}

}  // namespace Achievements
