/*
 * Turns a finished track's score into a burst of confetti with a cheer. For() grades the strokes
 * against par; Play() takes a grade, looks up its piece count and loudness, and starts Run(), a
 * coroutine that throws the pieces and then moves them once a frame until the time is up. The same
 * scene pieces serve each burst, so a burst still running is stopped before the next one starts.
 */
#include "game/ui/celebration.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {
constexpr float kGravity = -1400;  // canvas units / s^2: confetti, not stones

// A small fixed-sequence generator: each burst looks different, every run the same.
float Next(unsigned& state) {
    // Unsigned overflow wraps, and the sequence relies on it. The top 24 bits divided by 2^24 fit
    // a float exactly, so the result can be 0 but never reaches 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}
}  // namespace

// The single stroke is tested first because it also meets the later tests: 1 on par 3 would pass
// as an eagle, 1 on par 2 as a birdie. On par 5, 3 strokes give an eagle and 4 a birdie.
Celebration::Result Celebration::For(int strokes, int par) {
    if (strokes <= 0) return Result::None;
    if (strokes == 1) return Result::HoleInOne;
    if (strokes <= par - 2) return Result::Eagle;
    if (strokes == par - 1) return Result::Birdie;
    return Result::None;
}

int Celebration::Pieces(Result result) {
    switch (result) {
        case Result::Birdie: return 18;
        case Result::Eagle: return 32;
        case Result::HoleInOne: return 60;
        default: return 0;
    }
}

float Celebration::Volume(Result result) {
    switch (result) {
        case Result::Birdie: return 0.55f;
        case Result::Eagle: return 0.8f;
        case Result::HoleInOne: return 1.0f;
        default: return 0;
    }
}

void Celebration::Awake() {
    for (auto& p : pieces)
        if (engine::RectTransform* rt = p.Get()) rt->gameObject().SetActive(false);
}

int Celebration::Flying() const {
    int n = 0;
    for (const auto& p : pieces)
        if (const engine::RectTransform* rt = p.Get(); rt && rt->gameObject().activeSelf()) ++n;
    return n;
}

void Celebration::Play(Result result) {
    const int count = std::min(Pieces(result), static_cast<int>(pieces.size()));
    // Returns before the sound and the running routine are touched, so a result without confetti
    // leaves an earlier burst flying.
    if (count == 0) return;
    if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(cheerSound, Volume(result));
    // Two routines at once would move the same pieces and share `flights`, and the older would
    // switch them off mid-flight.
    if (routine) StopRoutine(routine);
    routine = StartRoutine(Run(count));
}

engine::Routine Celebration::Run(int count) {
    flights.assign(pieces.size(), Flight{});
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        engine::RectTransform* rt = pieces[static_cast<std::size_t>(i)].Get();
        if (!rt) continue;
        // Also switches off pieces beyond `count` that a larger, interrupted burst left active.
        rt->gameObject().SetActive(i < count);
        if (i >= count) continue;
        // Up and outwards in a fan, a few faster ones for a livelier burst.
        const float angle = (20 + 140 * Next(seed)) * engine::math::kDeg2Rad;
        // The angle runs from 20 to 160 degrees, so past 90 the cosine sends a piece left. Speed
        // runs from 700 to 1400.
        const float speed = 700 + 700 * Next(seed);
        flights[static_cast<std::size_t>(i)] = {{std::cos(angle) * speed, std::sin(angle) * speed},
                                                (Next(seed) - 0.5f) * 900};
        rt->anchoredPosition = origin;
        rt->transform().SetLocalEulerAngles({0, 0, 360 * Next(seed)});
    }
    float t = 0;
    while (t < seconds) {
        const float dt = engine::Time::unscaledDeltaTime;
        t += dt;
        // Opaque until the last 40% of the time: with 1.6 seconds the fade starts at 0.96 and
        // takes 0.64.
        const float alpha = std::clamp((seconds - t) / (seconds * 0.4f), 0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            engine::RectTransform* rt = pieces[static_cast<std::size_t>(i)].Get();
            if (!rt) continue;
            Flight& f = flights[static_cast<std::size_t>(i)];
            f.velocity.y += kGravity * dt;
            // The min() keeps the factor from going negative on a very long frame, which would
            // throw the pieces backwards.
            f.velocity *= 1 - std::min(1.0f, 1.2f * dt);  // air: the pieces drift as they fall
            rt->anchoredPosition += f.velocity * dt;
            rt->transform().SetLocalEulerAngles({0, 0, rt->transform().localEulerAngles().z + f.spin * dt});
            if (auto* g = rt->gameObject().GetComponent<engine::Graphic>()) {
                engine::Color c = g->color();
                c.a = alpha;
                g->SetColor(c);
            }
        }
        co_await engine::NextFrame();
    }
    for (int i = 0; i < count; ++i)
        if (engine::RectTransform* rt = pieces[static_cast<std::size_t>(i)].Get()) rt->gameObject().SetActive(false);
}
