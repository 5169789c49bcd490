#pragma once
// CellGrid: lays out the active children of its element in rows of `columns` cells, left
// to right and top to bottom, centred in the element. The scoreboard's cells are cloned
// into one at the course start, so the layout follows whatever children exist each frame.
// Units are canvas units.

#include "engine/core/component.h"
#include "engine/core/math.h"

class CellGrid : public engine::Component {
public:
    int columns = 6;               // >= 1
    engine::Vec2 cellSize{150, 150};
    engine::Vec2 spacing{12, 12};
    /// When set, the label of each cell's child 2 shows the cell's position counted from 1
    /// (the track number).
    bool numberCells = false;

    /// Places the children now (also done every frame).
    void Arrange();
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }
};
