/*
 * Tracks enabled canvases, picks out the roots in drawing order, turns a screen size into a scale,
 * and folds the state of an object's ancestors into one result. OnEnable and OnDisable keep the
 * registry, which RootCanvasesInOrder filters and sorts afresh on each call. Roots, scale and
 * group state are likewise found by walking up the parents each time, so reparenting needs no
 * notification here.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
std::uint64_t nextSerial = 1;
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

Canvas::Canvas() : serial_(nextSerial++) {}
// A clone takes its own serial, so at equal sortingOrder it draws after the original, and leaves
// registered_ false so that its own OnEnable registers it.
Canvas::Canvas(const Canvas& other)
    : Cloneable<Canvas>(other), renderMode(other.renderMode), sortingOrder(other.sortingOrder), serial_(nextSerial++) {}

bool Canvas::isRootCanvas() const {
    for (Object* p = gameObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Object* p = gameObject().parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (const auto* scaler = root->gameObject().GetComponent<CanvasScaler>()) return scaler->ScaleFor(UiScreen::size);
    return 1.0f;
}

void Canvas::OnEnable() {
    if (!registered_) Registry().push_back(this);
    registered_ = true;
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    registered_ = false;
}

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // Serials differ between canvases, so the order is total and std::sort, which is not stable,
    // cannot shuffle ties.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->serial() < b->serial();
    });
    return roots;
}

float CanvasScaler::ScaleFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 ||
        screen.x <= 0 || screen.y <= 0)
        return std::max(scaleFactor, 1e-3f);
    // On a 3840x1080 screen with a 1920x1080 reference, logW is 1 and logH 0; a match of 0.5 gives
    // 2^0.5, about 1.41. The guard above keeps zero and negative sizes out of log2.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float w = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * w);
}

UiGroupState ComputeGroupState(const Object& object) {
    UiGroupState s;
    bool underCanvas = false;
    for (const Object* o = &object; o; o = o->parent()) {
        if (!o->activeSelf()) s.visible = false;
        if (const auto* rt = o->GetComponent<RectTransform>()) {
            if (rt->poseHidden()) s.visible = false;
            if (rt->poseLeaving()) s.blocksRaycasts = false;
            s.alpha *= rt->pose().alpha;
        }
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
        if (const auto* c = o->GetComponent<Canvas>()) {
            underCanvas = true;
            if (!c->enabled()) s.visible = false;
        }
    }
    // An object with no canvas on itself or above it counts as not visible.
    if (!underCanvas) s.visible = false;
    return s;
}

}  // namespace engine
