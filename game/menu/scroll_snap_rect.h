#pragma once
// ScrollSnapRect: turns the scroll view on its object into a paged carousel.
//
// Every child of the scroll view's content is a page, laid out one view width (or height)
// apart at start. After a drag the content glides to the nearest page, or one page on after
// a quick swipe (shorter than `fastSwipeThresholdTime` seconds of real time, farther than
// `fastSwipeThresholdDistance` units and less than one page). NextScreen/PreviousScreen are
// for arrow buttons. OnPageSelectionChanged tells (previous nearest page, new nearest page)
// whenever the page nearest to the view changes, and (0, 0) once at the end of start-up.
//
// The scroll view still moves the content under the finger; switch its inertia off so the
// glide is the only movement after a release. The page count is fixed at start-up; the
// pages' positions follow the view's size when Relayout is called (the menu's layout does
// on every change of the screen). Main thread only.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_texture.h"

namespace engine {
class Image;  // the interface image (engine/ui/image.h)
class Object;
class RectTransform;
class ScrollRect;
}  // namespace engine

class ScrollSnapRect : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
public:
    /// (deselected page, selected page).
    using OnPageSelectionChangedHandler = engine::Handler<int, int>;

    // [SECTION] scene values
    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;   // seconds of real time
    int fastSwipeThresholdDistance = 100;  // canvas units
    float decelerationRate = 10;           // per second: fraction of the way to the page
    /// The arrows; not read here (their clicks call PreviousScreen / NextScreen).
    engine::Ref<engine::Object> prevButton;
    engine::Ref<engine::Object> nextButton;
    /// Icon sprites; the icons are used only when both are set.
    std::optional<engine::Sprite> unselectedPage;
    std::optional<engine::Sprite> selectedPage;
    /// Parent of the page icons: child i marks page i.
    engine::Ref<engine::Object> pageSelectionIcons;

    engine::Event<int, int> OnPageSelectionChanged;

    void NextScreen();
    void PreviousScreen();
    /// Places the pages again for the view's size now and shows the current page at once
    /// (a glide under way ends there). Nothing happens before start-up.
    void Relayout();

    void Start() override;
    void Update() override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    // Read access for the menu and tests.
    int CurrentPage() const { return _currentPage; }
    int PageCount() const { return _pageCount; }
    bool IsGliding() const { return _lerp; }
    const std::vector<engine::Vec2>& PagePositions() const { return _pagePositions; }
    bool ShowsPageSelection() const { return _showPageSelection; }

private:
    void SetPagePositions();
    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);
    int GetNearestPage() const;
    engine::Vec2 ContainerPosition() const;
    void SetContainerPosition(engine::Vec2 p);

    int _fastSwipeThresholdMaxLimit = 0;  // one page's length, canvas units
    engine::Ref<engine::ScrollRect> _scrollRectComponent;
    engine::Ref<engine::RectTransform> _scrollRectRect;
    engine::Ref<engine::RectTransform> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    engine::Vec2 _lerpTo{0, 0};
    std::vector<engine::Vec2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0;  // real time of the drag's first event
    engine::Vec2 _startPosition{0, 0};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = 0;
    std::vector<engine::Ref<engine::Image>> _pageSelectionImages;
    int oldPage = 0;
};
