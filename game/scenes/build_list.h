#pragma once
// The game's scenes in build order: the build index of each is its position here.
//   0 "TicketMainMenu", 1 the park's course, 2 the rooftops' course, 3 "Pause", then the
//   scene of each playable course of game::ExtraCourses (scanned before the list is made).

#include <vector>

#include "engine/core/scene.h"

namespace scenes {

std::vector<engine::SceneDef> BuildList();

/// Build index of course `level`'s scene.
int CourseBuildIndex(int level);

}  // namespace scenes
