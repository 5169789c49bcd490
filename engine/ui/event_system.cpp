/*
 * Applies pointer changes one at a time: Process finds or creates the record of a pointer and
 * passes it to HandleDown, HandleMove or HandleUp. These raycast for the object under the pointer,
 * climb to the nearest ancestor with the wanted handler and call it through Execute. A record is
 * in use from press to release, so moves of a pointer that is not down do nothing. Handlers may
 * disable the system in the middle of an event, so much of the state is stored before a call and
 * read again after it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

std::vector<EventSystem*>& Registry() {  // in the order they were enabled
    static std::vector<EventSystem*> systems;
    return systems;
}

template <class I>
bool HasHandler(const Object& o) {
    for (const auto& c : o.Components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// Starts at `o` itself. A disabled handler is passed over, so an ancestor can take the event
// instead.
template <class I>
Object* GetEventHandler(Object* o) {
    for (; o; o = o->parent())
        if (HasHandler<I>(*o)) return o;
    return nullptr;
}

/// Calls `f` on every enabled component of `o` that implements I. Handlers found first,
/// then called while each is still alive and enabled (a handler may destroy another).
template <class I, class F>
bool Execute(Object* o, F&& f) {
    if (!o) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->Components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (c && !c->IsDestroyed() && c->isActiveAndEnabled())
            guard::Run(c, "a pointer event", [&] { f(*dynamic_cast<I*>(c)); });
    }
    return !targets.empty();
}

Object* RaycastTop(Vec2 p) {
    UISystem* ui = UISystem::Current();
    return ui ? ui->Raycast(p) : nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& reg = Registry();
    for (auto it = reg.rbegin(); it != reg.rend(); ++it)
        if (!(*it)->IsDestroyed() && (*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

void EventSystem::OnEnable() {
    // Erasing first moves a system that is enabled again to the end, where current() looks first,
    // and prevents a double entry.
    std::erase(Registry(), this);
    Registry().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Registry(), this);
    CancelAll();
    // Inside Process a caller up the stack still holds a reference to its Pointer, so lifted
    // records are left for Process to erase.
    if (processing_ == 0) std::erase_if(pointers_, [](const auto& p) { return !p->down; });
}

EventSystem::Pointer* EventSystem::Find(int id) {
    for (auto& p : pointers_)
        if (p->id == id && p->down) return p.get();
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& p : pointers_)
        if (p->id == pointerId && p->down) return p->enter.Get() != nullptr;
    return false;
}

int EventSystem::pointerCount() const {
    return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(), [](const auto& p) { return p->down; }));
}

PointerEventData EventSystem::MakeData(const Pointer& p, Vec2 delta) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.pressPosition = p.pressPosition;
    d.delta = delta;
    d.dragging = p.dragging;
    d.useDragThreshold = p.useDragThreshold;
    d.pointerEnter = p.enter.Get();
    d.pointerPress = p.press.Get();
    return d;
}

// Compares the old and new chains of ancestors, so shared parents get no event: moving from
// Panel/A to Panel/B sends an exit to A and an enter to B, and nothing to Panel. Exits go before
// enters, and during both the data already names the new hit object.
void EventSystem::UpdateHover(Pointer& p, Object* hit, Vec2 delta) {
    std::vector<Object*> chain;  // innermost first
    for (Object* o = hit; o; o = o->parent()) chain.push_back(o);
    auto inChain = [&](Object* o) { return std::find(chain.begin(), chain.end(), o) != chain.end(); };
    std::vector<Object*> old;
    for (const Ref<Object>& r : p.hovered)
        if (Object* o = r.Get()) old.push_back(o);
    auto inOld = [&](Object* o) { return std::find(old.begin(), old.end(), o) != old.end(); };

    p.enter = hit;
    p.hovered.clear();
    for (Object* o : chain) p.hovered.emplace_back(o);
    PointerEventData data = MakeData(p, delta);
    for (Object* o : old)
        if (!inChain(o)) Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (Object* o : chain)
        if (!inOld(o)) Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::HandleDown(Pointer& p, Vec2 pos) {
    p.down = true;
    p.position = p.pressPosition = pos;
    p.dragging = false;
    p.useDragThreshold = true;
    Object* hit = RaycastTop(pos);
    UpdateHover(p, hit, {0, 0});
    p.eligibleForClick = true;
    PointerEventData data = MakeData(p, {0, 0});
    Object* pressed = GetEventHandler<IPointerDownHandler>(hit);
    // The press is recorded before the handlers run, so a handler sees it in the data.
    p.press = pressed ? pressed : GetEventHandler<IPointerClickHandler>(hit);
    data.pointerPress = p.press.Get();
    if (pressed) Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // The drag target is only noted here; HandleMove starts the drag. Its handler may clear
    // useDragThreshold in the data, which is copied back so that the first movement is enough to
    // start it.
    p.drag = GetEventHandler<IDragHandler>(hit);
    if (Object* drag = p.drag.Get()) {
        PointerEventData d = MakeData(p, {0, 0});
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(d);
        });
        p.useDragThreshold = d.useDragThreshold;
    }
}

void EventSystem::HandleMove(Pointer& p, Vec2 pos) {
    const Vec2 delta = pos - p.position;
    if (delta == Vec2{0, 0}) return;
    p.position = pos;
    UpdateHover(p, RaycastTop(pos), delta);
    Object* drag = p.drag.Get();
    if (!drag || !p.down) return;
    if (!p.dragging) {
        // Measured from the press, so slow movement adds up. With a threshold of 10 and a dpiScale
        // of 2, t is 20: a move by (12, 16) gives 144 + 256 = 400, which is not below 400, and the
        // drag begins.
        const Vec2 moved = pos - p.pressPosition;
        const float t = pixelDragThreshold * Screen::dpiScale();  // millimetres, not pixels
        if (p.useDragThreshold && glm::dot(moved, moved) < t * t) return;
        p.dragging = true;
        PointerEventData begin = MakeData(p, delta);
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
        // A press held by another object gives way to the drag: it is released, no click.
        if (Object* press = p.press.Get(); press && press != drag) {
            p.press = nullptr;
            p.eligibleForClick = false;
            PointerEventData up = MakeData(p, delta);
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
        }
    }
    // Read again because the handlers above may have cancelled the pointer or destroyed the
    // target. The first OnDrag follows OnBeginDrag in the same move, and its delta covers that
    // move only, not the distance from the press.
    if (p.dragging && p.drag.Get()) {
        PointerEventData d = MakeData(p, delta);
        Execute<IDragHandler>(p.drag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::HandleUp(Pointer& p, Vec2 pos, bool cancelled) {
    // A release at a new position counts as a last move, so it can still start a drag or change
    // the hover.
    if (!cancelled) HandleMove(p, pos);
    if (!p.down) return;  // a handler of that move cancelled this pointer
    // Each piece of state is taken before its event goes out, so a handler that disables
    // this event system (which cancels the pointer) never sees an event twice.
    Object* press = p.press.Get();
    const bool eligible = p.eligibleForClick && !cancelled;
    p.press = nullptr;
    p.eligibleForClick = false;
    PointerEventData data = MakeData(p, {0, 0});
    // MakeData reads p.press, which is already cleared, so the target is put back by hand.
    data.pointerPress = press;
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The raycast is repeated after OnPointerUp, which may have changed the interface. A click
    // needs the pressed object to be the nearest click handler under the release; a drag by that
    // same object does not prevent it.
    if (eligible && press && press == GetEventHandler<IPointerClickHandler>(RaycastTop(pos)))
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    Object* drag = p.drag.Get();
    const bool wasDragging = p.dragging;
    p.drag = nullptr;
    p.dragging = false;
    if (drag && wasDragging) {
        PointerEventData d = MakeData(p, {0, 0});
        d.dragging = true;
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    p.down = false;
    UpdateHover(p, nullptr, {0, 0});  // a lifted finger hovers over nothing
}

void EventSystem::CancelAll() {
    for (auto& p : pointers_)
        if (p->down) HandleUp(*p, p->position, true);
}

void EventSystem::Process(const PointerInput& in) {
    ++processing_;
    Pointer* p = Find(in.pointerId);
    switch (in.phase) {
        case PointerInput::Phase::Down:
            if (p) HandleUp(*p, p->position, true);  // a lost release: cancel the old press
            pointers_.push_back(std::make_unique<Pointer>());
            pointers_.back()->id = in.pointerId;
            HandleDown(*pointers_.back(), in.position);
            break;
        case PointerInput::Phase::Move:
            if (p) HandleMove(*p, in.position);
            break;
        case PointerInput::Phase::Up:
            if (p) HandleUp(*p, in.position, false);
            break;
        case PointerInput::Phase::Cancel:
            if (p) HandleUp(*p, in.position, true);
            break;
    }
    // Handlers can re-enter Process, so only the outermost call erases lifted records; an inner
    // one would free a Pointer still in use.
    if (--processing_ == 0) std::erase_if(pointers_, [](const auto& ptr) { return !ptr->down; });
}

}  // namespace engine
