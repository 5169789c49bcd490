/*
 * Passes pointer input to the event system, finds what lies under a point and paints the canvases
 * into a draw list. Hit testing and painting share one recursive walk over the object tree, so
 * hits can be listed in reverse paint order. The walk hands frame, alpha, blocking and clip down
 * from parent to child. Root canvases are sized from UiScreen::size, shared state that has to be
 * current before either runs.
 */
#include "engine/ui/ui_system.h"

#include <cassert>
#include <optional>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// What a branch inherits from above. Walk takes it by value, so a change made at one object
// reaches its descendants but not its siblings.
struct WalkState {
    float alpha = 1;
    bool blocks = true;
    std::optional<Rect> clip;  // pixels
};

/// Visits every graphic of a root canvas in paint order (parents before children,
/// children in sibling order) with where it is and what the groups above leave to it.
template <class F>
void Walk(Object& o, const UiFrame& parentFrame, WalkState st, bool isRoot, F& visit) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    // Returning here drops the whole subtree, so a disabled nested canvas hides its children too.
    if (const auto* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;
    const auto* rt = o.GetComponent<RectTransform>();
    const Vec3 ls = o.transform().localScale();
    const UiFrame frame = isRoot ? parentFrame : RectTransform::ChildFrame(parentFrame, rt, {ls.x, ls.y});
    if (rt) {
        if (rt->poseHidden()) return;
        st.alpha *= rt->pose().alpha;
        // A leaving element is still painted, but it and its descendants stop taking hits.
        if (rt->poseLeaving()) st.blocks = false;
    }
    if (const auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. Once blocks is false, no group
        // further down can turn it back on.
        st.alpha *= g->alpha;
        st.blocks = st.blocks && g->blocksRaycasts;
    }
    const Rect screen = frame.ScreenRect();
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->enabled()) visit(*g, frame, screen, st);
    // Comes after this object's own graphics were visited, so a mask clips its descendants and not
    // itself. Nested masks can only narrow the clip.
    if (const auto* m = o.GetComponent<RectMask2D>(); m && m->enabled())
        st.clip = st.clip ? st.clip->Intersect(screen) : screen;
    for (int i = 0; i < o.childCount(); ++i) Walk(*o.GetChild(i), frame, st, false, visit);
}

// Gives a root canvas the whole screen in canvas units: 1080 by 1920 pixels at scale 2 make a 540
// by 960 rectangle. The scale factor must not be 0.
UiFrame RootFrame(const Canvas& canvas) {
    const float s = canvas.scaleFactor();
    UiFrame f;
    f.rect = {0, 0, UiScreen::size.x / s, UiScreen::size.y / s};
    f.scale = {s, s};
    return f;
}

}  // namespace

UISystem::UISystem() {
    assert(!current_ && "one UISystem at a time");
    current_ = this;
    fonts_ = std::make_unique<FontLibrary>(textures_);
}

UISystem::~UISystem() {
    // With asserts off a second system replaces the first as current; this check keeps the older
    // one's destruction from clearing the newer pointer.
    if (current_ == this) current_ = nullptr;
}

void UISystem::SetScreenSize(Vec2 pixels) {
    UiScreen::size = pixels;
    // From here on DispatchInput and FollowPictureSize leave the size alone.
    fixedScreen_ = true;
}

void UISystem::FollowPictureSize(Vec2 pixels) {
    if (!fixedScreen_) UiScreen::size = pixels;
}
Vec2 UISystem::screenSize() const { return UiScreen::size; }

void UISystem::DispatchInput() {
    // Handlers may queue more (a test feeding input from a click): take the batch first.
    if (!fixedScreen_)
        UiScreen::size = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    std::vector<PointerInput> batch;
    if (InputSystem* input = InputSystem::Current()) {
        for (const InputEvent& e : input->events()) {
            using T = InputEvent::Type;
            switch (e.type) {
                case T::TouchDown: batch.push_back(PointerInput::Down(e.finger, e.position)); break;
                case T::TouchMove: batch.push_back(PointerInput::Move(e.finger, e.position)); break;
                case T::TouchUp: batch.push_back(PointerInput::Up(e.finger, e.position)); break;
                case T::TouchCancel: batch.push_back(PointerInput::Cancel(e.finger, e.position)); break;
                default: break;
            }
        }
    }
    batch.insert(batch.end(), queue_.begin(), queue_.end());
    // Emptied before any handler runs, so input queued by a handler waits for the next dispatch
    // instead of being wiped.
    queue_.clear();
    for (const PointerInput& in : batch)
        if (EventSystem* es = EventSystem::current()) es->Process(in);
}

std::vector<UiRaycastHit> UISystem::RaycastAll(Vec2 p) const {
    std::vector<UiRaycastHit> hits;  // paint order, reversed at the end
    auto visit = [&](Graphic& g, const UiFrame&, const Rect& screen, const WalkState& st) {
        // Alpha plays no part here: a graphic faded to 0 is not painted but can still be hit
        // unless blocks is off.
        if (!g.raycastTarget || !st.blocks || !screen.Contains(p)) return;
        if (st.clip && !st.clip->Contains(p)) return;
        hits.push_back({&g.gameObject(), &g});
    };
    for (Canvas* c : Canvas::RootCanvasesInOrder()) Walk(c->gameObject(), RootFrame(*c), {}, true, visit);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Object* UISystem::Raycast(Vec2 p) const {
    const auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().object;
}

const DrawList& UISystem::BuildDrawList() {
    drawList_.Clear(UiScreen::size);
    auto visit = [&](Graphic& g, const UiFrame& frame, const Rect& screen, const WalkState& st) {
        if (st.alpha <= 0) return;
        if (st.clip && st.clip->width <= 0) return;
        // Set for each graphic, as its clip may differ from the last one's; equal clips still let
        // Command merge the batches.
        drawList_.SetScissor(st.clip ? &*st.clip : nullptr);
        PaintContext ctx{drawList_, *this, frame, screen, st.alpha};
        g.Paint(ctx);
    };
    for (Canvas* c : Canvas::RootCanvasesInOrder()) Walk(c->gameObject(), RootFrame(*c), {}, true, visit);
    drawList_.SetScissor(nullptr);
    return drawList_;
}

}  // namespace engine
