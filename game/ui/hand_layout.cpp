/*
 * Places the thumb controls for either hand by working from saved layouts. Rebase() captures each
 * element's geometry into `bases_`, and Apply() writes it back, mirrored or not, with the button
 * size worked in. Because Apply() reads the bases and not the last result, repeated passes do not
 * add up. Awake() subscribes Apply() to setting changes and takes the first bases.
 */
#include "game/ui/hand_layout.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/persistence/comfort_settings.h"

using engine::RectTransform;
using engine::Vec2;

void HandLayout::Awake() {
    onChanged.Set([this] { Apply(); });
    ComfortSettings::OnChanged.Add(onChanged);
    Rebase();
}

void HandLayout::OnDestroy() {
    // The handler captures `this`, so it must not outlive the component.
    if (onChanged.IsRegistered()) ComfortSettings::OnChanged.Remove(onChanged);
}

HandLayout::Base HandLayout::Capture(RectTransform* rect) {
    Base b;
    b.rect = rect;
    // An empty base is still returned, so a missing element keeps its slot and the fixed indexes
    // in Apply() hold.
    if (!rect) return b;
    b.anchorMin = rect->anchorMin;
    b.anchorMax = rect->anchorMax;
    b.pivot = rect->pivot;
    b.anchoredPosition = rect->anchoredPosition;
    const engine::Vec3 s = rect->gameObject().transform().localScale();
    b.scale = {s.x, s.y};
    return b;
}

void HandLayout::Restore(const Base& b, RectTransform& r, bool mirror) {
    if (!mirror) {
        r.anchorMin = b.anchorMin;
        r.anchorMax = b.anchorMax;
        r.pivot = b.pivot;
        r.anchoredPosition = b.anchoredPosition;
        return;
    }
    // The same place seen in a mirror held at the screen's vertical centre line.
    r.anchorMin = {1 - b.anchorMax.x, b.anchorMin.y};
    // Minimum and maximum trade places to stay in order: anchors 0.8 to 1 become 0 to 0.2.
    r.anchorMax = {1 - b.anchorMin.x, b.anchorMax.y};
    r.pivot = {1 - b.pivot.x, b.pivot.y};
    r.anchoredPosition = {-b.anchoredPosition.x, b.anchoredPosition.y};
}

// A child already moves with its mirrored ancestor; mirroring it too would flip it within that
// ancestor.
bool HandLayout::InsideAnotherMirrored(const RectTransform& rect) const {
    for (const engine::Object* o = rect.gameObject().parent(); o; o = o->parent())
        for (const auto& m : mirrored)
            if (m.Get() && &m->gameObject() == o) return true;
    return false;
}

void HandLayout::Rebase() {
    bases_.clear();
    bases_.push_back(Capture(shotButton.Get()));
    bases_.push_back(Capture(strengthSlider.Get()));
    bases_.push_back(Capture(rotateLeft.Get()));
    bases_.push_back(Capture(rotateRight.Get()));
    for (const auto& m : mirrored) bases_.push_back(Capture(m.Get()));
    captured_ = true;
    Apply();
}

void HandLayout::PlaceAnew(const std::function<void()>& place) {
    if (captured_)
        for (const Base& b : bases_)
            if (RectTransform* r = b.rect.Get()) {
                // Without this reset Rebase() would capture applied settings as the base: a button
                // scaled by 1.2 would come out at 1.44.
                Restore(b, *r, false);
                r->gameObject().transform().SetLocalScale({b.scale.x, b.scale.y, 1});
            }
    if (place) place();
    Rebase();
}

void HandLayout::Apply() {
    // Before the first capture `bases_` is empty, and the fixed indexes below would run past its
    // end.
    if (!captured_) return;
    const bool left = ComfortSettings::LeftHanded();
    const float size = ComfortSettings::ButtonScale();

    const Base& shotBase = bases_[0];
    const Base& sliderBase = bases_[1];
    if (RectTransform* shot = shotBase.rect.Get()) {
        Restore(shotBase, *shot, left);
        shot->gameObject().transform().SetLocalScale({shotBase.scale.x * size, shotBase.scale.y * size, 1});
        if (RectTransform* slider = sliderBase.rect.Get()) {
            Restore(sliderBase, *slider, left);
            // The gap between the button's top and the slider stays as built.
            const float grown = shot->sizeDelta.y * shotBase.scale.y * (size - 1) * (1 - shotBase.pivot.y);
            // With height 200, scale 1, size 1.25 and the pivot at the bottom, the top rises by
            // 50. A pivot at the top gives 0.
            slider->anchoredPosition.y = sliderBase.anchoredPosition.y + grown;
        }
    }
    // Mirrored, the pair also trades places so the left arrow stays on the left.
    RectTransform* rotLeft = bases_[2].rect.Get();
    RectTransform* rotRight = bases_[3].rect.Get();
    if (rotLeft && rotRight) {
        // Each arrow takes the other's base. With offsets 40 and 200 from the left edge, they land
        // at -200 and -40 from the right, still in order.
        Restore(left ? bases_[3] : bases_[2], *rotLeft, left);
        Restore(left ? bases_[2] : bases_[3], *rotRight, left);
    }
    for (std::size_t i = 4; i < bases_.size(); ++i)
        if (RectTransform* r = bases_[i].rect.Get()) Restore(bases_[i], *r, left && !InsideAnotherMirrored(*r));
    leftApplied_ = left;
}
