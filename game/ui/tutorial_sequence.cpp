#include "game/ui/tutorial_sequence.h"

#include "engine/core/object.h"
#include "game/course/game_manager.h"
#include "game/ui/tutorial_message.h"

void TutorialSequence::Update() {
    GameManager* gm = GameManager::Instance();
    const bool due = gm && gm->currentTrackId == track && gm->GuiManager().UiState() == UIState::AimView;
    shown = -1;
    for (std::size_t i = 0; i < steps.size() && shown < 0; ++i) {
        const TutorialMessage* hint = steps[i].hint.Get();
        if (hint && hint->gameObject().activeSelf()) shown = static_cast<int>(i);
    }
    if (!due) shown = -1;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (engine::Object* holder = steps[i].holder.Get()) {
            const bool on = static_cast<int>(i) == shown;
            if (holder->activeSelf() != on) holder->SetActive(on);
        }
}

TutorialMessage* TutorialSequence::Showing() const {
    return shown >= 0 ? steps[static_cast<std::size_t>(shown)].hint.Get() : nullptr;
}
