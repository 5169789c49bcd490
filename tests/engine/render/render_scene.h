#pragma once
// Small scenes for the rendering tests, the benchmark and the documentation pictures.

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace render_scene {

struct TestScene {
    engine::Object* camera = nullptr;     // tagged "MainCamera", looking down at the box
    engine::Object* skyCamera = nullptr;  // disabled; level with the horizon
    engine::Object* box = nullptr;        // red 1x1x1 box standing at the origin
    engine::Object* ball = nullptr;       // glossy white ball with a reflection probe child
    engine::Object* sun = nullptr;
    engine::Vec3 shadowPoint{0.8f, 0.0f, 0.4f};  // on the ground, in the box's shadow
    engine::Vec3 litPoint{0.8f, 0.0f, -1.2f};    // on the ground beside it, in the sun
};

/// A green platform with a red box, a ball, a dashed aim line and the park sky.
TestScene BuildTestScene();

/// A track-sized platform with borders, a ball with its trail and probe, and `props`
/// trees, bushes and rocks around it: the benchmark's representative scene.
void BuildCourseScene(int props = 30);

}  // namespace render_scene
