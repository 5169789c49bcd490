#pragma once
// TrackBestsKeeper: offers each holed track's strokes to TrackBests (in a normal round only)
// and shows every track's best beside its cell on the scoreboards, in each cell's "Best"
// label. Main thread only.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}

class TrackBestsKeeper : public engine::Component {
public:
    // [SECTION] scene values
    bool countsForBests = true;                    // false in practice
    std::vector<engine::Ref<engine::Object>> grids;  // more boards whose cells are in track order

    /// The text beside a cell for a best of `strokes` (-1: none).
    static std::string BestText(int strokes);
    /// Writes every cell's best.
    void Refresh();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Handler<> onGoal;
    std::size_t shownCells = 0;  // scoreboard cells that had their best written
};
