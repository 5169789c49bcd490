/*
 * Moves a focus between on-screen controls with the D-pad and clicks the focused one with the A
 * button. Update runs the whole flow: it puts the ring away while another event system is current
 * or a finger is down, drops a focus that is no longer usable, then turns key presses into Move
 * and Submit. Move compares the screen centres of the controls that pass Usable. The ring is a
 * child object of the focused control, so focused_ and ring_ have to change together, which Focus
 * takes care of.
 */
#include "engine/ui/gamepad_navigation.h"

#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

Rect ScreenRectOf(const Selectable& s) {
    const auto* rt = s.gameObject().GetComponent<RectTransform>();
    return rt ? rt->ScreenRect() : Rect{};
}

// A bar along one edge of the focused control, `offset` canvas units outside it.
void Bar(Object* ring, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size, const Color& color) {
    Object* o = Object::Create("Bar", ring);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    auto* image = o->AddComponent<Image>();
    image->SetColor(color);
    // The bars lie outside the control, so as raycast targets they could take a press meant for a
    // neighbour and make Covered reject that neighbour.
    image->raycastTarget = false;
}

// With gap 6 and width 6, `along` is 24: each bar runs 12 units past both ends of its edge, as far
// as the outer side of the bars next to it, so the corners are filled.
void Band(Object* ring, float gap, float width, const Color& color) {
    const float along = 2 * (gap + width);  // the bars overlap at the corners
    Bar(ring, {0, 0}, {0, 1}, {1, 0.5f}, {-gap, 0}, {width, along}, color);
    Bar(ring, {1, 0}, {1, 1}, {0, 0.5f}, {gap, 0}, {width, along}, color);
    Bar(ring, {0, 0}, {1, 0}, {0.5f, 1}, {0, -gap}, {along, width}, color);
    Bar(ring, {0, 1}, {1, 1}, {0.5f, 0}, {0, gap}, {along, width}, color);
}

// Whether something else would take a finger at `point` (a dialog over the control).
bool Covered(const Selectable& s, Vec2 point) {
    const UISystem* ui = UISystem::Current();
    if (!ui) return false;
    const Object* hit = ui->Raycast(point);
    // The hit may be a child of the control, such as the text on a button, so the walk up the
    // parents accepts a hit anywhere inside it. No hit at all counts as uncovered.
    for (const Object* o = hit; o; o = o->parent())
        if (o == &s.gameObject()) return false;
    return hit != nullptr;
}

}  // namespace

bool GamepadNavigation::Usable(const Selectable& s) const {
    if (s.gameObject().scene() != gameObject().scene()) return false;
    if (!s.gameObject().activeInHierarchy() || !s.enabled() || !s.IsInteractable()) return false;
    const UiGroupState group = ComputeGroupState(s.gameObject());
    if (!group.visible || !group.interactable || group.alpha <= 0.01f) return false;
    const Rect r = ScreenRectOf(s);
    // A control without a RectTransform gets an empty rectangle and drops out here.
    if (r.width <= 0 || r.height <= 0) return false;
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (!screen.Contains(r.center())) return false;
    return !Covered(s, r.center());
}

std::vector<Selectable*> GamepadNavigation::Candidates() const {
    std::vector<Selectable*> out;
    for (Selectable* s : Object::FindObjectsOfType<Selectable>())
        if (Usable(*s)) out.push_back(s);
    return out;
}

void GamepadNavigation::Update() {
    auto* events = gameObject().GetComponent<EventSystem>();
    if (!events || events != EventSystem::current()) {
        // Only the ring goes; focused_ is kept, so the same control gets its ring back below once
        // this event system is current again, if still usable.
        HideRing();
        return;
    }
    if (Input::touchCount() > 0) {
        // A finger took over: the ring would only sit in the way.
        HideRing();
        // With the focus forgotten, the next D-pad press chooses a starting control again instead
        // of moving on from the old one.
        focused_ = nullptr;
        return;
    }
    if (Selectable* f = focused_.Get(); f && !Usable(*f)) Focus(nullptr);  // its page went away

    const struct {
        Key key;
        Vec2 direction;
    } moves[] = {{Key::GamepadDPadUp, {0, 1}},
                 {Key::GamepadDPadDown, {0, -1}},
                 {Key::GamepadDPadLeft, {-1, 0}},
                 {Key::GamepadDPadRight, {1, 0}}};
    for (const auto& m : moves)
        if (Input::GetKeyDown(m.key)) Move(m.direction);
    if (Input::GetKeyUp(Key::GamepadA)) Submit();
    if (focused_.Get() && !ringShown()) ShowRing();
}

void GamepadNavigation::Move(Vec2 direction) {
    Selectable* from = focused_.Get();
    const std::vector<Selectable*> candidates = Candidates();
    if (candidates.empty()) return;
    if (!from) {
        // The first press only shows where the focus is: the screen's main action, else the
        // top control, leftmost of a row.
        for (const Ref<Selectable>& choice : firstChoices)
            if (Selectable* s = choice.Get(); s && Usable(*s)) {
                Focus(s);
                return;
            }
        Selectable* first = candidates.front();
        for (Selectable* s : candidates) {
            // Screen y grows upwards. Centres within a pixel in height count as one row: (100,
            // 500) beats (300, 500.5) because it is further left.
            const Vec2 c = ScreenRectOf(*s).center(), best = ScreenRectOf(*first).center();
            if (c.y > best.y + 1 || (std::abs(c.y - best.y) <= 1 && c.x < best.x)) first = s;
        }
        Focus(first);
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(from); slider && direction.y == 0) {
        // With a step of 0.1, pressing right takes 0.5 to 0.6. Up and down skip this branch, so
        // the focus can still leave a slider.
        slider->SetNormalizedValue(slider->normalizedValue() + direction.x * sliderStep);
        return;
    }
    // The nearest control ahead, straying sideways costing twice as much as distance ahead,
    // and nothing more than 60 degrees off the direction pressed.
    const Vec2 origin = ScreenRectOf(*from).center();
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : candidates) {
        if (s == from) continue;
        const Vec2 d = ScreenRectOf(*s).center() - origin;
        // `ahead` is the distance along the pressed direction, `aside` the distance across it, and
        // 1.7320508 is the tangent of 60 degrees. Pressing right, an offset of (100, 50) scores
        // 200 and loses to (180, 0) at 180, while (50, 100) is skipped because 100 exceeds 86.6.
        const float ahead = d.x * direction.x + d.y * direction.y;
        const float aside = std::abs(d.x * direction.y - d.y * direction.x);
        if (ahead <= 0.5f || aside > ahead * 1.7320508f) continue;
        const float score = ahead + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (best) Focus(best);
}

void GamepadNavigation::Submit() {
    Selectable* f = focused_.Get();
    if (!f) return;
    auto* click = dynamic_cast<IPointerClickHandler*>(f);
    if (!click) return;
    PointerEventData data;
    data.position = data.pressPosition = ScreenRectOf(*f).center();
    data.pointerEnter = data.pointerPress = &f->gameObject();
    click->OnPointerClick(data);
}

void GamepadNavigation::Focus(Selectable* s) {
    if (s == focused_.Get()) return;
    // This has to come before ShowRing, which does nothing while ring_ still holds a ring.
    HideRing();
    focused_ = s;
    if (s) ShowRing();
}

void GamepadNavigation::ShowRing() {
    Selectable* f = focused_.Get();
    if (!f || ring_.Get()) return;
    Object* ring = Object::Create("FocusRing", &f->gameObject());
    ring->AddComponent<RectTransform>()->StretchToParent(0);
    // With the default 6 and 6 the outline covers 12 to 18 units outside the control and the
    // bright band 6 to 12, so the two meet without a gap.
    Band(ring, ringGap + ringWidth, ringWidth, ringOutlineColor);
    Band(ring, ringGap, ringWidth, ringColor);
    ring_ = ring;
}

void GamepadNavigation::HideRing() {
    if (Object* ring = ring_.Get()) Object::Destroy(ring);
    ring_ = nullptr;
}

void GamepadNavigation::OnDisable() {
    // The ring hangs under the focused control, not under this object, so it has to be removed
    // explicitly.
    HideRing();
    focused_ = nullptr;
}

}  // namespace engine
