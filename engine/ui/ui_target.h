#pragma once
// Finds where an interface element is on screen, for scripted input that presses elements
// by name ("target" steps of --script) and for tests.

#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

/// The centre, in screen pixels (bottom-left origin), of the interface element at an
/// object path ("PauseCanvas/Panel/Resume") or name. Empty when there is no such active
/// object, it is not under a canvas, or it is not on screen (disabled canvas, hidden by an
/// animation, zero size).
std::optional<Vec2> ResolveUiTarget(std::string_view objectPathOrName);

}  // namespace engine
