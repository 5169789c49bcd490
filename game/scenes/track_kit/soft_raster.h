#pragma once
// A small z-buffered software rasteriser for pictures of tracks drawn without the renderer:
// the track preview tool and the menu's course cards.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/track_kit/mesh_data.h"

namespace game::trackkit {

struct RasterLight {
    engine::Vec3 toSun{0, 1, 0};  // unit direction towards the sun
    engine::Vec3 sun{1, 1, 1};    // sun colour
    engine::Vec3 ambient{0.3f, 0.3f, 0.3f};
};

/// Where triangles land: `depth` holds width * height values (smaller is nearer; start
/// them far), `write` receives each pixel that wins its depth test with its colour.
struct RasterTarget {
    int width = 0, height = 0;
    std::vector<float>* depth = nullptr;
    std::function<void(int x, int y, const engine::Vec3& colour)> write;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // pixels drawn: [x0, x1) x [y0, y1)
};

/// Draws `mesh` with `project` mapping a world point to (pixel x, pixel y, depth). Vertex
/// colours are lit by the sun (Lambert) and the ambient; a face seen from behind (its normal
/// along `viewForward`) is lit as its front would be.
void RasterizeMesh(const MeshData& mesh, const std::function<engine::Vec3(const engine::Vec3&)>& project,
                   const engine::Vec3& viewForward, const RasterLight& light, const RasterTarget& target);

}  // namespace game::trackkit
