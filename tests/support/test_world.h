#pragma once
// TestWorld: one line to get a running engine with an empty scene, for component tests.
//
//   engine::testing::TestWorld world;
//   auto* obj = world.Create("Ball");
//   world.Step(10);                      // ten frames of 1/60 s
//   EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "Saving"));

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine::testing {

class TestWorld {
public:
    /// An engine with an input system and one loaded empty scene named "Test". Log lines
    /// are captured and not echoed to the terminal.
    TestWorld();
    ~TestWorld();

    Engine& engine() { return *engine_; }
    Scene& scene() { return *scene_; }
    LogCapture& log() { return *log_; }
    /// The input system, installed first so it reads input before anything else.
    InputSystem& input() { return *input_; }

    // Injected input, seen by the game from the next frame on.
    void KeyDown(Key key) { input_->Push(InputEvent::KeyDown(key)); }
    void KeyUp(Key key) { input_->Push(InputEvent::KeyUp(key)); }
    void TouchDown(Vec2 pixels, int finger = 0) { input_->Push(InputEvent::TouchDown(finger, pixels)); }
    void TouchMove(Vec2 pixels, int finger = 0) { input_->Push(InputEvent::TouchMove(finger, pixels)); }
    void TouchUp(Vec2 pixels, int finger = 0) { input_->Push(InputEvent::TouchUp(finger, pixels)); }

    Object* Create(const std::string& name, Object* parent = nullptr) { return Object::Create(name, parent); }

    /// Runs `frames` frames of `dt` real seconds each.
    void Step(int frames = 1, float dt = 1.0f / 60.0f);
    /// Runs frames of `dt` until `seconds` of real frame time have passed.
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);
    /// Steps until pred() holds or maxFrames pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 1000, float dt = 1.0f / 60.0f);

    /// Builds objects inside an awake batch, as a scene load would: every component's
    /// Awake runs after `build` returns, so fields set by `build` are seen in Awake.
    void Build(const std::function<void()>& build);

private:
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<Engine> engine_;
    InputSystem* input_ = nullptr;
    Scene* scene_ = nullptr;
};

}  // namespace engine::testing
