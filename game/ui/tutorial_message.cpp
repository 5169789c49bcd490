#include "game/ui/tutorial_message.h"

#include "engine/core/object.h"
#include "engine/storage/preferences.h"

void TutorialMessage::Awake() { gameObject().SetActive(!engine::Preferences::HasKey(PreferenceKey())); }

void TutorialMessage::Close() {
    if (!gameObject().activeSelf()) return;
    // Stored before the delay runs, so a hint closed just before the scene is left stays closed.
    engine::Preferences::SetInt(PreferenceKey(), 1);
    engine::Preferences::Save();  // a closed hint stays closed, even if the game is killed next
    if (closingDelay <= 0) {
        gameObject().SetActive(false);
        return;
    }
    StartRoutine(ClosingRoutine());
}

engine::Routine TutorialMessage::ClosingRoutine() {
    co_await engine::WaitForSecondsRealtime(closingDelay);
    gameObject().SetActive(false);
}
