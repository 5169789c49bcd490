#pragma once
// The ambient dressing both the menu's dioramas and the courses' tracks wear: a drifting cloud
// layer for the park and the Christmas decorations the remote settings switch on. Each piece
// is merged into a few meshes, so a course with eighteen dressed tracks stays a few draws a
// track.

#include "engine/render/mesh.h"

namespace engine {
class Object;
}

namespace game::scenery {

/// Clouds drifting past a floating platform (`slab`: its box, in the parent's frame), under
/// and around it, `drop` lower still. The layer repeats itself along its drift and wraps, so
/// it never runs out.
engine::Object* AddCloudLayer(engine::Object* parent, const engine::Bounds& slab, float drop = 0);

/// Sizes of the Christmas decorations: seen from afar (the menu's dioramas) or from close by
/// (a course, where the camera stands on the track).
struct ChristmasSizes {
    float bulbRadius = 0.05f;
    float bulbSpacing = 0.45f;
    float flakeRadius = 0.035f;
    int flakes = 90;
};

/// Fairy lights along the top rim of `slab`, presents at its corners and snow turning slowly
/// around it, all under one object that shows only while the remote "christmas" setting is
/// true, and made the first time it shows. `seed` places the flakes (the same every run).
engine::Object* AddChristmasDecorations(engine::Object* parent, const engine::Bounds& slab, unsigned seed,
                                        const ChristmasSizes& sizes = {});

}  // namespace game::scenery
