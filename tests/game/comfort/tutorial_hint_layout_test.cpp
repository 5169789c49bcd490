// The first-track hint cards of the real course scene, laid out for every hand, text size
// and screen shape: each card shows, stays on screen, covers none of the controls, leaves a
// finger aimed at any control to that control, and closes under a real tap of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/storage/preferences.h"
#include "engine/ui/ui_system.h"
#include "game/persistence/comfort_settings.h"
#include "game/ui/tutorial_message.h"
#include "game/ui/tutorial_sequence.h"
#include "tests/game/comfort/course_scene_rig.h"

namespace {

using comfort_rig::CourseSceneRig;
using comfort_rig::Overlap;
using engine::Rect;

// Each name here gets two checks per layout: its rectangle must not overlap the card, and a ray
// cast at its centre must not land on the hint layer.
const char* const kControlsTheCardMustClear[] = {"HitButton", "Strength", "RotateLeftButton", "RotateRightButton",
                                                 "Info",      "ScoreboardArea", "PauseButton", "OverviewButton"};

// Walks up the parent chain starting at `o` itself, so an object counts as within itself. A null
// `o` gives false, so a ray that hits nothing passes the caller's check.
bool Within(const engine::Object* o, const engine::Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Each screen shape gets its own scene, and each card is laid out six times (two hands, three text
// sizes) before a tap closes it and brings on the next: 3 x 5 x 6 = 90 layouts.
TEST(TutorialHintLayout, EveryCardKeepsClearOfEveryControlInEitherHandAtEveryTextSizeAndScreenShape) {
    for (const engine::Vec2 screen : {engine::Vec2{1280, 720}, engine::Vec2{2340, 1080}, engine::Vec2{1080, 2340}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        CourseSceneRig rig(screen);
        ASSERT_TRUE(rig.Load());
        rig.w.Step(1);
        auto* hints = engine::Object::FindObjectOfType<TutorialSequence>();
        ASSERT_NE(hints, nullptr);
        const engine::Object* layer = &hints->gameObject();
        // The order matters: the sequence shows one card at a time, and the alias check below
        // fails if another comes first.
        for (const char* alias : {"TurnCamera", "ShotButton", "DoubleTapZoom", "Overview", "Scoreboard"}) {
            for (const bool left : {false, true})
                for (const int text : {100, 125, 150}) {
                    SCOPED_TRACE(testing::Message() << alias << (left ? ", left hand, " : ", right hand, ") << text
                                                    << " %");
                    ComfortSettings::SetLeftHanded(left);
                    ComfortSettings::SetTextScalePercent(text);
                    rig.w.Step(2);
                    TutorialMessage* shown = hints->Showing();
                    // Must be an ASSERT, since the lines below dereference `shown`.
                    ASSERT_NE(shown, nullptr) << "no room was found for the card";
                    EXPECT_EQ(shown->alias, alias);
                    const Rect card = shown->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
                    EXPECT_TRUE(card.x >= 0 && card.y >= 0 && card.xMax() <= screen.x && card.yMax() <= screen.y)
                        << "off the screen";
                    for (const char* control : kControlsTheCardMustClear) {
                        const Rect r = rig.RectOf(control);
                        EXPECT_FALSE(Overlap(card, r)) << "covers " << control;
                        // Any object under the sequence's own counts, not just the card's
                        // rectangle, so a part reaching beyond the card is caught too.
                        EXPECT_FALSE(Within(engine::UISystem::Current()->Raycast(r.center()), layer))
                            << "a finger on " << control << " lands on the card";
                    }
                }
            // Closed by a real tap, as a player would.
            const Rect card = hints->Showing()->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
            // The tap uses the last layout of the loops, left hand at 150 %. Stepping between
            // press and release lets the input system see them in separate frames.
            rig.w.TouchDown(card.center());
            rig.w.Step(2);
            rig.w.TouchUp(card.center());
            rig.w.Step(2);
            EXPECT_TRUE(engine::Preferences::HasKey(std::string("TutorialMessage_") + alias)) << alias;
        }
        rig.w.Step(2);
        // With all five closed, no further card may follow.
        EXPECT_EQ(hints->Showing(), nullptr);
    }
}

}  // namespace
