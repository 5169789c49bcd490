#pragma once
// Decoration props built from code as low-poly meshes, with colliders where a ball can
// hit them.
//
// Park: "tree", "pine", "bush", "flowers", "shed", "pond", "chicken", "rock", "hedge" (a
// clipped hedge a tile long along x).
// Rooftops: "chimney", "ac_box", "water_tower", "antenna", "skylight", "vent".
// Sizes are for scale 1 and a tile of 1 world unit; a prop stands on the ground at its
// origin, facing +z before its yaw.

#include <string_view>
#include <vector>

#include "game/scenes/track_kit/mesh_data.h"
#include "game/scenes/track_kit/palette.h"

namespace game::trackkit {

bool IsPropKind(std::string_view kind);

/// Appends prop `kind` standing at `position` (world), turned by `yaw` degrees and scaled,
/// to `mesh`, and its colliders (world space) to `colliders`. `seed` varies the details.
/// Returns false, adding nothing, for an unknown kind.
bool BuildProp(std::string_view kind, const Palette& palette, const engine::Vec3& position, float yaw, float scale,
               unsigned seed, MeshData& mesh, std::vector<ColliderShape>& colliders);

}  // namespace game::trackkit
