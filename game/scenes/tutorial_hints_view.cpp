/*
 * Builds five hint cards under one stretched layer and hands them to the TutorialSequence on that
 * layer as steps, in table order. Each step carries its holder, message, label, a function that
 * makes its text, and the rects it belongs beside. Clicking a card closes its message.
 */
#include "game/scenes/tutorial_hints_view.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/persistence/comfort_settings.h"
#include "game/ui/tutorial_message.h"
#include "game/ui/tutorial_sequence.h"

namespace scenes {
namespace {

namespace ui = engine::ui;

const char* const kCloseLine = "\n<size=\"24\">Tap to close</size>";

// Reads the mode on every call, so calling it again after the setting changes gives the matching
// wording.
std::string ShotText() {
    return ComfortSettings::Mode() == ShotMode::TapTwice
               ? "Tap the shot button: the meter swings. Tap again to putt"
               : "Hold the shot button: the meter swings. Let go to putt";
}

}  // namespace

TutorialSequence* BuildTutorialHints(engine::Object* root, const TutorialHintTargets& targets) {
    engine::Object* layer = ui::CreateStretched("TutorialHints", root);
    auto* sequence = layer->AddComponent<TutorialSequence>();
    sequence->keepClear = targets.keepClear;
    sequence->ball = targets.ball;

    struct Hint {
        const char* alias;
        std::function<std::string()> text;
        const TutorialHintTargets::Rects* near;
    };
    // Empty because the zoom hint belongs to no single control. The table keeps its address, so it
    // must outlive the loop that dereferences it.
    const TutorialHintTargets::Rects middle;
    const Hint hints[] = {
        {"TurnCamera", [] { return "Drag across the course, or hold the arrows, to turn the camera"; }, &targets.rotate},
        {"ShotButton", ShotText, &targets.shot},
        {"DoubleTapZoom", [] { return "Double-tap the course to zoom in and out"; }, &middle},
        {"Overview", [] { return "The map button flies over the whole track"; }, &targets.overview},
        {"Scoreboard", [] { return "Hold the counters to see the scoreboard"; }, &targets.counters},
    };
    for (const Hint& h : hints) {
        // Placed by the sequence each frame; built at the bottom-left corner.
        engine::Object* holder = ui::CreateElement(std::string("Hint") + h.alias, layer, {0, 0},
                                                   {sequence->cardWidth, sequence->minCardHeight}, {0, 0});
        engine::Button* card = ui::CreateButton("Card", holder, "", {0, 0}, {sequence->cardWidth, sequence->minCardHeight},
                                                ui::kTextColor);
        card->gameObject().GetComponent<engine::RectTransform>()->StretchToParent(0);
        card->gameObject().GetComponent<engine::Image>()->cornerRadius = 40;
        engine::Label* label = card->gameObject().GetComponentInChildren<engine::Label>();
        label->fontSize = 30;
        label->bold = false;
        label->SetColor(engine::Color(1, 1, 1, 1));
        // Copies the table's function into the closure, because the step keeps the closure after
        // the local table is gone.
        std::function<std::string()> text = [make = h.text] { return make() + kCloseLine; };
        label->SetText(text());
        auto* hint = card->gameObject().AddComponent<TutorialMessage>();
        hint->alias = h.alias;
        // The listener captures a Ref instead of the raw pointer, so a click that finds the
        // message gone does nothing.
        engine::Ref<TutorialMessage> ref(hint);
        card->onClick.AddListener([ref] {
            if (TutorialMessage* m = ref.Get()) m->Close();
        });
        // Moves the text closure away, so the label has to be filled before this point.
        sequence->steps.push_back({holder, hint, label, std::move(text), *h.near});
    }
    return sequence;
}

}  // namespace scenes
