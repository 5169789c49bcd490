/*
 * Picks one hint per frame and lays out its card before switching it on. Update finds the first
 * step whose hint is still active, has Place find room for it, then sets the holders so that no
 * other step's holder is left on. Place measures in screen pixels but writes sizes and positions
 * in canvas units, so values pass through the frame's scale. The result stays in `shown`, -1 for
 * none, which Showing reads.
 */
#include "game/ui/tutorial_sequence.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/free_spot.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/course/game_manager.h"
#include "game/ui/tutorial_message.h"

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

namespace {

constexpr float kBallClearance = 90;  // canvas units each side of the ball's centre on screen

bool Shown(const RectTransform* r) { return r && r->gameObject().activeInHierarchy(); }

Rect Union(const Rect& a, const Rect& b) {
    return Rect::MinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

}  // namespace

void TutorialSequence::Update() {
    GameManager* gm = GameManager::Instance();
    const bool due = gm && gm->currentTrackId == track && gm->GuiManager().UiState() == UIState::AimView;
    shown = -1;
    for (std::size_t i = 0; i < steps.size() && shown < 0; ++i) {
        const TutorialMessage* hint = steps[i].hint.Get();
        // The hint's own flag is asked, not its state in the hierarchy: a hint below a
        // switched-off holder must still count as due.
        if (hint && hint->gameObject().activeSelf()) shown = static_cast<int>(i);
    }
    // Place runs only when a hint is due. If it finds no room, no later step is tried, so the
    // hints keep their order.
    if (!due || (shown >= 0 && !Place(steps[static_cast<std::size_t>(shown)]))) shown = -1;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (engine::Object* holder = steps[i].holder.Get()) {
            const bool on = static_cast<int>(i) == shown;
            if (holder->activeSelf() != on) holder->SetActive(on);
        }
}

bool TutorialSequence::Place(const Step& step) const {
    engine::Object* holder = step.holder.Get();
    auto* rect = holder ? holder->GetComponent<RectTransform>() : nullptr;
    engine::UiFrame frame;
    // The scale is divided by further down, so zero or less must stop here.
    if (!rect || !rect->ComputeFrame(frame) || frame.scale.x <= 0) return false;
    const float ppu = frame.scale.x;  // screen pixels per canvas unit
    const Rect screen{0, 0, engine::UiScreen::size.x, engine::UiScreen::size.y};

    engine::Label* label = step.label.Get();
    if (label && step.text) {
        const std::string now = step.text();
        if (label->text() != now) label->SetText(now);
    }
    std::vector<Rect> keep;
    for (const auto& r : keepClear)
        if (Shown(r.Get())) keep.push_back(r->ScreenRect());
    if (const engine::Object* b = ball.Get())
        if (const engine::Camera* camera = engine::Camera::main()) {
            const engine::Vec3 p = camera->WorldToScreenPoint(b->transform().position());
            const float r = kBallClearance * ppu;
            // A ball behind the camera has no meaningful screen position, so it reserves no room.
            // At 1.5 pixels per unit the reserved square is 270 pixels wide.
            if (p.z > 0) keep.push_back({p.x - r, p.y - r, 2 * r, 2 * r});
        }
    // An empty rectangle at the screen's middle is the fallback; the first shown control replaces
    // it and later ones extend it.
    Rect about{screen.center().x, screen.center().y, 0, 0};
    bool any = false;
    for (const auto& r : step.near)
        if (Shown(r.Get())) {
            about = any ? Union(about, r->ScreenRect()) : r->ScreenRect();
            any = true;
        }

    // As wide as the screen allows, as tall as its text then needs; narrower (and taller)
    // where the controls leave no room that wide.
    const float widest = std::min(cardWidth, screen.width / ppu - 2 * margin);
    // On a screen 1080 pixels wide at 2 pixels per unit, `widest` is 540 - 48 = 492 units, and the
    // tries are about 492, 418, 344 and 271 wide.
    for (const float share : {1.0f, 0.85f, 0.7f, 0.55f}) {
        rect->sizeDelta.x = widest * share;
        if (label) {
            // The label takes the new width first, because the height its text needs depends on
            // where the lines wrap.
            label->gameObject().GetComponent<RectTransform>()->StretchToParent(padding);
            rect->sizeDelta.y = std::max(minCardHeight, label->preferredSize().y + 2 * padding);
        }
        const Rect now = rect->ScreenRect();
        if (const std::optional<Rect> spot =
                engine::ui::FindFreeSpot(screen, about, now.size(), keep, gap * ppu, margin * ppu)) {
            // Moves by the difference between the spot and the present place, so the current
            // anchored position needs no special start. 30 pixels at 1.5 pixels per unit add 20
            // units.
            rect->anchoredPosition += (spot->min() - now.min()) / ppu;
            return true;
        }
    }
    return false;
}

TutorialMessage* TutorialSequence::Showing() const {
    return shown >= 0 ? steps[static_cast<std::size_t>(shown)].hint.Get() : nullptr;
}
