/*
 * Models the decoration that stands around a track and places it in the world. Each builder draws
 * one prop about the origin, with the ground at y = 0, into a Local that holds a mesh and a few
 * simple colliders. BuildProp finds the builder by name in kProps, then scales, turns and moves
 * both parts alike and appends them to the caller's lists. Variation comes only from the seed, so
 * the same seed gives the same prop again.
 */
#include "game/scenes/track_kit/props.h"

#include <cmath>
#include <string>

namespace game::trackkit {

using engine::Color;
using engine::Vec3;
namespace math = engine::math;

namespace {

// Scratch space for one prop in its own frame. Colliders are added unrotated; BuildProp turns them
// together with the mesh.
struct Local {
    MeshData mesh;
    std::vector<ColliderShape> colliders;

    void Box(const Vec3& c, const Vec3& h) { colliders.push_back({ShapeKind::Box, c, math::Identity(), h}); }
    // Takes the foot and the full height, as prim::Cylinder does, and converts to centre and half
    // height: a trunk 0.45 high is centred at 0.225.
    void Cylinder(const Vec3& base, float radius, float height) {
        colliders.push_back({ShapeKind::Cylinder, base + Vec3(0, height / 2, 0), math::Identity(),
                             {radius, height / 2, radius}});
    }
};

// Alpha stays as it is and nothing is clamped, so factors are kept near 1 (0.9 to 1.08 in the
// builders).
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Gives a repeatable value from 0 to 1, both ends included. The salt separates the choices made
// from one seed; two choices in a builder that share a salt would move together.
float Hash01(unsigned seed, unsigned salt) {
    unsigned h = seed * 2654435761u ^ (salt + 0x9E3779B9u + (seed << 6) + (seed >> 2));
    h = (h ^ (h >> 15)) * 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Only the crown scales with k (0.9 to 1.15). Its underside lies at 0.29 * k, at most about 0.33,
// so it still covers the trunk's top at 0.42. The collider is the trunk alone, which leaves the
// space under the leaves open.
void Tree(Local& l, unsigned seed) {
    const Color trunk = Color::Hex(0x8B5A2B);
    const Color leaves[3] = {Color::Hex(0x3F8F3A), Color::Hex(0x57A845), Color::Hex(0x4C9B3F)};
    prim::Cylinder(l.mesh, {0, 0, 0}, 0.06f, 0.045f, 0.42f, 6, trunk, trunk);
    const float k = 0.9f + 0.25f * Hash01(seed, 1);
    prim::Blob(l.mesh, {0, 0.55f * k, 0}, Vec3(0.3f, 0.26f, 0.3f) * k, 7, 5, leaves[seed % 3], 0.25f, seed);
    prim::Blob(l.mesh, {0.1f * k, 0.78f * k, 0.05f * k}, Vec3(0.2f, 0.18f, 0.2f) * k, 6, 4, leaves[(seed + 1) % 3],
               0.25f, seed + 7);
    l.Cylinder({0, 0, 0}, 0.07f, 0.45f);
}

// The lower cone starts at a fixed 0.15, below the trunk's top at 0.2, so no size opens a gap
// there. Both cones overhang and therefore need their bottoms capped.
void Pine(Local& l, unsigned seed) {
    const Color trunk = Color::Hex(0x7A4E2A), needles = Color::Hex(0x2F7A45), light = Color::Hex(0x3C8F52);
    const float k = 0.9f + 0.3f * Hash01(seed, 2);
    prim::Cylinder(l.mesh, {0, 0, 0}, 0.05f, 0.04f, 0.2f, 6, trunk, trunk);
    prim::Cylinder(l.mesh, {0, 0.15f, 0}, 0.3f * k, 0, 0.45f * k, 7, needles, needles, true);
    prim::Cylinder(l.mesh, {0, 0.42f * k, 0}, 0.22f * k, 0, 0.4f * k, 7, light, light, true);
    l.Cylinder({0, 0, 0}, 0.06f, 0.4f);
}

// Both lumps reach below y = 0, so the bush sits in the ground instead of balancing on it. The
// collider follows the main lump; the small one sticks out past it.
void Bush(Local& l, unsigned seed) {
    const Color c = Hash01(seed, 3) < 0.5f ? Color::Hex(0x4C9A3E) : Color::Hex(0x5BAA47);
    prim::Blob(l.mesh, {0, 0.1f, 0}, {0.2f, 0.15f, 0.18f}, 7, 4, c, 0.3f, seed);
    prim::Blob(l.mesh, {0.14f, 0.07f, 0.06f}, {0.12f, 0.1f, 0.12f}, 6, 4, Shade(c, 1.08f), 0.3f, seed + 3);
    l.Cylinder({0, 0, 0}, 0.2f, 0.22f);
}

// A clipped hedge, a tile's length along x: a square-cut body with a few leafy lumps on top
// so it reads as a planting, not a green box.
void Hedge(Local& l, unsigned seed) {
    const Color side = Color::Hex(0x3C8A38), top = Color::Hex(0x4E9E44);
    // With the size of 1.5 in kProps, the length becomes 0.66 * 1.5 = 0.99, just inside a 1 m
    // tile. Changing either number opens or overlaps a row of hedges.
    constexpr float kHalfLength = 0.33f, kHalfWidth = 0.09f, kHeight = 0.16f;
    prim::Box(l.mesh, {0, kHeight / 2, 0}, {kHalfLength, kHeight / 2, kHalfWidth}, side, top);
    for (unsigned i = 0; i < 4; ++i) {
        // Lumps sit near -0.24, -0.08, 0.08 and 0.24, each shifted by up to 0.015. Their lower
        // halves are hidden in the body.
        const float x = -kHalfLength + 0.09f + 0.16f * static_cast<float>(i) + 0.03f * (Hash01(seed, 40 + i) - 0.5f);
        prim::Blob(l.mesh, {x, kHeight, 0}, {0.085f, 0.035f, 0.085f}, 6, 3, Shade(top, 0.96f + 0.08f * Hash01(seed, 50 + i)),
                   0.3f, seed + i);
    }
    l.Box({0, kHeight / 2, 0}, {kHalfLength, kHeight / 2, kHalfWidth});
}

// Adds no collider, so flowers block nothing. The salts 10, 20 and 30 are spaced to keep the seven
// angles, radii and heights apart; more than ten flowers would make them overlap.
void Flowers(Local& l, unsigned seed) {
    const Color stem = Color::Hex(0x3F8F3A);
    const Color petals[4] = {Color::Hex(0xF2C94C), Color::Hex(0xFF8FB1), Color::Hex(0xFFFFFF), Color::Hex(0xB39DDB)};
    for (unsigned i = 0; i < 7; ++i) {
        const float a = 6.2831853f * Hash01(seed, 10 + i), r = 0.05f + 0.16f * Hash01(seed, 20 + i);
        const float h = 0.06f + 0.05f * Hash01(seed, 30 + i);
        const Vec3 p(std::cos(a) * r, 0, std::sin(a) * r);
        prim::Box(l.mesh, p + Vec3(0, h / 2, 0), {0.006f, h / 2, 0.006f}, stem);
        // Flowers 0, 3 and 6 take the first colour whatever the seed; the others step through the
        // list, so seed 2 gives flower 1 the entry 3.
        const Color c = i % 3 == 0 ? petals[0] : petals[(seed + i) % 4];
        prim::Blob(l.mesh, p + Vec3(0, h + 0.012f, 0), {0.026f, 0.014f, 0.026f}, 5, 2, c);
    }
}

// The ridge runs along x and the front faces +z. The collider covers the walls up to h and leaves
// the roof out.
void Shed(Local& l, unsigned) {
    const Color wall = Color::Hex(0xEBD9B4), roof = Color::Hex(0xE86A5A), door = Color::Hex(0x8A5A30),
                trim = Color::Hex(0xFFFFFF);
    const float w = 0.32f, d = 0.26f, h = 0.34f, rh = 0.2f;
    prim::Box(l.mesh, {0, h / 2, 0}, {w, h / 2, d}, wall);
    // Gable roof: two slanted quads and the triangular ends.
    const float o = 0.05f;
    const Vec3 a(-w - o, h, -d - o), b(-w - o, h, d + o), c(w + o, h, d + o), e(w + o, h, -d - o);
    const Vec3 ra(-w - o, h + rh, 0), rb(w + o, h + rh, 0);
    l.mesh.AddFlatQuad(a, ra, rb, e, roof);
    l.mesh.AddFlatQuad(c, rb, ra, b, Shade(roof, 0.92f));
    // The gable's tip stops 0.01 short of the ridge so that it stays under the roof instead of
    // poking through.
    l.mesh.AddFlatTriangle(Vec3(-w, h, d), Vec3(-w, h + rh - 0.01f, 0), Vec3(-w, h, -d), wall);
    l.mesh.AddFlatTriangle(Vec3(w, h, -d), Vec3(w, h + rh - 0.01f, 0), Vec3(w, h, d), wall);
    // Door and windows start 0.001 inside the wall and stand 0.011 proud of it. Flush faces would
    // flicker against the wall.
    prim::Box(l.mesh, {0, 0.12f, d + 0.005f}, {0.07f, 0.12f, 0.006f}, door);
    prim::Box(l.mesh, {-0.19f, 0.2f, d + 0.005f}, {0.055f, 0.05f, 0.006f}, trim);
    prim::Box(l.mesh, {0.19f, 0.2f, d + 0.005f}, {0.055f, 0.05f, 0.006f}, trim);
    l.Box({0, h / 2, 0}, {w, h / 2, d});
}

void Pond(Local& l, unsigned seed) {
    const Color water = Color::Hex(0x5DADE2), deep = Color::Hex(0x4A98CF), stone = Color::Hex(0xB8B6AE);
    // Stones go on even segments, so this has to stay even: with 15, segments 14 and 0 would put
    // two stones side by side.
    constexpr int kSeg = 14;
    for (int i = 0; i < kSeg; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / kSeg, a1 = 6.2831853f * static_cast<float>(i + 1) / kSeg;
        const Vec3 p0(std::sin(a0) * 0.38f, 0.012f, std::cos(a0) * 0.28f), p1(std::sin(a1) * 0.38f, 0.012f,
                                                                             std::cos(a1) * 0.28f);
        // First and last corner are both the centre, which makes this a triangle whose colour
        // fades from deep in the middle to water at the rim. The small height keeps it clear of
        // the ground plane.
        l.mesh.AddFlatQuad(Vec3(0, 0.012f, 0), p0, p1, Vec3(0, 0.012f, 0), deep, water, water, deep);
        if (i % 2 == 0) {
            const float k = 1.08f + 0.05f * Hash01(seed, static_cast<unsigned>(i));
            prim::Blob(l.mesh, Vec3(std::sin(a0) * 0.38f * k, 0.015f, std::cos(a0) * 0.28f * k),
                       {0.05f, 0.03f, 0.045f}, 5, 3, stone, 0.2f, seed + static_cast<unsigned>(i));
        }
    }
    // A lily pad.
    prim::Cylinder(l.mesh, {0.1f, 0.013f, -0.05f}, 0.05f, 0.05f, 0.004f, 7, Color::Hex(0x4E9A38),
                   Color::Hex(0x62B03C));
}

// Looks towards +z before the yaw is applied. The collider reaches 0.2 high, just over the top of
// the head at 0.197; beak and tail stick out of it slightly.
void Chicken(Local& l, unsigned) {
    const Color white = Color::Hex(0xFFFFFF), red = Color::Hex(0xE53935), beak = Color::Hex(0xF2C94C),
                leg = Color::Hex(0xF2A93B), eye = Color::Hex(0x222222);
    prim::Box(l.mesh, {0, 0.03f, 0}, {0.006f, 0.03f, 0.006f}, leg);
    prim::Blob(l.mesh, {0, 0.085f, -0.01f}, {0.05f, 0.045f, 0.065f}, 6, 4, white);
    prim::Box(l.mesh, {0, 0.1f, -0.07f}, {0.025f, 0.03f, 0.015f}, white);  // tail
    prim::Blob(l.mesh, {0, 0.15f, 0.045f}, {0.028f, 0.03f, 0.028f}, 6, 4, white);
    prim::Box(l.mesh, {0, 0.185f, 0.045f}, {0.006f, 0.012f, 0.018f}, red);
    prim::Box(l.mesh, {0, 0.148f, 0.078f}, {0.009f, 0.007f, 0.012f}, beak);
    prim::Box(l.mesh, {0, 0.13f, 0.07f}, {0.006f, 0.01f, 0.005f}, red);
    prim::Box(l.mesh, {0.026f, 0.158f, 0.058f}, {0.003f, 0.005f, 0.005f}, eye);
    prim::Box(l.mesh, {-0.026f, 0.158f, 0.058f}, {0.003f, 0.005f, 0.005f}, eye);
    l.Box({0, 0.1f, 0}, {0.05f, 0.1f, 0.08f});
}

// Sunk 0.04 into the ground. The collider is a little slimmer than the blob's 0.14 radius, and
// lower than its top.
void Rock(Local& l, unsigned seed) {
    prim::Blob(l.mesh, {0, 0.05f, 0}, {0.14f, 0.09f, 0.11f}, 6, 3, Color::Hex(0xA3A7AB), 0.35f, seed);
    l.Cylinder({0, 0, 0}, 0.12f, 0.12f);
}

// All parts hang on h (0.5 to 0.7), so they move together. The bands stand out 0.003 from the
// brick to be visible, and the collider ends at h, below the cap.
void Chimney(Local& l, unsigned seed) {
    const Color brick = Color::Hex(0xA94C37), cap = Color::Hex(0x6B6E75), soot = Color::Hex(0x2B2D33);
    const float h = 0.5f + 0.2f * Hash01(seed, 1);
    prim::Box(l.mesh, {0, h / 2, 0}, {0.14f, h / 2, 0.12f}, brick);
    for (int i = 1; i < 5; ++i)  // mortar bands
        prim::Box(l.mesh, {0, h * static_cast<float>(i) / 5, 0}, {0.143f, 0.006f, 0.123f}, Color::Hex(0x8E3E2C));
    prim::Box(l.mesh, {0, h + 0.025f, 0}, {0.165f, 0.025f, 0.145f}, cap);
    prim::Cylinder(l.mesh, {-0.05f, h + 0.05f, 0}, 0.035f, 0.035f, 0.08f, 6, cap, soot);
    prim::Cylinder(l.mesh, {0.06f, h + 0.05f, 0}, 0.035f, 0.035f, 0.06f, 6, cap, soot);
    l.Box({0, h / 2, 0}, {0.14f, h / 2, 0.12f});
}

// The collider's top at 0.3 takes in the fan, whose blades end at 0.296; its sides run between
// those of the body and the wider foot.
void AcBox(Local& l, unsigned) {
    const Color body = Color::Hex(0xC9CED6), dark = Color::Hex(0x5F646D), fan = Color::Hex(0x8D939C);
    prim::Box(l.mesh, {0, 0.14f, 0}, {0.22f, 0.14f, 0.16f}, body, Color::Hex(0xD8DCE2));
    prim::Box(l.mesh, {0, 0.01f, 0}, {0.24f, 0.01f, 0.18f}, dark);
    prim::Cylinder(l.mesh, {0, 0.28f, 0}, 0.11f, 0.11f, 0.01f, 10, dark, dark);
    prim::Box(l.mesh, {0, 0.292f, 0}, {0.1f, 0.004f, 0.015f}, fan);
    prim::Box(l.mesh, {0, 0.292f, 0}, {0.015f, 0.004f, 0.1f}, fan);
    for (int i = -2; i <= 2; ++i)  // grille on the front
        prim::Box(l.mesh, {0.0f, 0.14f + 0.04f * static_cast<float>(i), 0.162f}, {0.17f, 0.006f, 0.004f}, dark);
    l.Box({0, 0.15f, 0}, {0.23f, 0.15f, 0.17f});
}

void WaterTower(Local& l, unsigned) {
    const Color tank = Color::Hex(0x4FC3C9), roof = Color::Hex(0x3A8F96), leg = Color::Hex(0x6B4F3A),
                band = Color::Hex(0x2F7F86);
    for (int i = 0; i < 4; ++i) {
        // The two low bits of i choose the corner: 0 is (-x, -z), 1 is (+x, -z), 2 is (-x, +z) and
        // 3 is (+x, +z).
        const float x = (i & 1) ? 0.16f : -0.16f, z = (i & 2) ? 0.16f : -0.16f;
        prim::Box(l.mesh, {x, 0.25f, z}, {0.018f, 0.25f, 0.018f}, leg);
    }
    prim::Box(l.mesh, {0, 0.2f, 0}, {0.17f, 0.01f, 0.01f}, leg);
    prim::Box(l.mesh, {0, 0.2f, 0}, {0.01f, 0.01f, 0.17f}, leg);
    prim::Cylinder(l.mesh, {0, 0.48f, 0}, 0.24f, 0.24f, 0.02f, 12, leg, leg, true);
    prim::Cylinder(l.mesh, {0, 0.5f, 0}, 0.22f, 0.22f, 0.36f, 12, tank, tank);
    prim::Cylinder(l.mesh, {0, 0.6f, 0}, 0.224f, 0.224f, 0.015f, 12, band, band);
    prim::Cylinder(l.mesh, {0, 0.75f, 0}, 0.224f, 0.224f, 0.015f, 12, band, band);
    prim::Cylinder(l.mesh, {0, 0.86f, 0}, 0.25f, 0.0f, 0.2f, 12, roof, roof, true);
    // One cylinder from the ground to the roof's tip (0.86 + 0.2 = 1.06), so the space between the
    // legs counts as solid too.
    l.Cylinder({0, 0, 0}, 0.22f, 1.06f);
}

// Crossbars sit at 0.55, 0.70 and 0.85 of the height and shorten upwards. The collider is as wide
// as the foot all the way up, but the arms reach beyond it.
void Antenna(Local& l, unsigned seed) {
    const Color metal = Color::Hex(0x9AA0A8), light = Color::Hex(0xFF5A4E);
    const float h = 0.9f + 0.3f * Hash01(seed, 4);
    prim::Box(l.mesh, {0, 0.02f, 0}, {0.06f, 0.02f, 0.06f}, Color::Hex(0x5F646D));
    prim::Box(l.mesh, {0, h / 2, 0}, {0.012f, h / 2, 0.012f}, metal);
    for (int i = 0; i < 3; ++i) {
        const float y = h * (0.55f + 0.15f * static_cast<float>(i)), w = 0.16f - 0.04f * static_cast<float>(i);
        prim::Box(l.mesh, {0, y, 0}, {w, 0.006f, 0.006f}, metal);
    }
    prim::Blob(l.mesh, {0, h + 0.015f, 0}, {0.02f, 0.02f, 0.02f}, 5, 3, light);
    l.Cylinder({0, 0, 0}, 0.06f, h);
}

// The glass rises from the frame's top at 0.08 to a ridge at 0.14, which is also the collider's
// height. One slope is darker so that the ridge shows.
void Skylight(Local& l, unsigned seed) {
    const Color frame = Color::Hex(0xAEB3BA), glass = Hash01(seed, 5) < 0.5f ? Color::Hex(0xA9D6E5) : Color::Hex(0xFFD27A);
    prim::Box(l.mesh, {0, 0.04f, 0}, {0.22f, 0.04f, 0.16f}, frame);
    const Vec3 a(-0.19f, 0.08f, -0.13f), b(-0.19f, 0.14f, 0.0f), c(0.19f, 0.14f, 0.0f), d(0.19f, 0.08f, -0.13f);
    const Vec3 e(-0.19f, 0.08f, 0.13f), f(0.19f, 0.08f, 0.13f);
    l.mesh.AddFlatQuad(a, b, c, d, glass);
    l.mesh.AddFlatQuad(f, c, b, e, Shade(glass, 0.9f));
    l.mesh.AddFlatTriangle(a, e, b, frame);
    l.mesh.AddFlatTriangle(d, c, f, frame);
    l.Box({0, 0.07f, 0}, {0.22f, 0.07f, 0.16f});
}

// The hood floats 0.02 above the pipe on a short post that overlaps both. Its underside can be
// seen through that gap, hence the cap.
void Vent(Local& l, unsigned) {
    const Color metal = Color::Hex(0xB0B5BC), dark = Color::Hex(0x3B3F46);
    prim::Cylinder(l.mesh, {0, 0, 0}, 0.06f, 0.06f, 0.22f, 8, metal, dark);
    prim::Cylinder(l.mesh, {0, 0.24f, 0}, 0.1f, 0.0f, 0.07f, 8, metal, metal, true);
    prim::Box(l.mesh, {0, 0.23f, 0}, {0.01f, 0.012f, 0.01f}, metal);
    l.Cylinder({0, 0, 0}, 0.06f, 0.25f);
}

using Builder = void (*)(Local&, unsigned);
struct Entry {
    std::string_view name;
    Builder build;
    float size;  // the builders model at a handy size; this makes them read well beside 1 m tiles
};
// The one list of prop kinds, read by both functions below. A new prop needs a builder and a row
// here, with the name spelled as course files give it in "kind".
constexpr Entry kProps[] = {
    {"tree", Tree, 1.5f},         {"pine", Pine, 1.5f},       {"bush", Bush, 1.3f},
    {"flowers", Flowers, 1.8f},   {"shed", Shed, 1.4f},       {"pond", Pond, 1.0f},
    {"chicken", Chicken, 2.0f},   {"rock", Rock, 1.3f},       {"chimney", Chimney, 1.2f},
    {"ac_box", AcBox, 1.2f},      {"water_tower", WaterTower, 1.4f}, {"antenna", Antenna, 1.2f},
    {"skylight", Skylight, 1.3f}, {"vent", Vent, 1.3f},        {"hedge", Hedge, 1.5f},
};

}  // namespace

// Exact, case-sensitive match. It searches the same table as BuildProp, so a kind accepted here is
// one that BuildProp can build.
bool IsPropKind(std::string_view kind) {
    for (const Entry& e : kProps)
        if (e.name == kind) return true;
    return false;
}

// An unknown kind returns false and leaves mesh and colliders untouched. The palette is not read,
// as builders carry their own colours. Scale must not be zero, because Append inverts the
// transform.
bool BuildProp(std::string_view kind, const Palette&, const Vec3& position, float yaw, float scale, unsigned seed,
               MeshData& mesh, std::vector<ColliderShape>& colliders) {
    for (const Entry& e : kProps) {
        if (e.name != kind) continue;
        Local local;
        e.build(local, seed);
        // The caller's scale multiplies the table's: a tree at 1.2 gets 1.2 * 1.5 = 1.8, so its
        // collider grows from 0.45 to 0.81 high.
        scale *= e.size;
        const engine::Quat turn = math::Euler(0, yaw, 0);
        mesh.Append(local.mesh, math::Compose(position, turn, Vec3(scale)));
        for (ColliderShape s : local.colliders) {
            // The centre is scaled, then turned, then moved; turning after the move would swing
            // the collider round the world's origin. One scale for all axes keeps cylinders round.
            s.center = position + turn * (s.center * scale);
            s.rotation = turn * s.rotation;
            s.halfExtents *= scale;
            colliders.push_back(s);
        }
        return true;
    }
    return false;
}

}  // namespace game::trackkit
