/*
 * Moves UI objects between poses by named clips. SetTrigger looks up the clip, replaces any motion
 * already running on each track's target and starts from the pose currently shown, so reversing
 * midway does not jump. Update advances the entries in playing_ by unscaled time, and Finish
 * applies the end pose and visibility. Snap goes straight to Finish.
 */
#include "engine/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Starts fast and slows down towards the end: at t = 0.5 the result is already 0.875.
float EaseOutCubic(float t) {
    const float u = 1 - t;
    return 1 - u * u * u;
}

/// How far `p` already is along from -> to, 0..1: the projection on the line between them,
/// with each channel weighted so that opacity, scale and a slide count alike.
float Progress(const UiPose& from, const UiPose& to, const UiPose& p) {
    const float wOffset = 1.0f / 100.0f;  // 100 units of slide weigh as much as full opacity
    const float d[5] = {to.alpha - from.alpha, to.scale.x - from.scale.x, to.scale.y - from.scale.y,
                        (to.offset.x - from.offset.x) * wOffset, (to.offset.y - from.offset.y) * wOffset};
    const float q[5] = {p.alpha - from.alpha, p.scale.x - from.scale.x, p.scale.y - from.scale.y,
                        (p.offset.x - from.offset.x) * wOffset, (p.offset.y - from.offset.y) * wOffset};
    float dd = 0, dq = 0;
    for (int i = 0; i < 5; ++i) {
        dd += d[i] * d[i];
        dq += d[i] * q[i];
    }
    // When both ends coincide there is no line to project on and the division below would be by
    // almost zero, so progress is all or nothing.
    if (dd <= 1e-12f) return p == to ? 1.0f : 0.0f;
    // For a fade from alpha 0 to 1, a pose at 0.25 gives 0.25. Poses beyond either end are
    // clamped, which keeps the remaining time between zero and the full duration.
    return std::clamp(dq / dd, 0.0f, 1.0f);
}

}  // namespace

UiPose LerpPose(const UiPose& a, const UiPose& b, float t) {
    UiPose p;
    p.alpha = math::LerpUnclamped(a.alpha, b.alpha, t);
    p.scale = a.scale + (b.scale - a.scale) * t;
    p.offset = a.offset + (b.offset - a.offset) * t;
    return p;
}

// The empty target name stands for the animator's own object, and a default UiPose is the pose it
// ends in.
AnimClip AnimClip::FadeIn(float duration) {
    UiPose hidden;
    hidden.alpha = 0;
    return {duration, {{"", hidden, UiPose{}}}, false};
}
// Built by swapping the ends of FadeIn, so both travel the same line; PopOut and SlideOut do
// likewise. hidesAtEnd makes Finish hide the target.
AnimClip AnimClip::FadeOut(float duration) {
    AnimClip c = FadeIn(duration);
    std::swap(c.tracks[0].from, c.tracks[0].to);
    c.hidesAtEnd = true;
    return c;
}
AnimClip AnimClip::PopIn(float fromScale, float duration) {
    UiPose small;
    small.alpha = 0;
    small.scale = {fromScale, fromScale};
    return {duration, {{"", small, UiPose{}}}, false};
}
AnimClip AnimClip::PopOut(float toScale, float duration) {
    AnimClip c = PopIn(toScale, duration);
    std::swap(c.tracks[0].from, c.tracks[0].to);
    c.hidesAtEnd = true;
    return c;
}
AnimClip AnimClip::SlideIn(Vec2 offset, float duration) {
    UiPose away;
    away.alpha = 0;
    away.offset = offset;
    return {duration, {{"", away, UiPose{}}}, false};
}
AnimClip AnimClip::SlideOut(Vec2 offset, float duration) {
    AnimClip c = SlideIn(offset, duration);
    std::swap(c.tracks[0].from, c.tracks[0].to);
    c.hidesAtEnd = true;
    return c;
}

void Animator::SetClip(std::string_view trigger, AnimClip clip) {
    for (Named& n : clips_)
        if (n.trigger == trigger) {
            n.clip = std::move(clip);
            return;
        }
    clips_.push_back({std::string(trigger), std::move(clip)});
}

void Animator::SetInOut(AnimClip in, AnimClip out) {
    SetClip("in", std::move(in));
    SetClip("out", std::move(out));
}

// The result points into clips_, so a later SetClip can invalidate it. A missing trigger is logged
// once per name, which keeps a repeated call from flooding the log.
const AnimClip* Animator::Find(std::string_view trigger) {
    for (const Named& n : clips_)
        if (n.trigger == trigger) return &n.clip;
    if (std::find(warned_.begin(), warned_.end(), trigger) == warned_.end()) {
        warned_.emplace_back(trigger);
        Log::Warning("UI: animator on '" + gameObject().Path() + "' has no clip for trigger '" + std::string(trigger) +
                     "'");
    }
    return nullptr;
}

RectTransform* Animator::TargetOf(const AnimTrack& track) const {
    Object* o = track.target.empty() ? &gameObject() : gameObject().FindChild(track.target);
    if (!o) return nullptr;
    RectTransform* rt = o->GetComponent<RectTransform>();
    // A target without a RectTransform is given one, so null means only that the named child was
    // not found.
    return rt ? rt : o->AddComponent<RectTransform>();
}

void Animator::SetTrigger(std::string_view trigger) {
    const AnimClip* clip = Find(trigger);
    if (!clip) return;
    lastTrigger_ = std::string(trigger);
    for (const AnimTrack& track : clip->tracks) {
        RectTransform* rt = TargetOf(track);
        if (!rt) continue;
        // Keeps at most one motion per target, as two would overwrite each other's pose every
        // frame. Entries whose target is gone are dropped as well.
        std::erase_if(playing_, [&](const Playing& p) { return !p.target || p.target.Get() == rt; });
        if (rt->poseHidden() && clip->hidesAtEnd) continue;  // already out
        // A hidden target starts at the beginning of the track; a visible one continues from where
        // it is, even in the middle of another clip.
        const UiPose now = rt->poseHidden() ? track.from : rt->pose();
        const float done = rt->poseHidden() ? 0.0f : Progress(track.from, track.to, now);
        // Only the remaining share of the duration is used. A 0.2 second FadeOut that starts at
        // alpha 0.25 is already 0.75 along, so it runs for 0.05 seconds.
        Playing p{rt, now, track.to, clip->duration * (1 - done), 0, clip->hidesAtEnd};
        rt->SetPoseHidden(false);
        rt->SetPoseLeaving(clip->hidesAtEnd);
        rt->SetPose(now);
        // Finishing here also keeps zero durations out of playing_, where Update divides by the
        // duration.
        if (p.duration <= 0) {
            Finish(p);
            continue;
        }
        playing_.push_back(p);
    }
}

void Animator::Snap(std::string_view trigger) {
    const AnimClip* clip = Find(trigger);
    if (!clip) return;
    lastTrigger_ = std::string(trigger);
    for (const AnimTrack& track : clip->tracks) {
        RectTransform* rt = TargetOf(track);
        if (!rt) continue;
        std::erase_if(playing_, [&](const Playing& p) { return !p.target || p.target.Get() == rt; });
        Finish({rt, track.to, track.to, 0, 0, clip->hidesAtEnd});
    }
}

void Animator::Finish(const Playing& p) {
    RectTransform* rt = p.target.Get();
    if (!rt) return;
    rt->SetPose(p.end);
    rt->SetPoseLeaving(false);
    rt->SetPoseHidden(p.hidesAtEnd);
}

void Animator::Update() {
    const float dt = Time::unscaledDeltaTime;
    for (Playing& p : playing_) {
        // Capped at the duration, so the easing never runs past 1 and the test below recognises a
        // finished entry.
        p.elapsed = std::min(p.elapsed + dt, p.duration);
        if (RectTransform* rt = p.target.Get()) rt->SetPose(LerpPose(p.start, p.end, EaseOutCubic(p.elapsed / p.duration)));
    }
    std::vector<Playing> done;
    std::erase_if(playing_, [&](const Playing& p) {
        // An entry also leaves when its target no longer exists; Finish then does nothing for it.
        if (p.elapsed < p.duration && p.target) return false;
        done.push_back(p);
        return true;
    });
    // Runs after the removal, so playing_ no longer holds these entries when their end state is
    // applied.
    for (const Playing& p : done) Finish(p);
}

}  // namespace engine
