/*
 * Paints the menu's pictures pixel by pixel on the CPU. Simple shapes are signed distance
 * functions: the minimum of two distances joins their shapes, Coverage turns a distance in pixels
 * into soft alpha, and Over stacks the layers. Paint runs such a function over a bitmap, and
 * Register hands the result to the texture store and describes it as a sprite. A course's picture
 * first renders sky and track meshes into a Raster at twice the size, which Paint then averages
 * down. That picture and the plain sky share colours and corner mask, so swapping them leaves the
 * card's outline unchanged.
 */
#include "game/menu/menu_art.h"
#include "game/scenes/track_kit/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/scenes/track_kit/track_blueprint.h"

using engine::Bitmap;
using engine::Color;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

namespace menu_art {
namespace {

// The clamp comes first because a value outside 0..1 would not fit in eight bits. The rest is
// rounded to nearest: 0.5 gives 127.5, stored as 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Blends straight-alpha colours: each is weighted by the alpha it contributes, and the sum is
// divided by the combined alpha to undo the weighting. White at alpha 0.5 over opaque black gives
// a = 0.5 + 1 * 0.5 = 1 and channels of 0.5.
Color Over(const Color& below, const Color& above) {
    const float a = above.a + below.a * (1 - above.a);
    // With both layers fully transparent, mix would divide by zero.
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float b, float t) { return (t * above.a + b * below.a * (1 - above.a)) / a; };
    return {mix(below.r, above.r), mix(below.g, above.g), mix(below.b, above.b), a};
}

Sprite Register(engine::TextureStore& store, Bitmap bitmap, const char* name, float pixelsPerUnit) {
    Sprite sprite;
    sprite.name = name;
    // The size must be read before the bitmap is moved into the store.
    sprite.pixelSize = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
    sprite.pixelsPerUnit = pixelsPerUnit;
    sprite.texture = store.Add(std::move(bitmap));
    return sprite;
}

float CircleDistance(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

}  // namespace

Bitmap Paint(int width, int height, const std::function<Color(Vec2)>& paint) {
    Bitmap bitmap;
    bitmap.Resize(width, height, engine::PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Sampling at pixel centres keeps shapes symmetric: in a width of 4, the centres 0.5
            // and 3.5 lie equally far from the middle at 2.
            const Color c = paint({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            std::uint8_t* px = &bitmap.pixels[static_cast<std::size_t>((y * width + x) * 4)];
            px[0] = Byte(c.r);
            px[1] = Byte(c.g);
            px[2] = Byte(c.b);
            px[3] = Byte(c.a);
        }
    ++bitmap.version;
    return bitmap;
}

float RoundedBoxDistance(Vec2 p, Vec2 halfSize, float radius) {
    // A radius above half a side cannot fit and is cut down, so callers may pass a generous one.
    radius = std::min({radius, halfSize.x, halfSize.y});
    // q is measured from the centre of the corner's arc. The first term below is the distance
    // outside, the second the depth inside. With halfSize (10, 5), radius 2 and p (13, 0), q is
    // (5, -3) and the result 5 + 0 - 2 = 3.
    const Vec2 q = glm::abs(p) - halfSize + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Distances of -0.5, 0 and 0.5 give 1, 0.5 and 0. The ramp is one pixel wide only if d is in
// pixels, so shapes built in other units must be scaled first.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

Sprite PillSprite(engine::TextureStore& store, int width, int height, const Color& color, float pixelsPerUnit) {
    const Vec2 half(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    Bitmap b = Paint(width, height, [&](Vec2 p) {
        // The box is inset by half a pixel to leave room for the soft edge. The radius half.y
        // slightly exceeds the inset half height and is cut to fit, which makes the ends of a wide
        // pill full semicircles.
        return color.WithAlpha(color.a * Coverage(RoundedBoxDistance(p - half, half - Vec2(0.5f), half.y)));
    });
    return Register(store, std::move(b), "pill", pixelsPerUnit);
}

Sprite VerticalGradient(engine::TextureStore& store, const Color& bottom, const Color& middle, const Color& top) {
    const int h = 256;
    Bitmap b = Paint(4, h, [&](Vec2 p) {
        const float t = p.y / static_cast<float>(h);
        // Smooth in both halves so the bands never show.
        auto ease = [](float x) { return x * x * (3 - 2 * x); };
        const Color& from = t < 0.5f ? bottom : middle;
        const Color& to = t < 0.5f ? middle : top;
        // Each half is stretched to 0..1 before easing: t = 0.25 gives ease(0.5) = 0.5, an even
        // mix of bottom and middle. The easing is flat at both ends, so the halves meet at the
        // middle colour without a crease.
        const float u = ease(t < 0.5f ? t * 2 : (t - 0.5f) * 2);
        return Color(from.r + (to.r - from.r) * u, from.g + (to.g - from.g) * u, from.b + (to.b - from.b) * u,
                     from.a + (to.a - from.a) * u);
    });
    return Register(store, std::move(b), "gradient", 1);
}

Sprite ControllerIcon(engine::TextureStore& store, bool signedIn, int size) {
    const float s = static_cast<float>(size);
    const Color body = signedIn ? Color::Hex(0xB8BCC6) : Color::Hex(0x34A853);
    const Color detail(1, 1, 1, 1);
    Bitmap b = Paint(size, size, [&](Vec2 px) {
        // All shapes below are given as fractions of the icon's size, so the drawing is the same
        // at any resolution; each distance is multiplied by s to be in pixels for Coverage.
        const Vec2 p = (px - Vec2(s * 0.5f)) / s;  // -0.5..0.5, y up
        // Body: a wide rounded bar with two grips hanging down at the sides.
        float d = RoundedBoxDistance(p - Vec2(0, 0.04f), {0.40f, 0.17f}, 0.16f);
        d = std::min(d, CircleDistance(p, {-0.27f, -0.12f}, 0.15f));
        d = std::min(d, CircleDistance(p, {0.27f, -0.12f}, 0.15f));
        Color c = body.WithAlpha(Coverage(d * s));
        // D-pad on the left, two buttons on the right.
        const float pad = std::min(RoundedBoxDistance(p - Vec2(-0.22f, 0.04f), {0.10f, 0.032f}, 0.02f),
                                   RoundedBoxDistance(p - Vec2(-0.22f, 0.04f), {0.032f, 0.10f}, 0.02f));
        const float buttons = std::min(CircleDistance(p, {0.17f, 0.0f}, 0.045f), CircleDistance(p, {0.27f, 0.09f}, 0.045f));
        const float inner = std::min(pad, buttons);
        // Multiplying by the body's own alpha keeps the white details from spilling past its soft
        // edge.
        c = Over(c, detail.WithAlpha(Coverage(inner * s) * c.a));
        if (signedIn) {
            // A green tick badge at the lower right.
            const float badge = CircleDistance(p, {0.30f, -0.30f}, 0.17f);
            // Unlike the details, the badge is not limited by c.a, since it reaches beyond the
            // body. Its far edge at 0.30 + 0.17 = 0.47 still fits within the icon's 0.5.
            c = Over(c, Color::Hex(0x34A853).WithAlpha(Coverage(badge * s)));
            const Vec2 a(0.22f, -0.30f), m(0.285f, -0.37f), e(0.39f, -0.23f);
            auto segment = [](Vec2 q, Vec2 u, Vec2 v) {
                const Vec2 uv = v - u;
                // Projects q onto the line and clamps to the segment, so points past an end
                // measure to that end and the stroke gets round tips.
                const float t = std::clamp(glm::dot(q - u, uv) / glm::dot(uv, uv), 0.0f, 1.0f);
                return glm::length(q - (u + uv * t));
            };
            // Subtracting 0.03 thickens the two centre lines into strokes 0.06 wide, joined at m.
            const float tick = std::min(segment(p, a, m), segment(p, m, e)) - 0.03f;
            c = Over(c, detail.WithAlpha(Coverage(tick * s)));
        }
        return c;
    });
    return Register(store, std::move(b), signedIn ? "controller-signed-in" : "controller-signed-out",
                    s / 56.0f);  // drawn at 56 canvas units
}

// ---- the course picture ----

namespace {

// Working image of CoursePicture, with pixel (x, y) at index y * w + x. Depth starts at a huge
// value, meaning nothing drawn yet. rgb must stay declared before depth, whose length is taken
// from it during construction.
struct Raster {
    int w, h;
    std::vector<Vec3> rgb;
    std::vector<float> depth;
    Raster(int width, int height)
        : w(width), h(height), rgb(static_cast<std::size_t>(width * height)), depth(rgb.size(), 1e30f) {}
};

}  // namespace

namespace {

struct Sky {
    Color top, horizon;
};

// Every theme other than Park gets the second, dusk-like pair.
Sky SkyOf(const game::trackkit::CourseDef& course) {
    if (course.theme == game::trackkit::Theme::Park) return {Color::Hex(0x6FB8EC), Color::Hex(0xE6F4FF)};
    return {Color::Hex(0x39468A), Color::Hex(0xF4A259)};
}

// How much of a card picture's pixel at `p` is inside it: only the top corners are rounded,
// the picture sits flush on the card's body below.
float PictureCoverage(Vec2 p, Vec2 half, float cornerRadius) {
    // The box is not inset here: a pixel centre on a straight side lies 0.5 inside, so its
    // coverage is 1 and the flat edges stay opaque. Switching the radius at mid-height leaves no
    // seam, because the straight sides are the same for both radii.
    const Vec2 local = p - half;
    return Coverage(RoundedBoxDistance(local, half, local.y > 0 ? cornerRadius : 0.0f));
}

}  // namespace

Bitmap CourseSky(const game::trackkit::CourseDef& course, int width, int height, float cornerRadius) {
    const Sky sky = SkyOf(course);
    const Vec2 half(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    return Paint(width, height, [&](Vec2 p) {
        const float t = std::clamp(p.y / static_cast<float>(height), 0.0f, 1.0f);
        return Color(sky.horizon.r + (sky.top.r - sky.horizon.r) * t, sky.horizon.g + (sky.top.g - sky.horizon.g) * t,
                     sky.horizon.b + (sky.top.b - sky.horizon.b) * t, PictureCoverage(p, half, cornerRadius));
    });
}

Bitmap CoursePicture(const game::trackkit::CourseDef& course, int trackIndex, int width, int height,
                     float cornerRadius) {
    using namespace game::trackkit;
    const bool park = course.theme == Theme::Park;
    const int ss = 2;
    Raster img(width * ss, height * ss);
    const auto [top, horizon] = SkyOf(course);
    for (int y = 0; y < img.h; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(img.h - 1);
        const Vec3 c(horizon.r + (top.r - horizon.r) * t, horizon.g + (top.g - horizon.g) * t,
                     horizon.b + (top.b - horizon.b) * t);
        // Every sample gets a sky colour and depth is left untouched, so the sky lies behind
        // whatever is drawn later and no sample stays blank.
        for (int x = 0; x < img.w; ++x) img.rgb[static_cast<std::size_t>(y * img.w + x)] = c;
    }

    // A course without tracks yields the sky alone; otherwise an index out of range is clamped to
    // the nearest track.
    if (!course.tracks.empty()) {
        trackIndex = std::clamp(trackIndex, 0, static_cast<int>(course.tracks.size()) - 1);
        const TrackBlueprint bp = BuildTrackBlueprint(course, trackIndex);
        std::vector<MeshData> meshes{bp.platform, bp.floor, bp.cup, bp.borders, bp.decoration};
        for (const MovingObstacle& o : bp.obstacles) {
            MeshData moved;
            // Places the obstacle at its pivot and rotation, so that it shares the other meshes'
            // space both for the bounds and for drawing.
            moved.Append(o.mesh, engine::math::Compose(o.pivot, o.rotation, Vec3(1)));
            meshes.push_back(std::move(moved));
        }
        // The view follows the heading of the track's start, turned 25 degrees aside and pitched
        // by 38, so differently oriented tracks are seen from a similar side.
        const float yaw = engine::math::EulerAngles(bp.start.rotation).y + 25.0f;
        const engine::Quat q = engine::math::Euler(38.0f, yaw, 0);
        const Vec3 right = engine::math::Right(q), up = engine::math::Up(q), forward = engine::math::Forward(q);
        // Bounds are taken along the view's own right and up axes, because the fit below concerns
        // the track's extent as seen, not its size in the world.
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (const MeshData& m : meshes)
            for (const Vec3& p : m.positions) {
                minX = std::min(minX, glm::dot(p, right));
                maxX = std::max(maxX, glm::dot(p, right));
                minY = std::min(minY, glm::dot(p, up));
                maxY = std::max(maxY, glm::dot(p, up));
            }
        const float w = static_cast<float>(img.w), h = static_cast<float>(img.h);
        const float margin = 0.08f * std::min(w, h);
        // The tighter direction decides, which keeps proportions. For a 200 x 100 picture the
        // raster is 400 x 200, so the margin is 16 and the track must fit into 368 x 168.
        const float scale = std::min((w - 2 * margin) / (maxX - minX), (h - 2 * margin) / (maxY - minY));
        // Centred, with y growing upwards (bitmaps are stored bottom row first).
        const Vec2 offset((w - (maxX - minX) * scale) * 0.5f, h - (h - (maxY - minY) * scale) * 0.5f);
        const Vec3 toSun = park ? glm::normalize(Vec3(-0.35f, 1.0f, -0.45f)) : glm::normalize(Vec3(0.8f, 0.45f, -0.5f));
        const Vec3 sunColor = park ? Vec3(0.62f, 0.6f, 0.55f) : Vec3(0.75f, 0.5f, 0.32f);
        const Vec3 ambient = park ? Vec3(0.52f, 0.55f, 0.6f) : Vec3(0.5f, 0.5f, 0.62f);
        const RasterLight light{toSun, sunColor, ambient};
        // Refers to img's depth and colours directly, so it must not outlive img.
        const RasterTarget target{img.w, img.h, &img.depth,
                                  [&img](int x, int y, const Vec3& c) {
                                      img.rgb[static_cast<std::size_t>(y * img.w + x)] = c;
                                  },
                                  0, 0, img.w, img.h};
        // A parallel projection: x and y are in raster pixels, and z is the distance along the
        // view direction, larger being farther away.
        const auto project = [&](const Vec3& p) {
            return Vec3((glm::dot(p, right) - minX) * scale + offset.x, (glm::dot(p, up) - maxY) * scale + offset.y,
                        glm::dot(p, forward));
        };
        for (const MeshData& m : meshes) RasterizeMesh(m, project, forward, light, target);
    }

    const Vec2 half(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    return Paint(width, height, [&](Vec2 p) {
        Vec3 sum(0);
        // Truncating the pixel centre gives the pixel's index. Output pixel (3, 1) averages raster
        // columns 6 and 7 of rows 2 and 3. Only colours are averaged; alpha comes from the corner
        // mask.
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        for (int dy = 0; dy < ss; ++dy)
            for (int dx = 0; dx < ss; ++dx)
                sum += img.rgb[static_cast<std::size_t>((y * ss + dy) * img.w + x * ss + dx)];
        sum /= static_cast<float>(ss * ss);
        return Color(sum.x, sum.y, sum.z, PictureCoverage(p, half, cornerRadius));
    });
}

}  // namespace menu_art
