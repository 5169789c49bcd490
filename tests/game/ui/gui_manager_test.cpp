// The in-course interface state machine: which requests it takes, and that it shows and
// hides exactly the elements whose visibility changes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "game/ui/gui_manager.h"
#include "tests/support/test_world.h"

using engine::Animator;
using engine::Object;
using S = UIState;
using E = GUIManager::UIElement;

namespace {

// Drives a GUIManager through its interface states against hand-built canvases, checking both the
// resulting state and which elements reacted. CourseUi builds the elements, wires them into the
// manager and counts how often the Pause scene is built and unloaded. Expectations come from three
// tables: kAllowed says which requests succeed, kShown which elements a state shows, and kPathTo
// how to get to a state from Default. The pairwise test walks a path, stamps the animators with
// kMark, makes one request and compares the outcome with the tables. The shorter tests cover
// start-up, the pause scene's lifetime, the shared button and the state names.
constexpr const char* kMark = "mark";  // fired by the test before a request; no element fires it

// Registers kMark as an empty clip beside the two fades, so a test can give lastTrigger() a value
// that neither fade would leave there.
Animator* AddAnimator(Object* o) {
    auto* a = o->AddComponent<Animator>();
    a->SetInOut(engine::AnimClip::FadeIn(), engine::AnimClip::FadeOut());
    a->SetClip(kMark, engine::AnimClip{0, {}, false});
    return a;
}

/// The course scene's interface elements, a pause scene in the build list, and the state
/// machine wired to them (the shot button is left out: it belongs to the ball's module).
class CourseUi {
public:
    CourseUi() {
        // The builder captures this and counts its own runs, so pauseBuilds tells how often the
        // scene was really built, not how often a load was requested.
        engine::SceneManager::SetBuildList({engine::SceneDef{
            "Pause", "Scenes/Pause", engine::BuildAtOnce([this](engine::Scene&) {
                ++pauseBuilds;
                Object::Create("PauseRoot");
            })}});
        // The event covers every scene, so the handler filters by name before it counts.
        onUnloading.Set([this](engine::Scene& s) {
            if (s.name() == "Pause") ++pauseUnloads;
        });
        engine::SceneManager::sceneUnloading.Add(onUnloading);

        gui.HUD = Canvas("HUD");
        gui.scoreboard = Canvas("Scoreboard");
        // This one button stands for both NextButton and MenuButton. Its text starts as "?", so
        // the captions checked later must have been written by the manager.
        engine::Button* next = engine::ui::CreateButton("NextButton", engine::ui::CreateCanvas("Buttons", {1080, 1920}), "?",
                                                        {0, 0}, {300, 100});
        AddAnimator(&next->gameObject());
        gui.nextButton = next;
        Object* par = Object::Create("ParMessage");
        AddAnimator(par);
        gui.parMessage = par;
        gui.pauseScene = "Pause";
        gui.endscreenScoreboard = Canvas("EndscreenScoreboard");
        gui.endscreenMessage = Canvas("EndscreenMessage");
        for (const char* child : {"Panel", "Title", "Message"})
            engine::ui::CreateLabel(child, &gui.endscreenMessage->gameObject(), "", {0, 0}, {100, 100});
        // The overview gets no animator and starts disabled: its visibility is read from
        // enabled(), not from a trigger.
        engine::Canvas* overview = engine::ui::CreateCanvas("Overview", {1080, 1920})->GetComponent<engine::Canvas>();
        overview->SetEnabled(false);
        gui.overview = overview;
    }
    // The event is static and outlives this object, while the handler captures this, so it must be
    // removed before the members go. Destructor bodies run before member destruction, so an unload
    // during the world's teardown no longer reaches the counter.
    ~CourseUi() { engine::SceneManager::sceneUnloading.Remove(onUnloading); }

    // The animator goes on the canvas's own object, because AnimatorOf looks it up there from the
    // canvas pointer.
    engine::Canvas* Canvas(const char* name) {
        Object* o = engine::ui::CreateCanvas(name, {1080, 1920});
        AddAnimator(o);
        return o->GetComponent<engine::Canvas>();
    }

    // NextButton and MenuButton give the same animator. PauseScene, Overview and HitButton have
    // none and yield nullptr, which is why callers list their elements instead of looping over
    // kElements.
    Animator* AnimatorOf(E element) {
        switch (element) {
            case E::HUD: return gui.HUD->gameObject().GetComponent<Animator>();
            case E::Scoreboard: return gui.scoreboard->gameObject().GetComponent<Animator>();
            case E::NextButton:
            case E::MenuButton: return gui.nextButton->gameObject().GetComponent<Animator>();
            case E::ParMessage: return gui.parMessage->GetComponent<Animator>();
            case E::Endscreen_Scoreboard: return gui.endscreenScoreboard->gameObject().GetComponent<Animator>();
            case E::Endscreen_Message: return gui.endscreenMessage->gameObject().GetComponent<Animator>();
            default: return nullptr;
        }
    }
    // An animator that still reports "mark" after a request was not fired by it. MenuButton is
    // left out because it shares NextButton's animator.
    void MarkAll() {
        for (E e : {E::HUD, E::Scoreboard, E::NextButton, E::ParMessage, E::Endscreen_Scoreboard, E::Endscreen_Message})
            AnimatorOf(e)->Snap(kMark);
    }
    std::string ButtonLabel() { return gui.nextButton->gameObject().GetComponentInChildren<engine::Label>()->text(); }

    /// Requests `to` and runs the frame that applies any scene load.
    void Go(S to) {
        gui.TransitionTo(to);
        world.Step();
    }

    // Declared first, so the world exists before the constructor body creates objects and is
    // destroyed after the manager that points at them.
    engine::testing::TestWorld world;
    GUIManager gui;
    int pauseBuilds = 0;
    int pauseUnloads = 0;
    engine::Handler<engine::Scene&> onUnloading;
};

// From each state, the targets it may change to; every other pair is refused.
const std::map<S, std::set<S>> kAllowed = {
    {S::AimView, {S::RollingView, S::ScoreboardOverAimView, S::PauseOverAimView, S::OverviewOverAimView, S::ParMessage}},
    {S::RollingView,
     {S::AimView, S::ScoreboardOverRollingView, S::ParMessage, S::PauseOverRollingView, S::OverviewOverRollingView,
      S::IntermediateScreen}},
    {S::ScoreboardOverAimView, {S::AimView}},
    {S::ScoreboardOverRollingView, {S::ScoreboardOverAimView, S::RollingView, S::ParMessage}},
    {S::ParMessage, {S::IntermediateScreen, S::Endscreen_Scoreboard}},
    {S::IntermediateScreen, {S::AimView, S::RollingView}},
    {S::Endscreen_Scoreboard, {S::Endscreen_Message}},
    {S::Endscreen_Message, {}},
    {S::PauseOverAimView, {S::AimView, S::ParMessage}},
    {S::PauseOverRollingView, {S::AimView, S::RollingView, S::ParMessage}},
    {S::OverviewOverAimView, {S::AimView}},
    {S::OverviewOverRollingView, {S::RollingView}},
    {S::Default, {S::AimView, S::RollingView, S::Default}},
};

// The elements each state shows (Default: none is applied).
const std::map<S, std::set<E>> kShown = {
    {S::AimView, {E::HUD, E::HitButton}},
    {S::RollingView, {E::HUD}},
    {S::ScoreboardOverAimView, {E::Scoreboard}},
    {S::ScoreboardOverRollingView, {E::Scoreboard}},
    {S::ParMessage, {E::ParMessage}},
    {S::IntermediateScreen, {E::Scoreboard, E::NextButton}},
    {S::Endscreen_Scoreboard, {E::Endscreen_Scoreboard, E::MenuButton}},
    {S::Endscreen_Message, {E::Endscreen_Message}},
    {S::PauseOverAimView, {E::PauseScene}},
    {S::PauseOverRollingView, {E::PauseScene}},
    {S::OverviewOverAimView, {E::Overview}},
    {S::OverviewOverRollingView, {E::Overview}},
};

// A way from Default into each state, through allowed transitions.
const std::map<S, std::vector<S>> kPathTo = {
    {S::Default, {}},
    {S::AimView, {S::AimView}},
    {S::RollingView, {S::RollingView}},
    {S::ScoreboardOverAimView, {S::AimView, S::ScoreboardOverAimView}},
    {S::ScoreboardOverRollingView, {S::RollingView, S::ScoreboardOverRollingView}},
    {S::ParMessage, {S::AimView, S::ParMessage}},
    {S::IntermediateScreen, {S::RollingView, S::IntermediateScreen}},
    {S::Endscreen_Scoreboard, {S::AimView, S::ParMessage, S::Endscreen_Scoreboard}},
    {S::Endscreen_Message, {S::AimView, S::ParMessage, S::Endscreen_Scoreboard, S::Endscreen_Message}},
    {S::PauseOverAimView, {S::AimView, S::PauseOverAimView}},
    {S::PauseOverRollingView, {S::RollingView, S::PauseOverRollingView}},
    {S::OverviewOverAimView, {S::AimView, S::OverviewOverAimView}},
    {S::OverviewOverRollingView, {S::RollingView, S::OverviewOverRollingView}},
};

// Used for the IsVisible checks, so it also holds the elements without an animator. An element
// added to the interface needs an entry here to be checked.
constexpr E kElements[] = {E::HUD,        E::Scoreboard,           E::NextButton,        E::MenuButton,
                           E::ParMessage, E::PauseScene,           E::Endscreen_Scoreboard, E::Endscreen_Message,
                           E::Overview,   E::HitButton};

// Default has no entry in kShown, where at() would throw, so it keeps the previous set. By
// kAllowed only Default itself may lead to Default, so that set is still empty.
std::set<E> Shown(S state, const std::set<E>& before) {
    return state == S::Default ? before : kShown.at(state);
}

}  // namespace

TEST(GUIManager, InitStartsInDefaultAndTouchesNothingNotEvenForDefault) {
    CourseUi ui;
    ui.gui.Init();
    ui.world.Step();
    EXPECT_EQ(ui.gui.UiState(), S::Default);
    ui.gui.TransitionTo(S::Default);
    ui.world.Step();
    EXPECT_EQ(ui.gui.UiState(), S::Default);
    for (E e : kElements) EXPECT_FALSE(ui.gui.IsVisible(e)) << static_cast<int>(e);
    for (E e : {E::HUD, E::Scoreboard, E::NextButton, E::ParMessage, E::Endscreen_Scoreboard, E::Endscreen_Message})
        EXPECT_EQ(ui.AnimatorOf(e)->lastTrigger(), "") << static_cast<int>(e);
    // Visible and enabled are separate things: IsVisible(HUD) is false at this point, yet the HUD
    // canvas is still enabled as it was created.
    EXPECT_TRUE(ui.gui.HUD->enabled());
    EXPECT_FALSE(ui.gui.overview->enabled());
    EXPECT_EQ(ui.pauseBuilds, 0);
}

TEST(GUIManager, EveryPairOfStatesIsTakenOrRefusedAndOnlyChangedElementsAreTouched) {
    for (const auto& [from, path] : kPathTo) {
        // Relies on Default being the last enumerator: a state declared after it would not be
        // requested here. A state without an entry in kPathTo is tried only as a target, never as
        // a starting point.
        for (int t = 0; t <= static_cast<int>(S::Default); ++t) {
            const S to = static_cast<S>(t);
            SCOPED_TRACE(std::string(UIStateName(from)) + " -> " + std::string(UIStateName(to)));
            // Each pair gets a new world and manager, so nothing shown or loaded for one pair can
            // affect the next.
            CourseUi ui;
            ui.gui.Init();
            std::set<E> before;
            for (S step : path) {
                ui.Go(step);
                // The expected set is built from the tables, not read back from the manager, so a
                // wrong IsVisible cannot confirm itself.
                before = Shown(step, before);
            }
            // Stops if the path itself was refused; the comparisons below would otherwise describe
            // another starting state.
            ASSERT_EQ(ui.gui.UiState(), from);
            // The path may already have loaded the pause scene. From PauseOverAimView to AimView,
            // one build happened on the way, so only the difference, 0 builds and 1 unload,
            // belongs to the request.
            const int buildsBefore = ui.pauseBuilds;
            const int unloadsBefore = ui.pauseUnloads;
            // Must come after the path, whose steps fire animators too, and before the request
            // under test.
            ui.MarkAll();

            ui.Go(to);

            const bool allowed = kAllowed.at(from).count(to) > 0;
            EXPECT_EQ(ui.gui.UiState(), allowed ? to : from);
            // A refused request must leave the visible set as it was, so the same comparisons
            // serve both outcomes.
            const std::set<E> after = allowed ? Shown(to, before) : before;
            const auto was = [&](E e) { return before.count(e) > 0; };
            const auto is = [&](E e) { return after.count(e) > 0; };
            for (E e : kElements) EXPECT_EQ(ui.gui.IsVisible(e), is(e)) << "element " << static_cast<int>(e);

            // An animator fires only for an element whose visibility changed.
            const auto expected = [&](E e) -> std::string {
                // From AimView to ScoreboardOverAimView the set changes from HUD and HitButton to
                // Scoreboard: the HUD must report "out", the scoreboard "in", and the par message
                // still "mark".
                return was(e) == is(e) ? kMark : is(e) ? "in" : "out";
            };
            for (E e : {E::HUD, E::Scoreboard, E::ParMessage, E::Endscreen_Scoreboard, E::Endscreen_Message})
                EXPECT_EQ(ui.AnimatorOf(e)->lastTrigger(), expected(e)) << "element " << static_cast<int>(e);
            // "Next Track" and "Continue" are the same button; the later of the two acts last.
            const std::string button = expected(E::MenuButton) != kMark ? expected(E::MenuButton) : expected(E::NextButton);
            // From ParMessage to Endscreen_Scoreboard only MenuButton changes, giving "in"; from
            // IntermediateScreen to AimView only NextButton does, giving "out". No pair in
            // kAllowed changes both at once.
            EXPECT_EQ(ui.AnimatorOf(E::NextButton)->lastTrigger(), button);
            // The overview swaps the two canvases; the pause scene follows its element.
            EXPECT_EQ(ui.gui.overview->enabled(), is(E::Overview));
            // The HUD canvas is disabled only under the overview. In the scoreboard states the HUD
            // is not visible, but its canvas stays enabled and only the fade hides it.
            EXPECT_EQ(ui.gui.HUD->enabled(), !is(E::Overview));
            EXPECT_EQ(engine::SceneManager::IsLoaded("Pause"), is(E::PauseScene));
            // The comparison is exact, so a second load fails as surely as a missing one, and a
            // pair that leaves the element alone must add nothing.
            EXPECT_EQ(ui.pauseBuilds - buildsBefore, !was(E::PauseScene) && is(E::PauseScene) ? 1 : 0);
            EXPECT_EQ(ui.pauseUnloads - unloadsBefore, was(E::PauseScene) && !is(E::PauseScene) ? 1 : 0);
        }
    }
}

TEST(GUIManager, PauseSceneIsLoadedOnceAndUnloadedOnce) {
    CourseUi ui;
    ui.gui.Init();
    ui.Go(S::AimView);
    ui.Go(S::PauseOverAimView);
    // The idle frames give a late or repeated load time to show up in the counter.
    ui.world.Step(3);
    ui.Go(S::PauseOverAimView);  // refused: no second load
    EXPECT_EQ(ui.pauseBuilds, 1);
    ui.Go(S::AimView);
    ui.world.Step(3);
    EXPECT_EQ(ui.pauseUnloads, 1);
    EXPECT_FALSE(engine::SceneManager::IsLoaded("Pause"));
    EXPECT_EQ(ui.world.log().Count(engine::LogLevel::Warning), 0);
}

TEST(GUIManager, PauseSceneAlreadyThereIsNotLoadedAgainAndOneGoneIsNotUnloaded) {
    CourseUi ui;
    ui.gui.Init();
    ui.Go(S::RollingView);
    // Loads the scene without going through the manager, whose pause element is still hidden. The
    // next request must therefore look at the scene itself, not only at its own record.
    engine::SceneManager::LoadScene("Pause", engine::LoadSceneMode::Additive);
    ui.world.Step();
    ASSERT_EQ(ui.pauseBuilds, 1);
    ui.Go(S::PauseOverRollingView);
    EXPECT_EQ(ui.pauseBuilds, 1);

    // The reverse case: the scene goes while the manager still counts its pause element as shown.
    engine::SceneManager::UnloadSceneAsync("Pause");
    ui.world.Step();
    ASSERT_EQ(ui.pauseUnloads, 1);
    // Drops earlier messages, so the count below covers just the request that hides the element.
    ui.world.log().Clear();
    ui.Go(S::RollingView);
    EXPECT_EQ(ui.pauseUnloads, 1);
    EXPECT_EQ(ui.world.log().Count(engine::LogLevel::Warning), 0) << "no unload of a scene that is not there";
    EXPECT_EQ(ui.gui.UiState(), S::RollingView);
}

TEST(GUIManager, TheButtonUnderTheScoreboardStaysEnabledWhenHiddenAndReadsContinueAtTheEnd) {
    CourseUi ui;
    ui.gui.Init();
    ui.Go(S::RollingView);
    ui.Go(S::IntermediateScreen);
    EXPECT_EQ(ui.ButtonLabel(), "Next Track");
    ui.Go(S::RollingView);
    EXPECT_TRUE(ui.gui.nextButton->enabled()) << "hiding does not disable it";
    EXPECT_EQ(ui.AnimatorOf(E::NextButton)->lastTrigger(), "out");

    // Showing the button again must enable it as well as fade it in, or it would appear at the end
    // of the course without taking clicks.
    ui.gui.nextButton->SetEnabled(false);  // as a click handler may leave it
    ui.Go(S::ParMessage);
    ui.Go(S::Endscreen_Scoreboard);
    EXPECT_TRUE(ui.gui.nextButton->enabled());
    EXPECT_EQ(ui.ButtonLabel(), "Continue");
    EXPECT_EQ(ui.AnimatorOf(E::NextButton)->lastTrigger(), "in");
}

TEST(GUIManager, StateNamesAreWrittenAsDeclared) {
    // The underscore is part of the expected name. The pairwise test prints these names in its
    // trace, so they identify a failing pair.
    EXPECT_EQ(UIStateName(S::Endscreen_Scoreboard), "Endscreen_Scoreboard");
    EXPECT_EQ(UIStateName(S::OverviewOverRollingView), "OverviewOverRollingView");
    EXPECT_EQ(UIStateName(S::Default), "Default");
}
