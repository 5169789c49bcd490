#pragma once
// ScoreboardMirror: shows the in-course scoreboard's strokes, pars and total on a second
// board (the end-of-course scoreboard), so the final screen needs no bookkeeping of its
// own. Each frame while its object is active it copies the texts and colours of the
// course controller's scoreboard cells into its own cells, in order, and its total.
//
// Its cells are children of `grid`, each laid out as the scoreboard's cell (child 0:
// strokes label, child 1: par label). Cells beyond the course's tracks are hidden.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

class ScoreboardMirror : public engine::Component {
public:
    engine::Ref<engine::Object> grid;
    engine::Ref<engine::Label> totalValue;

    void Update() override;
    /// Copies now (Update does this every frame).
    void Refresh();
};
