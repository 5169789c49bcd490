#pragma once
// The game's scenes in build order: the build index of each is its position here.
//   the park's course, the rooftops' course, "Pause" (the main menu "TicketMainMenu" goes first
//   once it is built).

#include <vector>

#include "engine/core/scene.h"

namespace scenes {

std::vector<engine::SceneDef> BuildList();

/// Build index of course `level`'s scene.
int CourseBuildIndex(int level);

}  // namespace scenes
