#pragma once
// Scoreboard: one cell per track (strokes coloured against par, and the par) plus the total
// of the play-through. A plain object owned by the course controller; the course scene
// builder sets its references. Main thread only.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
class Label;
}  // namespace engine
class Track;

class Scoreboard {
public:
    engine::Ref<engine::Object> scoreboardGrid;        // layout parent of the cells
    engine::Ref<engine::Object> scoreboardCellPrefab;  // child 0: strokes label, child 1: par label
    std::vector<engine::Ref<engine::Object>> scoreboardCells;
    engine::Ref<engine::Label> scoreboardActionText;
    engine::Color scoreColorPrimary{1, 1, 1, 1};
    engine::Color scoreColorGood{69.0f / 255, 160.0f / 255, 53.0f / 255, 1};
    engine::Color scoreColorBad{216.0f / 255, 41.0f / 255, 22.0f / 255, 1};
    engine::Ref<engine::Label> totalValue;

    /// Clones one cell per track ("Cell 1" ...) under the grid, each showing "-" and its par.
    void Init(const std::vector<engine::Ref<Track>>& tracks);
    /// Shows `currentTrackHits` for the track, dims the previous cell, refreshes the total.
    void UpdateValues(const std::vector<engine::Ref<Track>>& tracks, int currentTrackId, int currentTrackHits);
};
