#pragma once
// Finds where an interface element is on screen, for scripted input that presses elements
// by name ("target" steps of --script) and for tests.

#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

/// The centre, in screen pixels (bottom-left origin), of the first interface element at an
/// object path ("PauseCanvas/Panel/Resume") or with a name that is on screen. Empty when
/// no such object is active, under an enabled canvas and on screen (not hidden by an
/// animation, not of zero size).
std::optional<Vec2> ResolveUiTarget(std::string_view objectPathOrName);

}  // namespace engine
