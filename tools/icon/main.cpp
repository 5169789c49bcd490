// minigolf-icon: draws the game's application icon (a ball beside a flagged hole on a green
// tile) as a square PNG of any size, so the icon is made here rather than shipped as art.
//
//   minigolf-icon SIZE OUT.png
//
// Every pixel is the average of 4 x 4 samples of the shapes below, in the unit square with
// y up; the same drawing at every size.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace {

using engine::Color;

constexpr Color kGrassTop = Color::Hex(0x7ED056);
constexpr Color kGrassBottom = Color::Hex(0x4E9B30);
constexpr Color kRim = Color::Hex(0xFFFFFF);
constexpr Color kHole = Color::Hex(0x1E2A14);
constexpr Color kPole = Color::Hex(0xF4F4F4);
constexpr Color kFlag = Color::Hex(0xFF8A3D);
constexpr Color kBall = Color::Hex(0xFFFFFF);
constexpr Color kShade = Color::Hex(0x9AA6B8);

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Paints `c` over `dst` with coverage `alpha`.
void Over(Rgba& dst, const Color& c, float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f) * c.a;
    dst.r = c.r * a + dst.r * (1 - a);
    dst.g = c.g * a + dst.g * (1 - a);
    dst.b = c.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

bool InRoundedSquare(float x, float y, float margin, float radius) {
    const float lo = margin + radius, hi = 1 - margin - radius;
    const float dx = std::max({lo - x, 0.0f, x - hi}), dy = std::max({lo - y, 0.0f, y - hi});
    return x >= margin && x <= 1 - margin && y >= margin && y <= 1 - margin && dx * dx + dy * dy <= radius * radius;
}

bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1;
}

// One sample of the drawing at (x, y).
Rgba Sample(float x, float y) {
    Rgba p;
    if (!InRoundedSquare(x, y, 0.03f, 0.2f)) return p;
    Over(p, Mix(kGrassBottom, kGrassTop, y), 1);

    // The hole, with a light rim so it reads at small sizes.
    if (InEllipse(x, y, 0.66f, 0.30f, 0.17f, 0.07f)) Over(p, kRim, 1);
    if (InEllipse(x, y, 0.66f, 0.30f, 0.14f, 0.05f)) Over(p, kHole, 1);

    // The flag on its pole, standing in the hole.
    if (x >= 0.645f && x <= 0.675f && y >= 0.30f && y <= 0.86f) Over(p, kPole, 1);
    {
        // A triangle pointing left from the top of the pole.
        const float top = 0.86f, bottom = 0.64f, tip = 0.40f;
        const float mid = (top + bottom) / 2;
        if (x <= 0.66f && x >= tip && y <= top && y >= bottom) {
            const float t = (0.66f - x) / (0.66f - tip);  // 0 at the pole, 1 at the tip
            if (std::abs(y - mid) <= (top - mid) * (1 - t)) Over(p, kFlag, 1);
        }
    }

    // The ball and its soft shadow, lit from the top left.
    const float bx = 0.31f, by = 0.36f, br = 0.16f;
    if (InEllipse(x, y, bx + 0.03f, by - br + 0.01f, br * 1.05f, br * 0.32f)) Over(p, Color(0, 0, 0, 1), 0.25f);
    if (InEllipse(x, y, bx, by, br, br)) {
        const float nx = (x - bx) / br, ny = (y - by) / br;
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        const float light = std::clamp(-0.45f * nx + 0.55f * ny + 0.7f * nz, 0.0f, 1.0f);
        Over(p, Mix(kShade, kBall, 0.35f + 0.65f * light), 1);
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: minigolf-icon SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "minigolf-icon: SIZE must be 16 to 1024\n");
        return 2;
    }
    constexpr int kSamples = 4;
    engine::PixelImage image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size * size * 4));
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / size;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / size;
                    const Rgba s = Sample(x, y);
                    // Premultiplied, so the edges blend with whatever the icon sits on.
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            const float n = kSamples * kSamples;
            const float a = sum.a / n;
            std::uint8_t* out = &image.rgba[static_cast<std::size_t>((py * size + px) * 4)];
            auto channel = [a](float premultiplied) {
                const float straight = a > 0 ? premultiplied / a : 0;
                return static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
            };
            out[0] = channel(sum.r / n);
            out[1] = channel(sum.g / n);
            out[2] = channel(sum.b / n);
            out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    if (!engine::WritePng(argv[2], image)) return 1;
    return 0;
}
