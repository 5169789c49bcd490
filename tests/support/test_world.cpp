/*
 * Owns the engine's setup and teardown, and drives it one Engine::Frame at a time.
 */
#include "tests/support/test_world.h"

namespace engine::testing {

TestWorld::TestWorld() : log_(std::make_unique<LogCapture>()), engine_(std::make_unique<Engine>()) {
    Log::SetEchoToStderr(false);
    input_ = &engine_->AddSystem<InputSystem>();
    scene_ = &engine_->CreateEmptyScene("Test");
}

TestWorld::~TestWorld() {
    // The engine goes first, while log_ still exists and the echo is still off.
    engine_.reset();
    Log::SetEchoToStderr(true);
}

void TestWorld::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

void TestWorld::StepSeconds(float seconds, float dt) {
    // Rounds to the nearest whole frame: 0.99 s at 1/60 is 59.4, plus 0.5, cut to 59.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    Step(frames, dt);
}

bool TestWorld::StepUntil(const std::function<bool()>& pred, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine_->Frame(dt);
    }
    // Asked once more, since the last frame may have made it true.
    return pred();
}

void TestWorld::Build(const std::function<void()>& build) {
    engine_->BeginAwakeBatch();
    build();
    engine_->EndAwakeBatch();
}

}  // namespace engine::testing
