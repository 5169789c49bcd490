#pragma once
// The save-failure notice of a scene: its own root canvas above the scene's interface, a
// pill near the bottom of the screen that never takes a touch.

class SaveNotice;

namespace scenes {

/// Builds it in the scene being built. Call inside the scene's builder.
SaveNotice* BuildSaveNotice();

}  // namespace scenes
