#include "game/scenes/tutorial_hints_view.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "game/ui/tutorial_message.h"
#include "game/ui/tutorial_sequence.h"

namespace scenes {
namespace {

namespace ui = engine::ui;
using engine::Vec2;

struct Hint {
    const char* alias;
    const char* text;
    Vec2 position;  // of the card, from its anchor (reference 1920 x 1080)
    Vec2 anchor;
};

// Near what each one explains, clear of the control itself so the player can try it at once.
const Hint kHints[] = {
    {"TurnCamera", "Drag across the course, or hold the arrows, to turn the camera", {40, 210}, {0, 0}},
    {"ShotButton", "Hold the shot button: the meter swings. Let go to putt", {-330, 300}, {1, 0}},
    {"DoubleTapZoom", "Double-tap the course to zoom in and out", {0, 120}, {0.5f, 0}},
    {"Overview", "The map button flies over the whole track", {-330, -200}, {1, 1}},
    {"Scoreboard", "Hold the counters to see the scoreboard", {40, -230}, {0, 1}},
};

}  // namespace

TutorialSequence* BuildTutorialHints() {
    // Over the interface (10), under the notices (12, 15) and the loading screen (20).
    engine::Object* canvas = ui::CreateCanvas("TutorialCanvas", {1920, 1080}, 11);
    auto* sequence = canvas->AddComponent<TutorialSequence>();
    for (const Hint& h : kHints) {
        engine::Object* holder = ui::CreateElement(std::string("Hint") + h.alias, canvas, h.position, {620, 150}, h.anchor);
        engine::Button* card = ui::CreateButton("Card", holder, "", {0, 0}, {620, 150}, ui::kTextColor);
        engine::Label* label = card->gameObject().GetComponentInChildren<engine::Label>();
        label->SetText(std::string(h.text) + "\n<size=\"24\">Tap to close</size>");
        label->fontSize = 30;
        label->SetColor(engine::Color(1, 1, 1, 1));
        auto* hint = card->gameObject().AddComponent<TutorialMessage>();
        hint->alias = h.alias;
        engine::Ref<TutorialMessage> ref(hint);
        card->onClick.AddListener([ref] {
            if (TutorialMessage* m = ref.Get()) m->Close();
        });
        sequence->steps.push_back({holder, hint});
    }
    return sequence;
}

}  // namespace scenes
