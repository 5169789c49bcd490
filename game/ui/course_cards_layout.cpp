#include "game/ui/course_cards_layout.h"

#include "engine/ui/rect_transform.h"
#include "game/ui/cell_grid.h"

namespace course_cards_layout {

using engine::Vec2;

namespace {

struct Shape {
    // The scoreboards: card, title and grid sizes, cells in a row.
    Vec2 board, boardTitle, grid;
    int columns;
    Vec2 resultMarkAt;
    // The end message: its panel, and its title's and text's places and sizes.
    Vec2 messagePanel, messageTitleAt, messageTitle, messageTextAt, messageText;
    // The overview bar: its size, and its caption's, slider's and close button's places.
    Vec2 bar, captionAt, caption, sliderAt, slider, closeAt;
};

// The cells are 196 x 128 with 14 between; the grid starts 140 under the card's top and the
// total takes the card's bottom 124.
constexpr Shape kSideways{{1400, 720}, {1200, 90}, {1300, 420}, 6, {-150, 0},
                          {1200, 420}, {0, 80}, {1100, 100}, {0, -50}, {1100, 120},
                          {1240, 170}, {48, 0}, {300, 170}, {380, 0}, {640, 96}, {-40, 0}};
constexpr Shape kUpright{{700, 140 + 838 + 40 + 124}, {640, 90}, {640, 838}, 3, {0, 58},
                         {640, 560}, {0, 170}, {600, 100}, {0, -40}, {580, 240},
                         {720, 270}, {48, 62}, {500, 100}, {48, -58}, {500, 96}, {-40, -58}};

}  // namespace

void LayOut(const Parts& p, Vec2 units) {
    const Shape& s = units.x < units.y ? kUpright : kSideways;
    for (const Board& b : p.boards) {
        engine::ResizeRect(b.card, s.board);
        engine::ResizeRect(b.title, s.boardTitle);
        engine::ResizeRect(b.grid, s.grid);
        if (CellGrid* cells = b.cells.Get()) {
            cells->columns = s.columns;
            cells->Arrange();
        }
    }
    if (engine::RectTransform* mark = p.resultMark.Get()) mark->anchoredPosition = s.resultMarkAt;
    engine::ResizeRect(p.messagePanel, s.messagePanel);
    engine::PlaceRect(p.messageTitle, s.messageTitleAt, s.messageTitle);
    engine::PlaceRect(p.messageText, s.messageTextAt, s.messageText);
    engine::ResizeRect(p.overviewBar, s.bar);
    engine::PlaceRect(p.overviewCaption, s.captionAt, s.caption);
    engine::PlaceRect(p.overviewSlider, s.sliderAt, s.slider);
    engine::PlaceRect(p.overviewClose, s.closeAt, {120, 120});
}

}  // namespace course_cards_layout
