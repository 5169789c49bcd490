// One-time hints and blinking graphics: both run in real time, so they keep going while
// the game's time is stopped.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/storage/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/ui/blinking_element.h"
#include "game/ui/tutorial_message.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

using engine::Preferences;

namespace {

// Checks a dismissible hint and a blinking graphic by stepping a test world through chosen frame
// times and then reading whether the object is active or the image enabled. A dismissal is a
// number in Preferences under "TutorialMessage_" plus the hint's alias, so the hint tests each
// open a temporary data folder before the world. MakeHint sets the alias and delay inside the
// Build callback, with the component's creation. Blinker pairs an image with a BlinkingElement for
// the tests that count frames.
TutorialMessage* MakeHint(engine::testing::TestWorld& world, const char* alias, float closingDelay) {
    TutorialMessage* hint = nullptr;
    world.Build([&] {
        hint = world.Create(std::string("Hint ") + alias)->AddComponent<TutorialMessage>();
        hint->alias = alias;
        hint->closingDelay = closingDelay;
    });
    return hint;
}

}  // namespace

TEST(TutorialMessage, AHintAlreadyDismissedStartsHiddenAndCloseLeavesItAlone) {
    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    // Differs from the 1 that a real dismissal stores, so the check after Close() would notice a
    // second write.
    Preferences::SetInt("TutorialMessage_aim", 5);
    TutorialMessage* hint = MakeHint(world, "aim", 0);
    EXPECT_FALSE(hint->gameObject().activeSelf());
    hint->Close();
    EXPECT_EQ(Preferences::GetInt("TutorialMessage_aim", -1), 5);
    EXPECT_FALSE(hint->gameObject().activeSelf());
}

TEST(TutorialMessage, TheClosingDelayRunsInRealTimeWhileTheGameIsStopped) {
    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    TutorialMessage* hint = MakeHint(world, "shoot", 1.5f);
    ASSERT_TRUE(hint->gameObject().activeSelf());
    engine::Time::timeScale = 0;
    world.Step();
    hint->Close();
    EXPECT_EQ(Preferences::GetInt("TutorialMessage_shoot", -1), 1) << "stored before the delay runs";
    // 1.4 s is short of the 1.5 s delay; the 0.2 s after it brings the total to 1.6 s, past it.
    // The margins keep float rounding in the frame sum from deciding the result.
    world.StepSeconds(1.4f);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    world.StepSeconds(0.2f);
    EXPECT_FALSE(hint->gameObject().activeSelf());
}

TEST(TutorialMessage, HintsWithOneAliasShareTheirKeyAndNoDelayClosesAtOnce) {
    engine::testing::TempDataFolder folder;
    {
        engine::testing::TestWorld world;
        TutorialMessage* first = MakeHint(world, "zoom", 0);
        TutorialMessage* second = MakeHint(world, "zoom", -1);
        ASSERT_TRUE(first->gameObject().activeSelf());
        ASSERT_TRUE(second->gameObject().activeSelf());
        first->Close();
        // No frame is stepped since Close(), so a delay of 0 has to hide the hint within the call
        // itself.
        EXPECT_FALSE(first->gameObject().activeSelf());
        EXPECT_TRUE(second->gameObject().activeSelf()) << "decided once per creation";
    }
    // The first world has ended but the folder is still open, so the stored dismissal carries
    // over, as it would when a player comes back to the scene.
    engine::testing::TestWorld next;  // the scene built again
    EXPECT_FALSE(MakeHint(next, "zoom", 0)->gameObject().activeSelf());
    EXPECT_FALSE(MakeHint(next, "zoom", 0)->gameObject().activeSelf());
    EXPECT_TRUE(MakeHint(next, "other", 0)->gameObject().activeSelf());
}

namespace {

// Create it after the TestWorld, because the constructor makes scene objects. The pointers do not
// own them, so they are good only while that world lives.
struct Blinker {
    explicit Blinker(bool showAtStart, float interval = 2) {
        engine::Object* canvas = engine::ui::CreateCanvas("Canvas", {1080, 1920});
        image = engine::ui::CreatePanel("Arrow", canvas, {0, 0}, {100, 100}, {1, 1, 1, 1});
        blink = image->gameObject().AddComponent<BlinkingElement>();
        // Only the component's fields are set, before the first frame; the image stays enabled
        // whatever showAtStart says.
        blink->showGraphicAtStart = showAtStart;
        blink->blinkingInterval = interval;
    }
    engine::Image* image;
    BlinkingElement* blink;
};

constexpr float kDt = 1.0f / 16;  // exact in binary, so the sums are exact too

}  // namespace

TEST(BlinkingElement, SwitchesAfterMoreThanTheIntervalAndCarriesTheRemainderOver) {
    engine::testing::TestWorld world;
    engine::Time::timeScale = 0;  // real time drives it
    Blinker b(true);
    world.Step(32, kDt);  // exactly 2 s: not more than the interval
    EXPECT_TRUE(b.image->enabled());
    world.Step(1, kDt);  // 2.0625 s
    EXPECT_FALSE(b.image->enabled());
    EXPECT_FALSE(b.blink->ShowGraphic());
    // 1/16 s carried over: the next switch comes 32 frames later, not 33.
    world.Step(31, kDt);
    // The carried 0.0625 s plus 31 frames is exactly 2 s, again not more than the interval; the
    // next frame makes 2.0625 s and switches.
    EXPECT_FALSE(b.image->enabled());
    world.Step(1, kDt);
    EXPECT_TRUE(b.image->enabled());
}

TEST(BlinkingElement, StartingHiddenOnAShownGraphicKeepsItForTwoIntervals) {
    engine::testing::TestWorld world;
    Blinker b(false);
    // After 33 frames the component's flag turns from hidden to shown, which changes nothing on
    // screen. The graphic first disappears at frame 65, after 4.0625 s.
    world.Step(33, kDt);  // first switch: on (it already was)
    EXPECT_TRUE(b.blink->ShowGraphic());
    EXPECT_TRUE(b.image->enabled());
    world.Step(31, kDt);
    EXPECT_TRUE(b.image->enabled());
    world.Step(1, kDt);
    EXPECT_FALSE(b.image->enabled());
}

TEST(BlinkingElement, AtMostOneSwitchPerFrame) {
    engine::testing::TestWorld world;
    Blinker b(true, 0.04f);
    // Switching once per elapsed interval would flip the image twice in 0.1 s and leave it on, so
    // finding it off proves a single switch.
    world.Step(1, 0.1f);  // 2.5 intervals in one frame
    EXPECT_FALSE(b.image->enabled()) << "one switch, not two";
    world.Step(1, 0.1f);
    EXPECT_TRUE(b.image->enabled());
}
