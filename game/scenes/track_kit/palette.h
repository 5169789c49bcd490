#pragma once
// The two looks of the courses, as vertex colours. Tune by looking at track-preview output.

#include "engine/core/math.h"
#include "game/scenes/track_kit/course_data.h"

namespace game::trackkit {

struct Palette {
    engine::Color fairwayA, fairwayB;     // soft checker
    engine::Color holeGlow;               // the floor brightens towards the hole's lip
    engine::Color cupLip, cupInside, cupBottom;
    engine::Color rough;                  // ground outside the play area
    engine::Color slabLip;                // top band of the slab's sides
    engine::Color slabTop, slabBottom;    // the sides fade between these
    engine::Color underside;
    engine::Color border, borderShade;    // sides and top edge of the borders
    engine::Color accent;                 // lit windows on rooftops, flowers in the park
};

const Palette& PaletteFor(Theme theme);

}  // namespace game::trackkit
