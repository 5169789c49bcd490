#include "game/ball/slope_hint.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "game/ball/ball.h"
#include "game/course/game_manager.h"
#include "game/persistence/comfort_settings.h"
#include "game/ui/gui_manager.h"

namespace {

constexpr float kLift = 0.012f;       // metres above the surface
constexpr float kWidth = 0.025f;      // metres, the ribbon
constexpr float kBarbBack = 0.07f;    // metres from the tip along the arrow
constexpr float kBarbSide = 0.055f;   // metres from the arrow's line

engine::LineRenderer* Ribbon(engine::Object* parent, const char* name, const engine::Color& color) {
    auto* line = engine::Object::Create(name, parent)->AddComponent<engine::LineRenderer>();
    line->useWorldSpace = true;
    line->startWidth = line->endWidth = kWidth;
    line->startColor = line->endColor = color;
    line->SetEnabled(false);
    return line;
}

}  // namespace

void SlopeHint::Awake() {
    shaft_ = Ribbon(&gameObject(), "Shaft", color);
    barb_ = Ribbon(&gameObject(), "Barb", color);
}

void SlopeHint::Show(bool on) {
    shown_ = on;
    for (const auto& line : {shaft_, barb_})
        if (engine::LineRenderer* l = line.Get(); l && l->enabled() != on) l->SetEnabled(on);
}

void SlopeHint::Update() {
    GameManager* game = GameManager::Instance();
    const Ball* b = ball.Get();
    if (!ComfortSettings::SlopeHint() || !game || !b || game->GuiManager().UiState() != UIState::AimView) {
        Show(false);
        return;
    }
    const engine::Vec3 centre = b->transform().position();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(centre, {0, -1, 0}, hit, 1.0f) || hit.normal.y <= 0.2f) {
        Show(false);
        return;
    }
    const engine::Vec3 n = hit.normal;
    const engine::Vec3 across(n.x, 0, n.z);  // the surface normal leans the way the ground falls
    const float lean = glm::length(across);
    const float grade = lean / n.y;          // drop per metre along the fall line
    if (grade < minimumSlope) {
        Show(false);
        return;
    }
    downhill_ = across / lean;
    const engine::Vec3 side = glm::normalize(glm::cross(engine::Vec3(0, 1, 0), downhill_));
    // A point `t` metres downhill from the contact, on the surface's plane.
    auto onGround = [&](float t, float sideways) {
        return hit.point + downhill_ * t + side * sideways + engine::Vec3(0, kLift - t * grade, 0);
    };
    const float tip = distance + length;
    shaft_->SetPositions({onGround(distance, 0), onGround(tip, 0)});
    barb_->SetPositions({onGround(tip - kBarbBack, -kBarbSide), onGround(tip, 0), onGround(tip - kBarbBack, kBarbSide)});
    Show(true);
}
