#pragma once
// ScreenLayout: lays a canvas out again whenever the screen changes shape (a phone turned,
// split screen, a window resized or sent full screen). Put it on the root canvas and add
// layout functions; each runs once before the first frame and again on every change of
// size, with the canvas's size in its own units, so one function covers portrait and
// landscape. Later functions run after earlier ones and may adjust what they placed.
//
//   auto* layout = canvas->AddComponent<ScreenLayout>();
//   layout->Add([panel](Vec2 units) { panel->sizeDelta = units.x < units.y ? ... : ...; });

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class ScreenLayout : public Cloneable<ScreenLayout> {
public:
    using LayoutFunction = std::function<void(Vec2 units)>;

    /// Adds a layout function; once the component has started it also runs at once.
    void Add(LayoutFunction layout);
    /// Runs every layout function now (tests, or a setting that changes the layout).
    void Relayout();
    /// The canvas's size in its units for the screen now.
    Vec2 CanvasUnits() const;
    static bool Portrait(Vec2 units) { return units.x < units.y; }

    void Start() override;
    void Update() override;

private:
    std::vector<LayoutFunction> layouts_;
    Vec2 laidOutFor_{0, 0};  // screen pixels of the last layout
    bool started_ = false;
};

}  // namespace engine
