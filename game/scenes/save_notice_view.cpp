#include "game/scenes/save_notice_view.h"

#include "engine/core/object.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "game/ui/notice.h"
#include "game/ui/save_notice.h"
#include "game/ui/text_scale.h"

namespace scenes {

Notice* BuildSaveNotice() {
    namespace ui = engine::ui;
    // Over the interface and its dialogs (sorting 10), under the loading screen (20).
    engine::Object* canvas = ui::CreateCanvas("SaveNoticeCanvas", {1920, 1080}, 15);
    // Bottom centre: the one place neither the heads-up display nor the menu uses.
    engine::Image* pill = ui::CreatePanel("SaveNotice", canvas, {0, 200}, {900, 84}, ui::kTextColor, 42, {0.5f, 0});
    pill->raycastTarget = false;
    engine::Label* text = ui::CreateLabel("Text", &pill->gameObject(), "", {0, 0}, {860, 84});
    text->fontSize = 34;
    text->SetColor(engine::Color(1, 1, 1, 1));
    text->raycastTarget = false;

    auto* animator = pill->gameObject().AddComponent<engine::Animator>();
    animator->SetInOut(engine::AnimClip::SlideIn({0, -60}), engine::AnimClip::SlideOut({0, -60}));
    animator->Snap("out");
    auto* notice = pill->gameObject().AddComponent<Notice>();
    notice->text = text;
    pill->gameObject().AddComponent<SaveNotice>();
    ScaleWithText(canvas, {&pill->gameObject()});
    return notice;
}

}  // namespace scenes
