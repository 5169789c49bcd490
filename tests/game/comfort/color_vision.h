/*
 * Lets a palette be judged as people with different colour vision see it. Simulate converts an
 * sRGB colour to linear light, mixes its channels with one matrix and converts back, keeping
 * alpha; Contrast reduces two colours, simulated or not, to a ratio of their luminances. The
 * functions hold no changing state, so a check can loop over kAll and feed each pair through both.
 */
#pragma once
// Colour-vision deficiency simulation for palette checks: the dichromat matrices of Machado,
// Oliveira and Fernandes (2009) at full severity, applied in linear RGB, and the WCAG 2
// contrast ratio. Colours are sRGB, channels 0..1.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/core/math.h"

namespace color_vision {

enum class Vision { Normal, Protan, Deutan, Tritan };
inline constexpr Vision kAll[] = {Vision::Normal, Vision::Protan, Vision::Deutan, Vision::Tritan};

inline std::string_view Name(Vision v) {
    switch (v) {
    case Vision::Normal: return "normal";
    case Vision::Protan: return "protan";
    case Vision::Deutan: return "deutan";
    case Vision::Tritan: return "tritan";
    }
    return "?";
}

inline float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
inline float ToSrgb(float c) {
    // Matrix results can leave the range: full green under kProtan gives red 1.0526 and blue
    // -0.048, which are cut to 1 and 0.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

inline engine::Color Simulate(const engine::Color& c, Vision v) {
    using M = std::array<std::array<float, 3>, 3>;
    // Each row makes one output channel and sums to about 1, so greys stay grey.
    static constexpr M kProtan{{{0.152286f, 1.052583f, -0.204868f},
                                {0.114503f, 0.786281f, 0.099216f},
                                {-0.003882f, -0.048116f, 1.051998f}}};
    static constexpr M kDeutan{{{0.367322f, 0.860646f, -0.227968f},
                                {0.280085f, 0.672501f, 0.047413f},
                                {-0.011820f, 0.042940f, 0.968881f}}};
    static constexpr M kTritan{{{1.255528f, -0.076749f, -0.178779f},
                                {-0.078411f, 0.930809f, 0.147602f},
                                {0.004733f, 0.691367f, 0.303900f}}};
    if (v == Vision::Normal) return c;
    const M& m = v == Vision::Protan ? kProtan : v == Vision::Deutan ? kDeutan : kTritan;
    const float l[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
    float out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2];
    return {ToSrgb(out[0]), ToSrgb(out[1]), ToSrgb(out[2]), c.a};
}

inline float Luminance(const engine::Color& c) {
    return 0.2126f * ToLinear(c.r) + 0.7152f * ToLinear(c.g) + 0.0722f * ToLinear(c.b);
}

/// WCAG 2 contrast ratio, 1 to 21.
inline float Contrast(const engine::Color& a, const engine::Color& b) {
    // Taking the larger and the smaller makes the argument order irrelevant; black against white
    // gives 1.05 / 0.05 = 21.
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace color_vision
