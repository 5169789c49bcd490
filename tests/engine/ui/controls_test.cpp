// Buttons, sliders, toggles and the scroll view, driven through real pointer input.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_target.h"
#include "tests/engine/ui/ui_world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::DragRecorder;
using testing::UiWorld;
using P = PointerInput;

// Members are initialised in the order they are declared, so the world exists before the canvas
// and the button are made in it. The button covers x 340 to 740 and y 900 to 1020; a tap at (540,
// 960) hits its middle.
struct ButtonStage {
    UiWorld w;
    Object* canvas = ui::CreateCanvas("C", {1080, 1920});
    // Centre (540, 960), 400 x 120.
    Button* button = ui::CreateButton("OK", canvas, "OK", {0, 0}, {400, 120});
};

TEST(UiButton, ListenersRunInOrderAndNoneAfterRemoveAll) {
    ButtonStage s;
    std::vector<std::string> calls;
    s.button->onClick.AddListener([&] { calls.push_back("first"); });
    const int second = s.button->onClick.AddListener([&] { calls.push_back("second"); });
    s.button->onClick.AddListener([&] { calls.push_back("third"); });
    s.w.Tap({540, 960});
    EXPECT_THAT(calls, ElementsAre("first", "second", "third"));

    calls.clear();
    EXPECT_TRUE(s.button->onClick.RemoveListener(second));
    // An id works once: the second removal finds nothing and reports false.
    EXPECT_FALSE(s.button->onClick.RemoveListener(second));
    s.w.Tap({540, 960});
    EXPECT_THAT(calls, ElementsAre("first", "third"));

    // A confirmation dialog's answers: remove all, then only the new listener runs.
    calls.clear();
    s.button->onClick.RemoveAllListeners();
    s.w.Tap({540, 960});
    EXPECT_TRUE(calls.empty());
    s.button->onClick.AddListener([&] { calls.push_back("new"); });
    s.w.Tap({540, 960});
    EXPECT_THAT(calls, ElementsAre("new"));
}

TEST(UiButton, ListenerRemovingAllDuringTheClickStopsTheRest) {
    ButtonStage s;
    std::vector<std::string> calls;
    s.button->onClick.AddListener([&] {
        calls.push_back("first");
        // Called while the click is still being delivered. The listener removes itself too, and
        // the one registered after it must not run any more in this same click.
        s.button->onClick.RemoveAllListeners();
    });
    s.button->onClick.AddListener([&] { calls.push_back("second"); });
    s.w.Tap({540, 960});
    EXPECT_THAT(calls, ElementsAre("first"));
}

TEST(UiButton, NoClickWhenDisabledNotInteractableOrUnderANonInteractableGroup) {
    struct Case {
        const char* what;
        void (*setup)(ButtonStage&);
        int clicks;
    };
    // The first row is the control: it proves that the tap reaches the button, so a 0 in the other
    // rows comes from the setup and not from a missed tap.
    const Case cases[] = {
        {"enabled and interactable", [](ButtonStage&) {}, 1},
        {"component disabled", [](ButtonStage& s) { s.button->SetEnabled(false); }, 0},
        {"not interactable", [](ButtonStage& s) { s.button->SetInteractable(false); }, 0},
        {"group above not interactable", [](ButtonStage& s) { s.canvas->AddComponent<CanvasGroup>()->interactable = false; },
         0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // A new stage for each row, since the setups switch parts off and never back on.
        ButtonStage s;
        int clicks = 0;
        s.button->onClick.AddListener([&] { ++clicks; });
        t.setup(s);
        s.w.Tap({540, 960});
        EXPECT_EQ(clicks, t.clicks);
    }
}

TEST(UiButton, TintFollowsPressAndDisabledState) {
    ButtonStage s;
    auto* graphic = s.button->gameObject().GetComponent<Image>();
    ColorBlock colors;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.disabledColor = {1, 1, 1, 0.25f};
    // With no fade one Step brings the tint to its end value, so the colours can be compared
    // exactly.
    colors.fadeDuration = 0;
    s.button->SetColors(colors);
    s.w.Send({P::Down(0, {540, 960})});
    s.w.Step();
    EXPECT_EQ(graphic->tint(), colors.pressedColor);
    s.w.Send({P::Up(0, {540, 960})});
    s.w.Step();
    EXPECT_EQ(graphic->tint(), colors.normalColor);
    s.button->SetInteractable(false);
    s.w.Step();
    EXPECT_EQ(graphic->tint(), colors.disabledColor);
    EXPECT_EQ(graphic->color(), ui::kAccentColor);  // the colour the scene set is untouched
}

// The slider covers x 208 to 872, so the handle's centre stays 32 px inside either end. A position
// maps to a share of the range by (x - 240) / 600.
struct SliderStage {
    UiWorld w;
    Object* canvas = ui::CreateCanvas("C", {1080, 1920});
    // Centre (540, 960), 664 wide, 64 tall: the handle's centre runs over x 240 .. 840.
    Slider* slider = ui::CreateSlider("Volume", canvas, {0, 0}, {664, 64});
};

TEST(UiSlider, ValueFromThePointerPositionAndDrag) {
    SliderStage s;
    s.slider->SetMinValue(0);
    s.slider->SetMaxValue(100);
    std::vector<float> changes;
    int downs = 0, ups = 0;
    s.slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    s.slider->onPointerDown.AddListener([&] { ++downs; });
    s.slider->onPointerUp.AddListener([&] { ++ups; });

    // With the range 0 to 100, x 540 gives 300 / 600, so 50; x 990 would give 125 and is held at
    // 100.
    EXPECT_NEAR(s.slider->ValueAtScreenPosition({240, 960}), 0, 1e-3f);
    EXPECT_NEAR(s.slider->ValueAtScreenPosition({540, 960}), 50, 1e-3f);
    EXPECT_NEAR(s.slider->ValueAtScreenPosition({990, 960}), 100, 1e-3f);  // past the end: clamped

    s.w.Send({P::Down(0, {390, 960})});  // a quarter of the way
    EXPECT_NEAR(s.slider->value(), 25, 1e-3f);
    EXPECT_NEAR(s.slider->normalizedValue(), 0.25f, 1e-5f);
    // The handle sits where the value is; the drag follows the finger from the first pixel.
    const Rect handle = s.slider->handleRect->ScreenRect();
    EXPECT_NEAR(handle.center().x, 390, 0.01f);
    s.w.Send({P::Move(0, {393, 960})});
    EXPECT_NEAR(s.slider->value(), 25.5f, 1e-3f);
    // Only x counts in the drag: (690 - 240) / 600 is 0.75 although y has left the slider. The
    // release out there still raises onPointerUp.
    s.w.Send({P::Move(0, {690, 1200}), P::Up(0, {690, 1200})});  // off the slider: still dragging it
    EXPECT_NEAR(s.slider->value(), 75, 1e-3f);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // Press 25, first move 25.5, second move 75; the release adds no change, and the range was set
    // before the listener was added.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes.back(), 75, 1e-3f);
}

TEST(UiSlider, PressOnTheHandleKeepsTheGripAndCodeChangesNotifyOnlyOnChange) {
    SliderStage s;
    s.slider->SetValue(0.5f);  // handle centre at 540
    std::vector<float> changes;
    s.slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    // The press keeps the 10 px between finger and handle centre. Jumping to the finger would give
    // 310 / 600, about 0.517.
    s.w.Send({P::Down(0, {550, 960})});  // on the handle, 10 px right of its centre
    EXPECT_NEAR(s.slider->value(), 0.5f, 1e-5f);
    // The finger at 610 puts the handle's centre at 600, and 360 / 600 is 0.6.
    s.w.Send({P::Move(0, {610, 960}), P::Up(0, {610, 960})});
    EXPECT_NEAR(s.slider->value(), 0.6f, 1e-5f);
    s.slider->SetValue(0.6f);
    s.slider->SetValue(7);  // clamped to the maximum
    s.slider->SetValueWithoutNotify(0.2f);
    // The two are the drag to 0.6 and the SetValue(7) held at 1. The press, the repeated 0.6 and
    // SetValueWithoutNotify add none.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(s.slider->value(), 0.2f);
    EXPECT_NEAR(s.slider->fillRect->anchorMax.x, 0.2f, 1e-6f);
}

TEST(UiToggle, GroupKeepsOneOnAndRaisesEveryChange) {
    UiWorld w;
    Object* canvas = ui::CreateCanvas("C", {1080, 1920});
    auto* group = canvas->AddComponent<ToggleGroup>();
    // Offsets count from the canvas centre, so Normal is centred at x 340 and Inverted at x 740,
    // both at y 960.
    Toggle* normal = ui::CreateToggle("Normal", canvas, "Normal", {-200, 0}, {300, 100});
    Toggle* inverted = ui::CreateToggle("Inverted", canvas, "Inverted", {200, 0}, {300, 100});
    normal->SetGroup(group);
    inverted->SetGroup(group);
    std::vector<std::string> changes;
    normal->onValueChanged.AddListener([&](bool on) { changes.push_back(std::string("normal ") + (on ? "on" : "off")); });
    inverted->onValueChanged.AddListener(
        [&](bool on) { changes.push_back(std::string("inverted ") + (on ? "on" : "off")); });

    normal->SetIsOn(true);
    EXPECT_THAT(changes, ElementsAre("normal on"));
    w.Tap({740, 960});  // inverted
    EXPECT_TRUE(inverted->isOn());
    EXPECT_FALSE(normal->isOn());
    // The toggle that loses its place reports off before the new one reports on.
    EXPECT_THAT(changes, ElementsAre("normal on", "normal off", "inverted on"));
    // Tapping the one that is on cannot switch the group off.
    w.Tap({740, 960});
    EXPECT_TRUE(inverted->isOn());
    EXPECT_EQ(changes.size(), 3u);
    // With switching off allowed it can.
    group->allowSwitchOff = true;
    w.Tap({740, 960});
    EXPECT_FALSE(inverted->isOn());
    EXPECT_TRUE(group->ActiveToggles().empty());

    // Without a group a toggle simply flips, and its graphic shows only while on.
    Toggle* solo = ui::CreateToggle("Solo", canvas, "Solo", {0, -300}, {300, 100});
    // Solo lies 300 below the centre and y grows upwards: 960 - 300 is 660.
    w.Tap({540, 660});
    EXPECT_TRUE(solo->isOn());
    // Half a second is given for the graphic's tint to settle before its alpha is checked.
    w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(solo->graphic->tint().a, 1.0f);
    w.Tap({540, 660});
    w.StepSeconds(0.5f);
    EXPECT_FALSE(solo->isOn());
    EXPECT_FLOAT_EQ(solo->graphic->tint().a, 0.0f);
}

// The content is twice as wide as the view, so its x runs from 0 (first page) to -800 (second
// page). journal is initialised before the constructor body runs, so the reference handed to the
// DragRecorder there is valid.
struct ScrollStage {
    UiWorld w;
    Object* canvas = ui::CreateCanvas("C", {1080, 1920});
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    DragRecorder* carousel = nullptr;  // another drag handler on the scroll view's object
    std::vector<std::string> journal;

    ScrollStage() {
        // An 800-wide view at the bottom-left, content of two 800-wide pages.
        Object* view = &ui::CreatePanel("View", canvas, {0, 0}, {800, 400}, {1, 1, 1, 1}, 0, {0, 0})->gameObject();
        view->AddComponent<RectMask2D>();
        Object* c = ui::CreateElement("Content", view, {0, 0}, {1600, 400}, {0, 0.5f});
        content = c->GetComponent<RectTransform>();
        // With the pivot on the left edge, anchoredPosition.x tells where that edge is; 0 is the
        // start of the content.
        content->pivot = {0, 0.5f};
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        carousel = view->AddComponent<DragRecorder>(journal);
    }
};

TEST(UiScrollRect, DragMovesContentAndOtherHandlersOnTheObjectGetTheSameDrag) {
    ScrollStage s;
    // The finger goes from 600 to 400, past the drag threshold on the first move, and the content
    // takes the full -200. The 30 px upwards are ignored.
    s.w.Send({P::Down(0, {600, 200}), P::Move(0, {500, 200}), P::Move(0, {400, 230})});
    EXPECT_NEAR(s.content->anchoredPosition.x, -200, 0.01f);
    EXPECT_EQ(s.content->anchoredPosition.y, 0);  // not vertical
    s.w.Send({P::Up(0, {400, 230})});
    // The click still comes because the press and the release are on the same object; a drag alone
    // does not cancel it.
    EXPECT_THAT(s.journal, ElementsAre("View:enter", "View:press", "View:dragBegin", "View:drag", "View:drag",
                                       "View:release", "View:click", "View:dragEnd", "View:leave"));
}

TEST(UiScrollRect, InertiaGlidesOnAndElasticityPullsBackInside) {
    ScrollStage s;
    // A quick flick to the left over a few frames, then let go.
    s.w.Send({P::Down(0, {700, 200})});
    for (int i = 1; i <= 4; ++i) s.w.Send({P::Move(0, {700.0f - 40.0f * static_cast<float>(i), 200})});
    s.w.Send({P::Up(0, {540, 200})});
    const float released = s.content->anchoredPosition.x;
    EXPECT_LT(s.scroll->velocity().x, -500);
    s.w.Step(10);
    EXPECT_LT(s.content->anchoredPosition.x, released - 20);  // glided on
    s.w.StepSeconds(5);
    EXPECT_EQ(s.scroll->velocity(), Vec2(0, 0));

    // Dragged past the start, the content follows less than the finger and springs back.
    s.scroll->SetVelocity({0, 0});
    s.content->anchoredPosition = {0, 0};
    s.w.Send({P::Down(0, {100, 200}), P::Move(0, {120, 200}), P::Move(0, {400, 200})});
    EXPECT_GT(s.content->anchoredPosition.x, 0);
    EXPECT_LT(s.content->anchoredPosition.x, 300);
    s.w.Send({P::Up(0, {400, 200})});
    s.w.StepSeconds(1.5f);
    EXPECT_NEAR(s.content->anchoredPosition.x, 0, 0.5f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(UiInstall, TouchesFromTheInputSystemClickAndScriptTargetsResolveToCentres) {
    ButtonStage s;
    int clicks = 0;
    s.button->onClick.AddListener([&] { ++clicks; });
    // The same path a finger takes in the game: the input module, then the event system.
    s.w.TouchDown({540, 960});
    s.w.TouchUp({540, 960});
    s.w.Step(2);
    EXPECT_EQ(clicks, 1);

    // A target can be named by its path from the canvas or by its name alone; both give the centre
    // in screen pixels.
    EXPECT_EQ(ResolveUiTarget("C/OK"), std::optional<Vec2>(Vec2(540, 960)));
    EXPECT_EQ(ResolveUiTarget("OK"), std::optional<Vec2>(Vec2(540, 960)));
    EXPECT_EQ(ResolveUiTarget("C/Nothing"), std::nullopt);
    s.button->gameObject().GetComponent<RectTransform>()->SetPoseHidden(true);
    EXPECT_EQ(ResolveUiTarget("C/OK"), std::nullopt);  // hidden by its "out": not pressable
    // Shown again, so that the disabled canvas is the only reason left for the last lookup to
    // fail.
    s.button->gameObject().GetComponent<RectTransform>()->SetPoseHidden(false);
    s.canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(ResolveUiTarget("C/OK"), std::nullopt);
}

}  // namespace
}  // namespace engine
