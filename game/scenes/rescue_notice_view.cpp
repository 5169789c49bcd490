#include "game/scenes/rescue_notice_view.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/persistence/comfort_settings.h"
#include "game/ui/hud_layout.h"
#include "game/ui/live_placement.h"
#include "game/ui/text_scale.h"

namespace scenes {
engine::Object* BuildRescueNotice() {
    namespace ui = engine::ui;
    // Over the interface (sorting 10), under the save notice (15) and the loading screen (20).
    engine::Object* canvas = ui::CreateCanvas("RescueNoticeCanvas", {1920, 1080}, 12);
    // Below the replay notice and the counters at the top, so a replay that ends in a rescue
    // shows both and the stroke count stays readable.
    engine::Image* pill = ui::CreatePanel("RescueNotice", canvas, {0, -230}, {700, 84}, ui::kTextColor, 42, {0.5f, 1});
    pill->raycastTarget = false;
    engine::Label* text = ui::CreateLabel("Text", &pill->gameObject(), kRescueNoticeText, {0, 0}, {660, 84});
    text->fontSize = 34;
    text->SetColor(engine::Color(1, 1, 1, 1));
    text->raycastTarget = false;
    pill->gameObject().SetActive(false);
    // Under the counters, wherever the screen's shape, the player's hand and text size put
    // them: upright centred under their row; sideways under them in the top corner, away
    // from the shot button's side (larger text brings the strength slider up to the middle
    // of a short screen).
    auto* placement = canvas->AddComponent<LivePlacement>();
    placement->target = pill->rectTransform();
    placement->place = [](engine::RectTransform& rt, engine::Vec2 units) {
        const bool upright = units.y > units.x;
        const float side = ComfortSettings::LeftHanded() ? 1.0f : 0.0f;  // the counters' side
        rt.anchorMin = rt.anchorMax = rt.pivot = upright ? engine::Vec2(0.5f, 1) : engine::Vec2(side, 1);
        rt.anchoredPosition = upright ? engine::Vec2(0, -hud_layout::kUprightCountersBottom - 24)
                                      : engine::Vec2(side > 0 ? -40.0f : 40.0f, -(hud_layout::kSidewaysCountersBottom + 24));
    };
    ScaleWithText(canvas, {&pill->gameObject()});
    return &pill->gameObject();
}

}  // namespace scenes
