// Hit testing across canvases and the pointer event sequences of the event system.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "tests/engine/ui/ui_world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::DragRecorder;
using testing::TapRecorder;
using testing::UiWorld;
using P = PointerInput;

// Each row changes at most one thing in the same scene, then asks what lies under (500, 500). Back
// fills the screen on the lower canvas and Front covers 400 to 600 on the higher one, so the
// answer is Front unless the row takes it out of the way.
TEST(UiRaycast, TopmostAcrossCanvasesRespectsGroupsCanvasesAndPoses) {
    struct Case {
        const char* what;
        std::function<void(Object& back, Object& front, Object& frontCanvas)> setup;
        const char* hitAt500;  // expected object under (500, 500)
    };
    const Case cases[] = {
        {"the canvas sorted higher wins", [](Object&, Object&, Object&) {}, "Front"},
        {"a later sibling wins within a canvas",
         [](Object& back, Object&, Object&) {
             // The new panel joins Back's canvas, sorting order 0, over the same square as Front.
             // Front's canvas has order 5, so Front still gets the hit.
             ui::CreatePanel("Sibling", back.parent(), {400, 400}, {200, 200}, {1, 1, 1, 1}, 0, {0, 0});
         },
         "Front"},
        {"a group that does not block lets the pointer through",
         [](Object&, Object& front, Object&) { front.AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "Back"},
        {"a transparent graphic still blocks",
         [](Object&, Object& front, Object&) { front.GetComponent<Image>()->SetAlpha(0); }, "Front"},
        {"a graphic that is no raycast target lets it through",
         [](Object&, Object& front, Object&) { front.GetComponent<Image>()->raycastTarget = false; }, "Back"},
        {"a disabled canvas takes nothing",
         [](Object&, Object&, Object& canvas) { canvas.GetComponent<Canvas>()->SetEnabled(false); }, "Back"},
        {"an element hidden by its animation takes nothing",
         [](Object&, Object& front, Object&) { front.GetComponent<RectTransform>()->SetPoseHidden(true); }, "Back"},
        {"an inactive object takes nothing", [](Object&, Object& front, Object&) { front.SetActive(false); }, "Back"},
        {"sorting order decides, not creation order",
         [](Object&, Object&, Object& canvas) { canvas.GetComponent<Canvas>()->sortingOrder = -1; }, "Back"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // A new world for each row, because the setups are not undone.
        UiWorld w;
        Object* c0 = ui::CreateCanvas("Low", {1080, 1920}, 0);
        Object* back = &ui::CreatePanel("Back", c0, {0, 0}, {1080, 1920}, {1, 1, 1, 1}, 0, {0, 0})->gameObject();
        Object* c1 = ui::CreateCanvas("High", {1080, 1920}, 5);
        Object* front = &ui::CreatePanel("Front", c1, {400, 400}, {200, 200}, {1, 1, 1, 1}, 0, {0, 0})->gameObject();
        t.setup(*back, *front, *c1);
        Object* hit = w.ui.Raycast({500, 500});
        ASSERT_NE(hit, nullptr);
        // A std::string compares by content; two const char pointers would compare by address.
        const std::string expected = t.hitAt500;
        if (expected == "Front") {
            EXPECT_EQ(hit, front);
        } else {
            EXPECT_EQ(hit, back);
        }
        // Front's square starts at 400, so the changes made by the rows must have no effect here.
        EXPECT_EQ(w.ui.Raycast({100, 100}), back);  // outside Front: always Back
    }
}

TEST(UiRaycast, MaskClipsHitsToItsRectangle) {
    UiWorld w;
    Object* canvas = ui::CreateCanvas("C", {1080, 1920});
    // The view is 200 wide and the item inside it 400: x 150 lies in both, x 300 in the item only,
    // where the mask cuts it off and nothing else is below.
    Object* view = ui::CreateElement("View", canvas, {0, 0}, {200, 200}, {0, 0});
    view->AddComponent<RectMask2D>();
    Object* item = &ui::CreatePanel("Item", view, {0, 0}, {400, 200}, {1, 1, 1, 1}, 0, {0, 0})->gameObject();
    EXPECT_EQ(w.ui.Raycast({150, 100}), item);
    EXPECT_EQ(w.ui.Raycast({300, 100}), nullptr);  // on the item, outside the view
}

// Screen (scale 1): A and B are tap targets side by side, Pad takes drags, List takes drags
// and holds Item, a tap target.
//   A [200,400]x[200,400]   B [600,800]x[200,400]
//   Pad [200,400]x[600,800] List [600,800]x[600,800] > Item (fills it)
struct Stage {
    // The recorders write their events to journal, so it has to outlive the stage's objects; the
    // tests declare it before the world and the stage.
    explicit Stage(std::vector<std::string>& journal) {
        Object* canvas = ui::CreateCanvas("C", {1080, 1920});
        // The anchor {0, 0} counts positions from the parent's bottom-left corner; Item therefore
        // uses {0, 0} to cover List.
        auto panel = [&](const char* name, Object* parent, Vec2 at, Vec2 size) {
            return &ui::CreatePanel(name, parent, at, size, {1, 1, 1, 1}, 0, {0, 0})->gameObject();
        };
        panel("A", canvas, {200, 200}, {200, 200})->AddComponent<TapRecorder>(journal);
        panel("B", canvas, {600, 200}, {200, 200})->AddComponent<TapRecorder>(journal);
        pad = panel("Pad", canvas, {200, 600}, {200, 200})->AddComponent<DragRecorder>(journal);
        Object* list = panel("List", canvas, {600, 600}, {200, 200});
        list->AddComponent<DragRecorder>(journal);
        // Item has no drag handler of its own, so a drag that starts on it goes to List.
        panel("Item", list, {0, 0}, {200, 200})->AddComponent<TapRecorder>(journal);
    }
    // Kept so that a test can read the data of the last drag, which the journal's names do not
    // show.
    DragRecorder* pad = nullptr;
};

TEST(UiEvents, PointerSequences) {
    struct Case {
        const char* what;
        std::vector<PointerInput> inputs;
        std::vector<std::string> journal;
    };
    // The points are the centres of the panels; nowhere is outside all of them. The rows use
    // offsets against the drag threshold: {6, 6} is about 8.5 px long and stays a tap, {20, 0}
    // starts a drag.
    const Vec2 onA{300, 300}, onB{700, 300}, nowhere{100, 100}, onPad{300, 700}, onItem{700, 700};
    // Enter goes to the child before its parent, and leave likewise. When a parent takes the drag,
    // its dragBegin comes first, then the child's release, then the first drag. Pad handles both
    // press and drag, so its press lasts until the finger lifts and the click still comes.
    const Case cases[] = {
        {"tap: a lifted finger also leaves",
         {P::Down(0, onA), P::Up(0, onA)},
         {"A:enter", "A:press", "A:release", "A:click", "A:leave"}},
        {"press, slide off onto B, release there: no click",
         {P::Down(0, onA), P::Move(0, onA + Vec2{4, 0}), P::Move(0, onB), P::Up(0, onB)},
         {"A:enter", "A:press", "A:leave", "B:enter", "A:release", "B:leave"}},
        {"slide off and back on before releasing still clicks",
         {P::Down(0, onA), P::Move(0, nowhere), P::Move(0, onA), P::Up(0, onA)},
         {"A:enter", "A:press", "A:leave", "A:enter", "A:release", "A:click", "A:leave"}},
        {"release outside: leave, release, no click",
         {P::Down(0, onA), P::Up(0, nowhere)},
         {"A:enter", "A:press", "A:leave", "A:release"}},
        {"a movement below the drag threshold is still a tap",
         {P::Down(0, onPad), P::Move(0, onPad + Vec2{6, 6}), P::Up(0, onPad + Vec2{6, 6})},
         {"Pad:enter", "Pad:press", "Pad:release", "Pad:click", "Pad:leave"}},
        {"drag past the threshold: begin and first drag together, end after the release",
         {P::Down(0, onPad), P::Move(0, onPad + Vec2{4, 0}), P::Move(0, onPad + Vec2{20, 0}), P::Up(0, onPad + Vec2{20, 0})},
         {"Pad:enter", "Pad:press", "Pad:dragBegin", "Pad:drag", "Pad:release", "Pad:click", "Pad:dragEnd",
          "Pad:leave"}},
        {"a drag taken by the parent releases the child's press without a click",
         {P::Down(0, onItem), P::Move(0, onItem + Vec2{0, 30}), P::Up(0, onItem + Vec2{0, 30})},
         {"Item:enter", "List:enter", "Item:press", "List:dragBegin", "Item:release", "List:drag", "List:dragEnd",
          "Item:leave", "List:leave"}},
        {"two fingers are two pointers",
         {P::Down(0, onA), P::Down(1, onB), P::Up(0, onA), P::Up(1, onB)},
         {"A:enter", "A:press", "B:enter", "B:press", "A:release", "A:click", "A:leave", "B:release", "B:click",
          "B:leave"}},
        {"a second finger on the same element does not end the first one's press",
         {P::Down(0, onA), P::Down(1, onA + Vec2{50, 0}), P::Up(1, onA + Vec2{50, 0}), P::Up(0, onA)},
         {"A:enter", "A:press", "A:enter", "A:press", "A:release", "A:click", "A:leave", "A:release", "A:click",
          "A:leave"}},
        {"a cancelled pointer releases and leaves without a click",
         {P::Down(0, onA), P::Cancel(0, onA)},
         {"A:enter", "A:press", "A:release", "A:leave"}},
        {"moves and releases of a pointer that is not down do nothing",
         {P::Move(3, onA), P::Up(3, onA)},
         {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        std::vector<std::string> journal;
        UiWorld w;
        Stage stage(journal);
        // The whole sequence is queued and handled in one Step, so a press and a release within
        // one frame must not be merged or reordered.
        for (const PointerInput& in : t.inputs) w.ui.QueuePointer(in);
        w.Step();
        EXPECT_THAT(journal, ElementsAreArray(t.journal));
        // Each finger that went down is lifted or cancelled in its row, so no pointer may be left
        // over; pointer 3, which was never down, must not create one.
        EXPECT_EQ(w.eventSystem->pointerCount(), 0);
    }
}

TEST(UiEvents, DragCarriesPositionPressPositionAndDeltaSinceTheLastEvent) {
    std::vector<std::string> journal;
    UiWorld w;
    Stage stage(journal);
    // One move of 15 px passes the threshold, and the first drag carries the full distance from
    // the press, with nothing taken off.
    w.Send({P::Down(0, {300, 700}), P::Move(0, {315, 700})});
    EXPECT_EQ(stage.pad->lastDrag.delta, Vec2(15, 0));
    w.Send({P::Move(0, {330, 710})});
    EXPECT_EQ(stage.pad->lastDrag.position, Vec2(330, 710));
    EXPECT_EQ(stage.pad->lastDrag.pressPosition, Vec2(300, 700));
    // Counted from the event before, at (315, 700), not from the press, which would give (30, 10).
    EXPECT_EQ(stage.pad->lastDrag.delta, Vec2(15, 10));
    // A drag goes on over other elements and off screen: it belongs to where it began.
    w.Send({P::Move(0, {700, 300})});
    EXPECT_EQ(stage.pad->lastDrag.position, Vec2(700, 300));
}

TEST(UiEvents, TheEventSystemEnabledLastTakesOverAndDisablingCancelsItsPointers) {
    std::vector<std::string> journal;
    UiWorld w;
    Stage stage(journal);
    EventSystem* course = w.eventSystem;
    ASSERT_EQ(EventSystem::current(), course);

    // A finger is down on A when the course's event system is disabled (the game pauses).
    w.Send({P::Down(0, {300, 300})});
    // Disabling cancels the pointer at once, without waiting for a Step: A gets release and leave
    // but no click.
    course->SetEnabled(false);
    EXPECT_THAT(journal, ElementsAre("A:enter", "A:press", "A:release", "A:leave"));
    journal.clear();
    w.Send({P::Up(0, {300, 300})});  // that finger's release belongs to nobody now
    EXPECT_TRUE(journal.empty());

    // The pause scene's event system takes the input while it is enabled ...
    auto* pause = Object::Create("PauseEventSystem")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), pause);
    w.Tap({300, 300});
    EXPECT_THAT(journal, ElementsAre("A:enter", "A:press", "A:release", "A:click", "A:leave"));
    // ... and nothing takes it between the pause scene's going and the course's coming back.
    pause->SetEnabled(false);
    // The course's system is still disabled and does not come back on its own; it has to be
    // enabled again.
    EXPECT_EQ(EventSystem::current(), nullptr);
    journal.clear();
    w.Tap({300, 300});
    EXPECT_TRUE(journal.empty());
    course->SetEnabled(true);
    EXPECT_EQ(EventSystem::current(), course);
    w.Tap({300, 300});
    // Five events are a complete tap: enter, press, release, click, leave. The cancelled finger
    // has left nothing behind.
    EXPECT_EQ(journal.size(), 5u);
}

}  // namespace
}  // namespace engine
