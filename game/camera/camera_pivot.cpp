/*
 * Each frame moves the object's position, not its rotation, part way to the target.
 */
#include "game/camera/camera_pivot.h"

#include "engine/core/object.h"
#include "engine/core/time.h"

void CameraPivot::Update() {
    const engine::Object* t = target.Get();
    if (!t) return;
    // SmoothDamp updates velocity, which must persist between frames.
    transform().SetPosition(engine::math::SmoothDamp(transform().position(), t->transform().position(), velocity,
                                                     smoothTime, engine::math::kInfinity, engine::Time::deltaTime));
}
