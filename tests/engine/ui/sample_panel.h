#pragma once
// A pause-menu-like panel built with the toolkit's helpers: the picture in docs/ and a
// check that the pieces look right together.

#include "engine/core/object.h"

namespace ui_sample {

/// Builds the panel on a new root canvas (reference 1920 x 1080) and returns the canvas.
engine::Object* BuildSamplePanel();

}  // namespace ui_sample
