#pragma once
// BackgroundSelector: cross-fades the menu's full-screen backgrounds so that the one of the
// carousel page nearest to the view shows. All other backgrounds fade out at the rate the
// target fades in; a new page change cancels a fade under way and starts from the
// opacities it left. The carousel's start-up call (0, 0) sets the opacities at once.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/menu/scroll_snap_rect.h"

namespace engine {
class CanvasGroup;
}

class BackgroundSelector : public engine::Component {
public:
    // [SECTION] scene values
    /// One per carousel page, index = page.
    std::vector<engine::Ref<engine::CanvasGroup>> backgrounds;
    engine::Ref<ScrollSnapRect> levelSelector;
    float fadingDuration = 0.5f;  // seconds (scaled) for a full fade 0 -> 1

    void Awake() override;
    void OnDestroy() override;

    /// The background faded in last; -1 until the first fade.
    int OldBackgroundIndex() const { return oldBackgroundIndex; }

private:
    engine::Routine ChangeBackground(int start, int target);

    ScrollSnapRect::OnPageSelectionChangedHandler onPageSelectionChangedHandler;
    int oldBackgroundIndex = -1;
};
