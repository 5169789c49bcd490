#pragma once
// HoleRing: a high-contrast ring round the hole, so the target reads from the far end of any
// track: a white band next to the hole's edge and a dark band outside it, lit by nothing (no
// shade or shadow dims it) and lying just above the floor. It goes on a track's goal object,
// whatever the track looks like: the builder gives it the hole's centre on the floor and the
// hole's radius, and the ring makes its own child object "HoleRing" there when it wakes.

#include "engine/core/component.h"
#include "engine/core/math.h"

class HoleRing : public engine::Component {
public:
    // [SECTION] scene values
    engine::Vec3 holeCenter{0, 0, 0};  // world, on the floor's surface
    float holeRadius = 0.11f;          // metres
    float lightWidth = 0.10f;          // metres of the white band
    float darkWidth = 0.06f;           // metres of the dark band outside it
    float lift = 0.003f;               // metres above the floor (no flicker against it)

    void Awake() override;

    static constexpr engine::Color kLight = engine::Color::Hex(0xFFFFFF);
    static constexpr engine::Color kDark = engine::Color::Hex(0x2B2D42);
};
