#include "game/scenes/rescue_notice_view.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"

namespace scenes {

engine::Object* BuildRescueNotice() {
    namespace ui = engine::ui;
    // Over the interface (sorting 10), under the save notice (15) and the loading screen (20).
    engine::Object* canvas = ui::CreateCanvas("RescueNoticeCanvas", {1920, 1080}, 12);
    // Below the replay notice and the counters at the top, so a replay that ends in a rescue
    // shows both and the stroke count stays readable.
    engine::Image* pill = ui::CreatePanel("RescueNotice", canvas, {0, -230}, {900, 84}, ui::kTextColor, 42, {0.5f, 1});
    pill->raycastTarget = false;
    engine::Label* text = ui::CreateLabel("Text", &pill->gameObject(), kRescueNoticeText, {0, 0}, {860, 84});
    text->fontSize = 34;
    text->SetColor(engine::Color(1, 1, 1, 1));
    text->raycastTarget = false;
    pill->gameObject().SetActive(false);
    return &pill->gameObject();
}

}  // namespace scenes
