// The course cards and the backgrounds behind the carousel.

#include <string>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/menu/background_selector.h"
#include "game/menu/play_button.h"
#include "game/menu/ticket.h"
#include "game/persistence/score_manager.h"

// ---- BackgroundSelector ----

void BackgroundSelector::Awake() {
    onPageSelectionChangedHandler.Set([this](int deselected, int selected) {
        // Ends the fade still running, so two routines never pull the same alphas in opposite
        // directions.
        StopAllRoutines();
        StartRoutine(ChangeBackground(deselected, selected));
    });
    if (ScrollSnapRect* carousel = levelSelector.Get()) carousel->OnPageSelectionChanged.Add(onPageSelectionChangedHandler);
    // -1 matches no page index, so the first real change gets past the early return in
    // ChangeBackground.
    oldBackgroundIndex = -1;
}

void BackgroundSelector::OnDestroy() {
    // The handler is unregistered when Awake found no carousel to add it to, and then there is
    // nothing to remove.
    if (ScrollSnapRect* carousel = levelSelector.Get(); carousel && onPageSelectionChangedHandler.IsRegistered())
        carousel->OnPageSelectionChanged.Remove(onPageSelectionChangedHandler);
}

engine::Routine BackgroundSelector::ChangeBackground(int start, int target) {
    if (target == oldBackgroundIndex) co_return;
    // Equal indices mean there is no page to fade from, so the alphas are set at once.
    if (target == start) {
        for (int i = 0; i < static_cast<int>(backgrounds.size()); ++i)
            if (engine::CanvasGroup* group = backgrounds[static_cast<std::size_t>(i)].Get())
                group->alpha = i == target ? 1.0f : 0.0f;
        co_return;
    }
    oldBackgroundIndex = target;
    bool settled = false;
    // Each pass moves every group from its current alpha, so a fade that replaces an interrupted
    // one carries on without a jump. It ends after a pass in which every group reached its end
    // value.
    while (!settled) {
        settled = true;
        // A linear share of the full fade: with deltaTime 0.02 and fadingDuration 0.5 the step is
        // 0.04, about 25 frames from 0 to 1.
        const float step = engine::Time::deltaTime / fadingDuration;
        for (int i = 0; i < static_cast<int>(backgrounds.size()); ++i) {
            engine::CanvasGroup* group = backgrounds[static_cast<std::size_t>(i)].Get();
            if (!group) continue;
            if (i == target) {
                group->alpha += step;
                // Snaps to exactly 1, which absorbs rounding in the summed steps and cuts off any
                // overshoot.
                if (static_cast<double>(group->alpha) >= 0.999)
                    group->alpha = 1.0f;
                else
                    settled = false;
            } else {
                group->alpha -= step;
                if (static_cast<double>(group->alpha) <= 0.001)
                    group->alpha = 0.0f;
                else
                    settled = false;
            }
        }
        co_await engine::NextFrame();
    }
}

// ---- Ticket ----

void Ticket::Start() {
    // The records are read here once; a record that changes later shows only after these two run
    // again.
    UpdateScore();
    UpdateAwardGraphic();
}

void Ticket::UpdateScore() {
    engine::Label* label = scoreText.Get();
    if (!label) return;
    ScoreManager& records = ScoreManager::Instance();
    // A level not completed shows a blank, not a zero.
    label->SetText(records.GetLevelCompleted(levelIndex) ? std::to_string(records.GetLevelRecord(levelIndex)) : "");
}

void Ticket::UpdateAwardGraphic() {
    engine::Image* award = awardGraphic.Get();
    if (!award) return;
    ScoreManager& records = ScoreManager::Instance();
    award->gameObject().SetActive(records.GetLevelTargetReached(levelIndex) && records.GetLevelCompleted(levelIndex));
}

// ---- PlayButton ----

void PlayButton::Start() {
    text = gameObject().GetComponent<engine::Label>();
    // Must be read before SetAlternativeColor recolours the label, or SetOriginalColor would
    // restore the wrong colour.
    if (text) originalColor = text->color();
}

void PlayButton::SetAlternativeColor() {
    if (text) text->SetColor(alternativeColor);
}

void PlayButton::SetOriginalColor() {
    if (text) text->SetColor(originalColor);
}
