// The paged carousel: page layout, nearest page, quick swipes at and under the thresholds,
// the page-change events, the page icons, and a real finger drag through the event system.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builder.h"
#include "game/menu/scroll_snap_rect.h"
#include "tests/engine/ui/ui_world.h"

namespace {

using engine::Vec2;

// Builds a carousel on a bare canvas and moves it in three ways: by setting the content's
// position, by calling the drag handlers with Drag, or by real pointer input. The raised page
// changes are collected in events.
class CarouselTest : public ::testing::Test {
protected:
    // A view `width` units wide (the canvas is the 1280x720 screen at scale 1).
    void Build(float width, int pages, bool horizontal = true, bool vertical = false, bool icons = true,
               int iconCount = -1, bool selectedSprite = true) {
        // An icon count of -1 means one icon for each page. The carousel's settings are filled in
        // before the step at the end, which gives it its first frame and with it its layout.
        world.Build([&] {
            engine::Object* canvas = engine::ui::CreateCanvas("Canvas", {1280, 720});
            view = engine::ui::CreateElement("Carousel", canvas, {0, 0}, {width, 400});
            view->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});
            scroll = view->AddComponent<engine::ScrollRect>();
            scroll->horizontal = horizontal;
            scroll->vertical = vertical;
            // With inertia off the scroll view does not coast after a release, so any further
            // movement is the carousel's own glide.
            scroll->inertia = false;
            // The view's own rubber band at the ends is not under test here.
            scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
            engine::Object* content = engine::ui::CreateElement("Content", view, {0, 0}, {0, 0});
            container = content->GetComponent<engine::RectTransform>();
            scroll->content = container;
            // Every page starts at the same spot and the content has no size, so the positions and
            // sizes the tests read were worked out by the carousel.
            for (int i = 0; i < pages; ++i) engine::ui::CreateElement("Page", content, {0, 0}, {300, 300});
            carousel = view->AddComponent<ScrollSnapRect>();
            if (icons) {
                iconRoot = engine::ui::CreateElement("Icons", canvas, {0, -300}, {100, 20});
                for (int i = 0; i < (iconCount < 0 ? pages : iconCount); ++i)
                    engine::ui::CreateElement("Icon", iconRoot, {0, 0}, {5, 5})->AddComponent<engine::Image>();
                carousel->pageSelectionIcons = iconRoot;
                // The two sprites differ in size from each other and from the 5x5 icons, so a test
                // can see from the size alone that an icon was set to its sprite's native size.
                engine::Sprite on, off;
                on.name = "on";
                on.pixelSize = {30, 10};
                off.name = "off";
                off.pixelSize = {10, 10};
                if (selectedSprite) carousel->selectedPage = on;
                carousel->unselectedPage = off;
            }
            // Registered before the first frame, because the carousel announces page 0 during
            // start-up and that event is checked too.
            changed.Set([this](int from, int to) { events.emplace_back(from, to); });
            carousel->OnPageSelectionChanged.Add(changed);
        });
        world.Step();
    }
    void TearDown() override { Discard(); }
    // Can be called again without effect, as the cleared pointer marks the carousel as gone: a
    // test that discards its own is followed by TearDown. The handler comes off while the carousel
    // still exists, and destroying the view's parent, the canvas, takes the pages and icons along.
    void Discard() {
        if (!carousel) return;
        if (changed.IsRegistered()) carousel->OnPageSelectionChanged.Remove(changed);
        engine::Object::Destroy(view->parent());
        carousel = nullptr;
        world.Step();
    }

    // A drag handed to the carousel as the event system would: begin, first drag event at
    // the start, the content moved by `distance` (towards the next page when positive) over
    // `seconds`, then the end.
    void Drag(float distance, float seconds) {
        engine::PointerEventData e;
        carousel->OnBeginDrag(e);
        carousel->OnDrag(e);
        // The way and the time are split evenly: 150 units in 0.2 s become five frames of 30 units
        // and 0.04 s.
        const int frames = 5;
        for (int i = 1; i <= frames; ++i) {
            // Moving to the next page means moving the content left, hence the minus: from 400 on
            // page 0 towards -400 on page 1.
            container->anchoredPosition.x -= distance / frames;
            world.Step(1, seconds / frames);
            carousel->OnDrag(e);
        }
        carousel->OnEndDrag(e);
    }
    // Waits for the glide to end, for 600 frames at most. Running out of frames is not reported
    // here; the position checks after it would show it.
    void Settle() { world.StepUntil([this] { return !carousel->IsGliding(); }, 600); }
    // An icon without a sprite gives an empty name, which the tests use for "never touched".
    std::string IconSprite(int i) const {
        const auto& s = iconRoot->GetChild(i)->GetComponent<engine::Image>()->sprite();
        return s ? s->name : "";
    }

    engine::testing::UiWorld world{{1280, 720}};
    engine::Object* view = nullptr;
    engine::Object* iconRoot = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* container = nullptr;
    ScrollSnapRect* carousel = nullptr;
    ScrollSnapRect::OnPageSelectionChangedHandler changed;
    std::vector<std::pair<int, int>> events;
};

TEST_F(CarouselTest, LaysOutPagesOneViewWidthApart) {
    // The width becomes 800 and the content 2 * 800 = 1600. Page centres lie at -400 and 400
    // inside it, and the content shows a page by standing at the opposite value, so page 0 needs
    // +400.
    Build(800.7f, 2);  // the fraction is dropped
    ASSERT_EQ(carousel->PagePositions().size(), 2u);
    EXPECT_EQ(carousel->PagePositions()[0], Vec2(400, 0));
    EXPECT_EQ(carousel->PagePositions()[1], Vec2(-400, 0));
    EXPECT_EQ(container->sizeDelta, Vec2(1600, 0));
    EXPECT_EQ(view->FindChild("Content")->GetChild(0)->GetComponent<engine::RectTransform>()->anchoredPosition, Vec2(-400, 0));
    EXPECT_EQ(view->FindChild("Content")->GetChild(1)->GetComponent<engine::RectTransform>()->anchoredPosition, Vec2(400, 0));
    EXPECT_EQ(container->anchoredPosition, Vec2(400, 0)) << "starts on page 0";
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 0}})) << "announced once at start-up";
}

TEST_F(CarouselTest, VerticalPagesStackDownwards) {
    Build(800, 3, false, true);
    // Height 400: pages at 400, 0, -400; the content shows page i at the negation.
    EXPECT_EQ(carousel->PagePositions()[0], Vec2(0, -400));
    EXPECT_EQ(carousel->PagePositions()[2], Vec2(0, 400));
    // Only the scrolling direction gets a size: three pages of 400 make 1200, and the width stays
    // 0.
    EXPECT_EQ(container->sizeDelta, Vec2(0, 1200));
}

TEST_F(CarouselTest, AmbiguousDirectionWarnsAndGoesHorizontal) {
    Build(800, 2, true, true);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning,
                                "Confusing setting of horizontal/vertical direction. Default set to horizontal."));
    EXPECT_EQ(carousel->PagePositions()[1], Vec2(-400, 0));
}

TEST_F(CarouselTest, NearestPageAndTheEventWhenItChanges) {
    Build(800, 2);
    // Drops the start-up announcement, so the list holds only what the moves below cause.
    events.clear();
    container->anchoredPosition = {0, 0};  // exactly half-way: the lower page
    world.Step();
    EXPECT_TRUE(events.empty());
    // Now 400.5 units from page 0's position and 399.5 from page 1's. The content is moved without
    // a drag or a button, so the event comes from the per-frame look at the nearest page.
    container->anchoredPosition = {-0.5f, 0};
    world.Step();
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 1}}));
    container->anchoredPosition = {10, 0};
    world.Step();
    EXPECT_EQ(events.back(), (std::pair<int, int>{1, 0}));
}

TEST_F(CarouselTest, QuickSwipesAtAndUnderTheThresholds) {
    struct Case {
        const char* name;
        float distance, seconds;
        int page;  // where the content settles
    };
    // A flick needs more than 100 units, less than a page and a short time; 150 units in 0.2 s
    // leave the content at 250, still nearer to page 0, yet it goes on to page 1. Otherwise the
    // nearest page wins: 450 slow units end at -50, which is 350 from page 1 and 450 from page 0.
    const Case cases[] = {
        {"quick flick", 150, 0.2f, 1},
        {"exactly the distance threshold", 100, 0.2f, 0},
        {"just past the distance threshold", 101, 0.2f, 1},
        {"too slow", 150, 0.35f, 0},
        {"one whole page quickly", 800, 0.2f, 1},  // not a flick: nearest page where released
        {"longer than a page", 900, 0.2f, 1},
        {"backwards on the first page", -150, 0.2f, 0},
        {"slow past the middle", 450, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(800, 2);  // every case starts from a fresh carousel on page 0
        // Removes this carousel's start-up event and whatever the earlier cases left, since
        // discarding a carousel does not empty the list.
        events.clear();
        Drag(c.distance, c.seconds);
        Settle();
        EXPECT_EQ(carousel->CurrentPage(), c.page);
        // Compared exactly: the glide has to finish on the page's position and not merely close to
        // it.
        EXPECT_EQ(container->anchoredPosition, carousel->PagePositions()[static_cast<std::size_t>(c.page)]);
        EXPECT_EQ(scroll->velocity(), Vec2(0, 0));
        // The nearest page changes beyond half a page, 400 units. These drags stay below that and
        // return, so no event may be raised even though the content moved.
        if (c.page == 0 && c.distance < 400) {
            EXPECT_TRUE(events.empty()) << "the nearest page never changed";
        }
        Discard();
    }
}

TEST_F(CarouselTest, ArrowsStepAndClampAtTheEnds) {
    Build(800, 2);
    carousel->PreviousScreen();
    Settle();
    EXPECT_EQ(carousel->CurrentPage(), 0);
    carousel->NextScreen();
    Settle();
    carousel->NextScreen();
    Settle();
    EXPECT_EQ(carousel->CurrentPage(), 1);
    // Four events would appear if the clamped presses counted. The list holds the start-up event
    // and the one real change, so pressing an arrow at an end raises nothing.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
}

TEST_F(CarouselTest, IconsFollowTheNearestPage) {
    Build(800, 2);
    EXPECT_EQ(IconSprite(0), "on");
    EXPECT_EQ(iconRoot->GetChild(0)->GetComponent<engine::RectTransform>()->sizeDelta, Vec2(30, 10)) << "native size";
    EXPECT_EQ(IconSprite(1), "") << "untouched until it was selected once";
    carousel->NextScreen();
    Settle();
    EXPECT_EQ(IconSprite(0), "off");
    EXPECT_EQ(IconSprite(1), "on");
    EXPECT_EQ(iconRoot->GetChild(0)->GetComponent<engine::RectTransform>()->sizeDelta, Vec2(10, 10));
}

TEST_F(CarouselTest, IconsThatDoNotMatchThePagesAreNotUsed) {
    Build(800, 2, true, false, true, 3);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning,
                                "Different count of pages and selection icons - will not show page selection"));
    EXPECT_FALSE(carousel->ShowsPageSelection());
    // With three icons for two pages, the first two are not used either: the whole display is off.
    EXPECT_EQ(IconSprite(0), "");
}

// Leaving out the selected sprite switches the icons off before their number is compared, so even
// three icons for two pages give no warning.
TEST_F(CarouselTest, WithoutTheSelectedSpriteNoIconIsTouchedOrWarnedAbout) {
    Build(800, 2, true, false, true, 3, false);  // icons that would not even match
    carousel->NextScreen();
    Settle();
    EXPECT_FALSE(carousel->ShowsPageSelection());
    EXPECT_EQ(world.log().Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(IconSprite(0), "");
    EXPECT_EQ(IconSprite(1), "");
}

TEST_F(CarouselTest, SlowFingerDragAnnouncesTheNewPageBeforeTheFingerLifts) {
    Build(800, 2);
    events.clear();
    // The carousel spans the screen's middle; the finger moves left 30 px a frame.
    Vec2 p{900, 360};
    world.Send({engine::PointerInput::Down(0, p)});
    int movedBeforeEvent = 0;
    // With the content following the finger, the nearest page changes beyond 400 pixels, so at the
    // 14th move (420) at the earliest. Twenty moves leave room for it and end the loop if the
    // event never comes.
    for (int i = 0; i < 20 && events.empty(); ++i) {
        p.x -= 30;
        world.Send({engine::PointerInput::Move(0, p)});
        ++movedBeforeEvent;
    }
    ASSERT_EQ(events, (std::vector<std::pair<int, int>>{{0, 1}})) << "fired while the finger is still down";
    EXPECT_GT(movedBeforeEvent, 10);
    // Passes time with the finger still, so the press lasts too long for a flick and the release
    // goes by the nearest page.
    world.StepSeconds(0.5f);  // slow: the release is no flick
    world.Send({engine::PointerInput::Up(0, p)});
    Settle();
    EXPECT_EQ(carousel->CurrentPage(), 1);
    // Letting go and gliding to the page must not announce it a second time.
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace
