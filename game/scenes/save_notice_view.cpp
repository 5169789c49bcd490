#include "game/scenes/save_notice_view.h"

#include "engine/core/object.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/persistence/comfort_settings.h"
#include "game/ui/hud_layout.h"
#include "game/ui/live_placement.h"
#include "game/ui/notice.h"
#include "game/ui/save_notice.h"
#include "game/ui/text_scale.h"

namespace scenes {

Notice* BuildSaveNotice(bool underCounters) {
    namespace ui = engine::ui;
    // Over the interface and its dialogs (sorting 10), under the loading screen (20).
    engine::Object* canvas = ui::CreateCanvas("SaveNoticeCanvas", {1920, 1080}, 15);
    // Bottom centre: the one place the menu leaves free.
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
    // In the course, under the rescue notice, which sits under the counters (see
    // rescue_notice_view.cpp): clear of the thumb controls, which larger text brings up to the
    // middle of a short screen. In the menu, which has no counters, bottom centre.
    if (underCounters) {
        // On two lines, narrow enough for a phone held either way at any text size.
        pill->rectTransform()->sizeDelta = {700, 130};
        text->gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {640, 120};
        auto* placement = canvas->AddComponent<LivePlacement>();
        placement->target = pill->rectTransform();
        placement->place = [](engine::RectTransform& rt, engine::Vec2 units) {
            const bool upright = units.y > units.x;
            const float side = ComfortSettings::LeftHanded() ? 1.0f : 0.0f;  // the counters' side
            constexpr float kUnderRescue = 24 + 84 + 24;
            rt.anchorMin = rt.anchorMax = rt.pivot = upright ? engine::Vec2(0.5f, 1) : engine::Vec2(side, 1);
            rt.anchoredPosition =
                upright ? engine::Vec2(0, -hud_layout::kUprightCountersBottom - kUnderRescue)
                        : engine::Vec2(side > 0 ? -40.0f : 40.0f, -hud_layout::kSidewaysCountersBottom - kUnderRescue);
        };
    }
    ScaleWithText(canvas, {&pill->gameObject()});
    return notice;
}

}  // namespace scenes
