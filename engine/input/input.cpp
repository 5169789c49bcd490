/*
 * Turns queued raw events into one consistent set of touches, keys and axis values per frame.
 * PollInput drives the work: it runs the sources, ages the state left from the previous frame,
 * applies the queue in arrival order, then eases the axes from the resulting keys and stick. That
 * order matters, since ageing after Apply would wipe out the new edges. The static Input functions
 * forward to the current InputSystem and give idle values when there is none.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// The key tables get one slot per value below Key::Count, because Index() turns a Key straight
// into a subscript with no range check.
InputSystem::InputSystem(InputSettings settings)
    : settings_(settings),
      held_(static_cast<std::size_t>(Key::Count), false),
      down_(static_cast<std::size_t>(Key::Count), false),
      up_(static_cast<std::size_t>(Key::Count), false) {
    assert(!current_ && "one InputSystem at a time");
    current_ = this;
    axes_.push_back({"Horizontal", {Key::LeftArrow, Key::A, Key::GamepadDPadLeft},
                     {Key::RightArrow, Key::D, Key::GamepadDPadRight}, &Vec2::x});
    axes_.push_back({"Vertical", {Key::DownArrow, Key::S, Key::GamepadDPadDown},
                     {Key::UpArrow, Key::W, Key::GamepadDPadUp}, &Vec2::y});
}

InputSystem::~InputSystem() {
    // Guarded so that destroying an instance that is no longer current leaves the other one
    // registered.
    if (current_ == this) current_ = nullptr;
}

int InputSystem::AddSource(Source source) {
    sources_.emplace_back(nextSourceId_, std::move(source));
    return nextSourceId_++;
}

void InputSystem::RemoveSource(int id) {
    std::erase_if(sources_, [id](const auto& s) { return s.first == id; });
}

void InputSystem::Push(const InputEvent& event) { queue_.push_back(event); }

void InputSystem::PollInput() {
    const double now = Time::realtimeSinceStartup;
    // Sources may add or remove sources while they run: walk a copy.
    const auto sources = sources_;
    // A source added during this loop first runs next frame, and one removed during it may still
    // be called this frame from the copy.
    for (const auto& [id, source] : sources) source(*this);

    // Finished touches have been visible for a frame by now. Removing them before Apply keeps the
    // ones that end in this poll.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    std::fill(down_.begin(), down_.end(), false);
    std::fill(up_.begin(), up_.end(), false);

    frameEvents_ = std::move(queue_);
    queue_.clear();
    for (const InputEvent& e : frameEvents_) Apply(e, now);
    UpdateAxes(Time::unscaledDeltaTime);
}

void InputSystem::Apply(const InputEvent& e, double now) {
    // Finds the unfinished touch of a finger. Skipping finished ones lets a finger lift and land
    // again within one frame, which lists two touches with the same fingerId.
    auto live = [&](int finger) -> Touch* {
        for (Touch& t : touches_)
            if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
        return nullptr;
    };
    switch (e.type) {
    case InputEvent::Type::TouchDown: {
        if (Touch* t = live(e.finger)) {  // a down we missed the up of: treat as a move
            // Movement adds up over the events of a frame: x going 10, 14, 20 gives 4 + 6 = 10.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            break;
        }
        Touch t;
        t.fingerId = e.finger;
        t.position = t.startPosition = e.position;
        t.phase = TouchPhase::Began;
        t.beganTime = now;
        // With the default settings, a tap that ended at 1.00 s and a touch at 1.25 s, 30 pixels
        // away, belong together: 0.25 <= 0.3 and 30 <= 40, so the count goes from 1 to 2. The tiny
        // addend absorbs rounding in the times.
        const bool continues = lastTap_.valid && now - lastTap_.endTime <= settings_.multiTapSeconds + 1e-6 &&
                               glm::distance(e.position, lastTap_.position) <= settings_.multiTapRadius;
        t.tapCount = continues ? lastTap_.count + 1 : 1;
        touches_.push_back(t);
        break;
    }
    case InputEvent::Type::TouchMove:
        if (Touch* t = live(e.finger)) {
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
    case InputEvent::Type::TouchUp:
        if (Touch* t = live(e.finger)) {
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
            // A down and an up applied in the same poll share one `now`, so their hold time is 0.
            // A press that fails this test clears lastTap_, and the next touch counts 1 again.
            const bool isTap = now - t->beganTime <= settings_.maxTapHoldSeconds + 1e-6 &&
                               glm::distance(t->position, t->startPosition) <= settings_.multiTapRadius;
            if (isTap)
                lastTap_ = {true, now, t->startPosition, t->tapCount};
            else
                lastTap_.valid = false;
        }
        break;
    case InputEvent::Type::TouchCancel:
        if (Touch* t = live(e.finger)) t->phase = TouchPhase::Canceled;
        lastTap_.valid = false;
        break;
    case InputEvent::Type::KeyDown:
        // Repeated downs of a held key are dropped and make no new edge. A down and an up in one
        // frame set both edge flags, while held_ ends false.
        if (e.key != Key::None && !held_[Index(e.key)]) {
            held_[Index(e.key)] = true;
            down_[Index(e.key)] = true;
        }
        break;
    case InputEvent::Type::KeyUp:
        if (e.key != Key::None && held_[Index(e.key)]) {
            held_[Index(e.key)] = false;
            up_[Index(e.key)] = true;
        }
        break;
    case InputEvent::Type::StickMove:
        stick_ = e.position;
        break;
    }
}

void InputSystem::UpdateAxes(float dt) {
    for (Axis& a : axes_) {
        auto any = [this](const std::array<Key, 3>& keys) {
            return std::any_of(keys.begin(), keys.end(), [this](Key k) { return GetKey(k); });
        };
        // Opposite keys held together cancel to 0, which then lets the stick decide.
        a.raw = (any(a.positive) ? 1.0f : 0.0f) - (any(a.negative) ? 1.0f : 0.0f);
        // A pressed key wins over a stick resting slightly off centre.
        if (a.raw == 0) a.raw = std::clamp(stick_.*a.stickComponent, -1.0f, 1.0f);
        if (a.raw != 0) {
            // The product is negative only when value and target lie on opposite sides of 0. For
            // example, 0.6 with a target of -1 restarts from 0, and a 0.1 s frame at the default
            // sensitivity then allows a step of 3 * 0.1 = 0.3.
            if (settings_.axisSnap && a.value * a.raw < 0) a.value = 0;
            a.value = math::MoveTowards(a.value, a.raw, settings_.axisSensitivity * dt);
        } else {
            a.value = math::MoveTowards(a.value, 0.0f, settings_.axisGravity * dt);
        }
    }
}

int InputSystem::AxisIndex(std::string_view name) const {
    for (std::size_t i = 0; i < axes_.size(); ++i)
        if (name == axes_[i].name) return static_cast<int>(i);
    if (std::find(reportedUnknownAxes_.begin(), reportedUnknownAxes_.end(), name) == reportedUnknownAxes_.end()) {
        reportedUnknownAxes_.emplace_back(name);
        Log::Error("Input: no axis named '" + std::string(name) + "'");
    }
    return -1;
}

float InputSystem::GetAxis(std::string_view name) const {
    const int i = AxisIndex(name);
    return i < 0 ? 0.0f : axes_[static_cast<std::size_t>(i)].value;
}

float InputSystem::GetAxisRaw(std::string_view name) const {
    const int i = AxisIndex(name);
    return i < 0 ? 0.0f : axes_[static_cast<std::size_t>(i)].raw;
}

// [SECTION] Input

namespace {
// touches() and events() return references, so the idle case needs objects that outlive the call.
const std::vector<Touch> kNoTouches;
const std::vector<InputEvent> kNoEvents;
}  // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& t = touches();
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error("Input: no touch at index " + std::to_string(index) + " (touch count " +
                   std::to_string(t.size()) + ")");
        return {};
    }
    // Returned by value, so the caller may keep it past the next PollInput, which changes the list
    // behind touches().
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return InputSystem::Current() ? InputSystem::Current()->touches() : kNoTouches;
}
bool Input::GetKey(Key key) { return InputSystem::Current() && InputSystem::Current()->GetKey(key); }
bool Input::GetKeyDown(Key key) { return InputSystem::Current() && InputSystem::Current()->GetKeyDown(key); }
bool Input::GetKeyUp(Key key) { return InputSystem::Current() && InputSystem::Current()->GetKeyUp(key); }
float Input::GetAxis(std::string_view name) {
    return InputSystem::Current() ? InputSystem::Current()->GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    return InputSystem::Current() ? InputSystem::Current()->GetAxisRaw(name) : 0.0f;
}
Vec2 Input::stick() { return InputSystem::Current() ? InputSystem::Current()->stick() : Vec2{0, 0}; }
const std::vector<InputEvent>& Input::events() {
    return InputSystem::Current() ? InputSystem::Current()->events() : kNoEvents;
}

}  // namespace engine
