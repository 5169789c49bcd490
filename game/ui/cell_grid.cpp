/*
 * Places the active children of an element as a centred grid and can number them. Arrange() works
 * in two passes: it first collects the children that count, because the grid's size depends on how
 * many there are, then sets each one's place from its index. It keeps no state between calls, so
 * it can run every frame.
 */
#include "game/ui/cell_grid.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

void CellGrid::Arrange() {
    std::vector<engine::RectTransform*> cells;
    const engine::Object& self = gameObject();
    for (int i = 0; i < self.childCount(); ++i) {
        engine::Object* child = self.GetChild(i);
        if (!child->activeSelf()) continue;
        if (auto* rt = child->GetComponent<engine::RectTransform>()) cells.push_back(rt);
    }
    if (cells.empty()) return;
    const int cols = std::max(1, columns);
    const int count = static_cast<int>(cells.size());
    // Rounds up: 7 cells in 6 columns make (7 + 5) / 6 = 2 rows.
    const int rows = (count + cols - 1) / cols;
    // A single short row is centred on its own width: 4 cells of 150 with gaps of 12 span 636, so
    // their centres lie at -243, -81, 81 and 243.
    const int usedCols = std::min(cols, count);
    const float width = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    const float height = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    for (int i = 0; i < count; ++i) {
        const int row = i / cols;
        const int col = i % cols;
        engine::RectTransform* rt = cells[static_cast<std::size_t>(i)];
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = {-width * 0.5f + cellSize.x * 0.5f + static_cast<float>(col) * (cellSize.x + spacing.x),
                                height * 0.5f - cellSize.y * 0.5f - static_cast<float>(row) * (cellSize.y + spacing.y)};
        if (!numberCells) continue;
        if (engine::Object* holder = rt->gameObject().GetChild(2))
            if (auto* label = holder->GetComponent<engine::Label>()) {
                const std::string number = std::to_string(i + 1);
                // Arrange() runs every frame, so the text is set only when the number changes.
                if (label->text() != number) label->SetText(number);
            }
    }
}
