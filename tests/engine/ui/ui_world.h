#pragma once
// UiWorld: a running engine with the UI system and an event system, for interface tests.
//   UiWorld w({1080, 1920});
//   Object* canvas = ui::CreateCanvas("C", {1080, 1920});
//   w.Tap({540, 960});

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace engine::testing {

class UiWorld : public TestWorld {
public:
    explicit UiWorld(Vec2 screen = {1080, 1920}) : ui(engine().AddSystem<UISystem>()) {
        ui.SetScreenSize(screen);
        eventSystem = Object::Create("EventSystem")->AddComponent<EventSystem>();
    }
    ~UiWorld() { UiScreen::size = {1280, 720}; }

    /// Queues pointer changes and runs one frame that dispatches them.
    void Send(std::initializer_list<PointerInput> inputs) {
        for (const PointerInput& in : inputs) ui.QueuePointer(in);
        Step();
    }
    void Tap(Vec2 p, int id = 0) { Send({PointerInput::Down(id, p), PointerInput::Up(id, p)}); }

    UISystem& ui;
    EventSystem* eventSystem;
};

/// Writes the tap events it gets as "<object>:<event>" into a shared journal.
class TapRecorder : public Component,
                    public IPointerEnterHandler,
                    public IPointerExitHandler,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler {
public:
    explicit TapRecorder(std::vector<std::string>& journal) : journal_(journal) {}
    void OnPointerEnter(PointerEventData&) override { Write("enter"); }
    void OnPointerExit(PointerEventData&) override { Write("leave"); }
    void OnPointerDown(PointerEventData&) override { Write("press"); }
    void OnPointerUp(PointerEventData&) override { Write("release"); }
    void OnPointerClick(PointerEventData&) override { Write("click"); }

protected:
    void Write(const char* what) { journal_.push_back(gameObject().name() + ":" + what); }

private:
    std::vector<std::string>& journal_;
};

/// A TapRecorder that also takes drags and keeps the last drag's data.
class DragRecorder : public TapRecorder, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    using TapRecorder::TapRecorder;
    void OnBeginDrag(PointerEventData&) override { Write("dragBegin"); }
    void OnDrag(PointerEventData& e) override {
        lastDrag = e;
        Write("drag");
    }
    void OnEndDrag(PointerEventData&) override { Write("dragEnd"); }

    PointerEventData lastDrag;
};

}  // namespace engine::testing
