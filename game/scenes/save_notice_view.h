#pragma once
// The notice of a scene: its own root canvas above the scene's interface, a pill near the
// bottom of the screen that never takes a touch. It tells of failed saves by itself
// (SaveNotice); the scene may show other news on it.

class Notice;

namespace scenes {

/// Builds it in the scene being built. Call inside the scene's builder.
Notice* BuildSaveNotice();

}  // namespace scenes
