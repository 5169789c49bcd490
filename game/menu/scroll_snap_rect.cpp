/*
 * Snaps a scroll view's content to whole pages. Start measures the view and builds _pagePositions,
 * the container position that centres each page; jumps, glides and nearest-page searches all work
 * from that table. Drag events and the arrow methods only choose a target through LerpToPage, and
 * Update then moves the container there frame by frame. _currentPage is the page chosen, while
 * oldPage is the nearest page last reported to listeners, so the two differ during a glide.
 */
#include "game/menu/scroll_snap_rect.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

using engine::Vec2;

namespace {
// Left squared because comparing distances needs no root; limits compared with it must be squared
// too.
float SquaredDistance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
}  // namespace

// The order matters: the page count and direction feed SetPagePositions, SetPage reads the table
// built there, and InitPageSelection decides whether icons may be touched at all.
void ScrollSnapRect::Start() {
    oldPage = 0;
    _scrollRectComponent = gameObject().GetComponent<engine::ScrollRect>();
    _scrollRectRect = gameObject().GetComponent<engine::RectTransform>();
    engine::ScrollRect* scroll = _scrollRectComponent.Get();
    _container = scroll ? scroll->content.Get() : nullptr;
    _pageCount = _container ? _container->gameObject().childCount() : 0;

    if (scroll && scroll->horizontal && !scroll->vertical) {
        _horizontal = true;
    } else if (scroll && scroll->vertical && !scroll->horizontal) {
        _horizontal = false;
    } else {
        engine::Log::Warning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }

    _lerp = false;
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    if (_showPageSelection) SetPageSelection(startingPage);

    OnPageSelectionChanged.Raise(0, 0);
}

// Rebuilds the table and lays the pages out centred on the container's middle. With a view 800
// wide and three pages, length is 2400 and the pages sit at -800, 0 and 800. The container must
// move the opposite way to show a page, so 800, 0 and -800 are stored. Vertically the first page
// is the topmost.
void ScrollSnapRect::SetPagePositions() {
    _pagePositions.clear();
    if (!_container || !_scrollRectRect) return;
    const engine::Rect view = _scrollRectRect->rect();
    // Whole units on purpose: the page positions must be exact for the snap to settle.
    const int s = static_cast<int>(_horizontal ? view.width : view.height);
    _fastSwipeThresholdMaxLimit = s;
    const int length = s * _pageCount;

    engine::RectTransform& container = *_container;
    if (_horizontal) {
        container.sizeDelta = Vec2(static_cast<float>(length), 0);
        // Only a provisional place: Start and Relayout both call SetPage afterwards, which moves
        // the container to a page.
        container.anchoredPosition = Vec2(static_cast<float>(length / 2), 0);
    } else {
        container.sizeDelta = Vec2(0, static_cast<float>(length));
        container.anchoredPosition = Vec2(0, static_cast<float>(length / 2));
    }

    engine::Object& content = container.gameObject();
    for (int i = 0; i < _pageCount; ++i) {
        engine::RectTransform* page = content.GetChild(i)->GetComponent<engine::RectTransform>();
        const Vec2 position = _horizontal ? Vec2(static_cast<float>(i * s - length / 2 + s / 2), 0)
                                          : Vec2(0, static_cast<float>(length / 2 - s / 2 - i * s));
        if (page) page->anchoredPosition = position;
        // Stored even for a child without a RectTransform, so that entry i still belongs to page
        // i.
        _pagePositions.push_back(-position);
    }
}

// Jumps without a glide. It leaves _lerp alone, so callers clear that first, or Update would pull
// the container back towards the old target.
void ScrollSnapRect::SetPage(int aPageIndex) {
    // With no pages the upper bound below would be -1, and std::clamp requires its low bound not
    // to exceed the high one.
    if (_pageCount <= 0) return;
    aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
    SetContainerPosition(_pagePositions[static_cast<std::size_t>(aPageIndex)]);
    _currentPage = aPageIndex;
}

// _currentPage becomes the target at once, not on arrival, so two quick NextScreen calls from page
// 0 lead to page 2. Past either end the index is clamped: on the last of three pages, 3 becomes 2
// again.
void ScrollSnapRect::LerpToPage(int aPageIndex) {
    if (_pageCount <= 0) return;
    aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
    _lerpTo = _pagePositions[static_cast<std::size_t>(aPageIndex)];
    _lerp = true;
    _currentPage = aPageIndex;
}

void ScrollSnapRect::InitPageSelection() {
    _showPageSelection = unselectedPage.has_value() && selectedPage.has_value();
    if (!_showPageSelection) return;
    engine::Object* icons = pageSelectionIcons.Get();
    if (!icons || icons->childCount() != _pageCount) {
        _showPageSelection = false;
        engine::Log::Warning("Different count of pages and selection icons - will not show page selection");
        return;
    }
    // No icon is marked yet; -1 lets the first SetPageSelection through even for page 0 and gives
    // it nothing to deselect.
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (int i = 0; i < icons->childCount(); ++i) {
        engine::Image* image = icons->GetChild(i)->GetComponent<engine::Image>();
        if (!image)
            engine::Log::Warning("Page selection icon at position " + std::to_string(i) +
                                 " is missing Image component");
        // An empty reference is kept for an icon without an image, so indexes still match the
        // pages.
        _pageSelectionImages.emplace_back(image);
    }
}

// Changes only the icon left and the icon entered; the others keep their sprites. Callers check
// _showPageSelection first, which InitPageSelection leaves true only when both sprites are set, so
// the optionals can be dereferenced here.
void ScrollSnapRect::SetPageSelection(int aPageIndex) {
    if (aPageIndex == _previousPageSelectionIndex) return;
    // An icon without an image is skipped; the others still follow the pages.
    auto imageAt = [this](int i) -> engine::Image* {
        if (i < 0 || i >= static_cast<int>(_pageSelectionImages.size())) return nullptr;
        return _pageSelectionImages[static_cast<std::size_t>(i)].Get();
    };
    if (_previousPageSelectionIndex >= 0)
        if (engine::Image* previous = imageAt(_previousPageSelectionIndex)) {
            previous->SetSprite(*unselectedPage);
            previous->SetNativeSize();
        }
    if (engine::Image* current = imageAt(aPageIndex)) {
        current->SetSprite(*selectedPage);
        current->SetNativeSize();
    }
    _previousPageSelectionIndex = aPageIndex;
}

// With an empty table the current page is returned. A tie goes to the lower index because the
// comparison is strict: with positions 800 and 0, a container at 400 gives page 0.
int ScrollSnapRect::GetNearestPage() const {
    const Vec2 position = ContainerPosition();
    int nearest = _currentPage;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(_pagePositions.size()); ++i) {
        const float d = SquaredDistance(_pagePositions[static_cast<std::size_t>(i)], position);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

void ScrollSnapRect::Update() {
    if (_lerp && _container) {
        // The step is a fraction of the remaining way: at rate 10 and a 0.016 s frame it is 0.16,
        // so 800 units left become 672. The cap at 1 keeps a long frame from overshooting the
        // target.
        const float t = std::min(decelerationRate * engine::Time::unscaledDeltaTime, 1.0f);
        const Vec2 position = ContainerPosition();
        SetContainerPosition(position + (_lerpTo - position) * t);
        // Fractional steps only approach the target, so within half a unit (0.25 squared) the
        // container is set exactly on it and the glide ends.
        if (SquaredDistance(ContainerPosition(), _lerpTo) < 0.25f) {
            SetContainerPosition(_lerpTo);
            _lerp = false;
            if (_scrollRectComponent) _scrollRectComponent->SetVelocity({0, 0});
        }
        if (_showPageSelection) SetPageSelection(GetNearestPage());
    }

    // Checked outside the glide as well, so dragging by hand also raises the event. With
    // startingPage 2 of three pages, the first Update reports (0, 2).
    const int nearest = GetNearestPage();
    if (nearest != oldPage) {
        OnPageSelectionChanged.Raise(oldPage, nearest);
        oldPage = nearest;
    }
}

void ScrollSnapRect::Relayout() {
    if (!_container || !_scrollRectRect) return;
    SetPagePositions();
    // _lerpTo still holds a position from the old layout, so the glide must end before the page is
    // shown. With three pages, page 2 moves from -800 to -1000 when the width grows from 800 to
    // 1000.
    _lerp = false;
    if (_scrollRectComponent) _scrollRectComponent->SetVelocity({0, 0});
    SetPage(_currentPage);
    if (_showPageSelection) SetPageSelection(_currentPage);
}

void ScrollSnapRect::NextScreen() { LerpToPage(_currentPage + 1); }
void ScrollSnapRect::PreviousScreen() { LerpToPage(_currentPage - 1); }

// Stops a running glide so that it does not work against the finger, and clears _dragging so that
// the first OnDrag records the start time and position.
void ScrollSnapRect::OnBeginDrag(engine::PointerEventData&) {
    _dragging = false;
    _lerp = false;
}

void ScrollSnapRect::OnDrag(engine::PointerEventData&) {
    if (!_dragging) {
        _dragging = true;
        _timeStamp = static_cast<float>(engine::Time::realtimeSinceStartup);
        _startPosition = ContainerPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapRect::OnEndDrag(engine::PointerEventData&) {
    const Vec2 position = ContainerPosition();
    // Positive means towards the next page: the container moves left for that in a horizontal
    // view, but up in a vertical one, hence the swapped operands.
    const float moved = _horizontal ? _startPosition.x - position.x : position.y - _startPosition.y;
    const float elapsed = static_cast<float>(engine::Time::realtimeSinceStartup) - _timeStamp;
    const float distance = std::abs(moved);
    // With pages 800 wide, a drag from 800 to 650 in 0.2 s moves 150 and goes on to the next page;
    // the same drag in 0.5 s returns to page 0, the nearest. A drag of a full page or more also
    // settles on the nearest page.
    if (elapsed < fastSwipeThresholdTime && distance > static_cast<float>(fastSwipeThresholdDistance) &&
        distance < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        LerpToPage(moved > 0 ? _currentPage + 1 : _currentPage - 1);
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

Vec2 ScrollSnapRect::ContainerPosition() const { return _container ? _container->anchoredPosition : Vec2(0, 0); }

void ScrollSnapRect::SetContainerPosition(Vec2 p) {
    if (_container) _container->anchoredPosition = p;
}
