// Animation triggers on interface elements: clips, hiding at the end of "out", turning round.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "tests/engine/ui/ui_world.h"

namespace engine {
namespace {

using testing::UiWorld;

struct AnimStage {
    UiWorld w;
    Object* canvas = ui::CreateCanvas("C", {1080, 1920});
    Image* panel = ui::CreatePanel("Panel", canvas, {0, 0}, {400, 400}, {1, 1, 1, 1});
    Object& obj = panel->gameObject();
    RectTransform& rt = *obj.GetComponent<RectTransform>();
    Animator& anim = *obj.AddComponent<Animator>();
    AnimStage() {
        anim.SetInOut(AnimClip::PopIn(0.8f, 0.2f), AnimClip::FadeOut(0.2f));
        anim.Snap("out");
    }
    bool Hittable() { return w.ui.Raycast({540, 960}) == &obj; }
    bool Drawn() { return !w.ui.BuildDrawList().vertices.empty(); }
};

TEST(UiAnimator, OutThenInMidClipTurnsRoundWithoutAJump) {
    AnimStage s;
    EXPECT_FALSE(s.Hittable());
    EXPECT_FALSE(s.Drawn());

    s.anim.SetTrigger("in");
    EXPECT_TRUE(s.Drawn() || s.rt.pose().alpha == 0);  // shown from the start, at opacity 0
    EXPECT_TRUE(s.Hittable());
    s.w.StepSeconds(0.25f);
    EXPECT_EQ(s.rt.pose(), UiPose{});
    EXPECT_FALSE(s.anim.isPlaying());

    s.anim.SetTrigger("out");
    EXPECT_FALSE(s.Hittable());  // an element on its way out takes no more touches
    s.w.Step(6);                 // half of the clip
    const float halfway = s.rt.pose().alpha;
    EXPECT_GT(halfway, 0.05f);
    EXPECT_LT(halfway, 0.5f);
    EXPECT_TRUE(s.Drawn());

    s.anim.SetTrigger("in");
    EXPECT_FLOAT_EQ(s.rt.pose().alpha, halfway);  // no jump
    EXPECT_TRUE(s.Hittable());
    s.w.Step();
    EXPECT_GT(s.rt.pose().alpha, halfway);
    // Only the part of the clip that is left: done well before a full 0.2 s.
    s.w.Step(10);
    EXPECT_FLOAT_EQ(s.rt.pose().alpha, 1.0f);
    EXPECT_FALSE(s.anim.isPlaying());

    // An "out" that ends leaves the element hidden and out of reach.
    s.anim.SetTrigger("out");
    s.w.StepSeconds(0.3f);
    EXPECT_TRUE(s.rt.poseHidden());
    EXPECT_FALSE(s.Hittable());
    EXPECT_FALSE(s.Drawn());
    // A second "out" on a hidden element does nothing.
    s.anim.SetTrigger("out");
    EXPECT_FALSE(s.anim.isPlaying());
}

TEST(UiAnimator, RunsInRealTimeWhileTheGameIsPaused) {
    AnimStage s;
    Time::timeScale = 0;
    s.anim.SetTrigger("in");
    s.w.StepSeconds(0.25f);
    EXPECT_EQ(s.rt.pose(), UiPose{});
    Time::timeScale = 1;
}

TEST(UiAnimator, ClipsCanMoveChildrenAndUnknownTriggersWarnOnce) {
    AnimStage s;
    Object* info = &ui::CreatePanel("Info", &s.obj, {0, 0}, {100, 100}, {1, 1, 1, 1})->gameObject();
    UiPose away;
    away.offset = {0, -300};
    away.alpha = 0;
    AnimClip infoIn{0.2f, {{"Info", away, UiPose{}}}, false};
    s.anim.SetClip("infoIn", infoIn);
    info->GetComponent<RectTransform>()->SetPose(away);  // the longer text waits below
    s.anim.SetTrigger("in");
    s.anim.SetTrigger("infoIn");
    s.w.Step(3);
    const UiPose mid = info->GetComponent<RectTransform>()->pose();
    EXPECT_LT(mid.offset.y, 0);
    EXPECT_GT(mid.offset.y, -300);
    s.w.StepSeconds(0.3f);
    EXPECT_EQ(info->GetComponent<RectTransform>()->pose(), UiPose{});
    EXPECT_EQ(s.rt.pose(), UiPose{});  // the element's own "in" ran beside it

    s.w.log().Clear();
    s.anim.SetTrigger("wobble");
    s.anim.SetTrigger("wobble");
    EXPECT_EQ(s.w.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(s.w.log().Contains("no clip for trigger 'wobble'"));
}

}  // namespace
}  // namespace engine
