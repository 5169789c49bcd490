#pragma once
// The notice of a scene: its own root canvas above the scene's interface, a pill near the
// bottom of the screen (in a course, under its counters) that never takes a touch. It tells of failed saves by itself
// (SaveNotice); the scene may show other news on it.

class Notice;

namespace scenes {

/// Builds it in the scene being built. Call inside the scene's builder.
/// `underCounters`: in a course scene, placed under its counters (and its rescue notice).
Notice* BuildSaveNotice(bool underCounters = false);

}  // namespace scenes
