#pragma once
// The in-course interface of a course scene: the ten elements of the interface state
// machine, the scoreboard, the heads-up display, the stroke result message, the replay
// notice and the overview-flight controls, built from code into a root canvas.
//
// Contract of BuildCourseInterface(root):
//  - `root` is a root canvas object (engine::ui::CreateCanvas, reference 1920 x 1080 is
//    what the layout is made for); null builds one named "CourseCanvas" in the scene being
//    built. Call it inside the course scene's builder (an awake batch), before the
//    GameManager's Awake runs.
//  - Every element is a child of `root` and starts as the course start expects it:
//      HUD                   enabled, "out" pose (hidden until AimView/RollingView fires "in")
//      Scoreboard            canvas disabled (GameManager::Start enables it), "out" pose
//      ParMessage            canvas disabled (enabled at start); the message object in "out"
//      Endscreen             canvas disabled (enabled at start); both end screens in "out"
//      Overview              canvas disabled (the state machine enables it)
//      NextButton            "out" pose, drawn above the scoreboards
//      ReplayMessage         inactive (the controller activates it during a replay)
//      ShotButton            the shot button's object with its strength slider; the ball's
//                            module adds the HitButton component to it (see below)
//  - Nothing here calls the course controller; WireCourseInterface does the wiring.
//
// Contract of WireCourseInterface(ui, game):
//  - Copies the references into the controller's scene values (scoreboardCanvas,
//    parMessageCanvas, endscreenCanvas, the three HUD labels, scoreboard, nextTrackButton,
//    replayMessage, parMessage, overviewSlider and guiManager with pauseScene "Pause";
//    guiManager.hitButton is set from `hitButton`, which may be null until the shot button
//    exists: set game.guiManager.hitButton yourself then).
//  - Binds the controls: "Next Track"/"Continue" -> NextTrack(), the HUD's pause button ->
//    Pause(true), the HUD's overview button -> Overview(true), the overview's close button
//    -> Overview(false), the overview slider's press/release -> Start/StopOverviewUserInput
//    and its value changes made by the finger (not those the flight writes) ->
//    SetOverviewProgress. Listeners hold Refs: a destroyed controller is never called.
//
// The stroke result label is the child "Text" of parMessage (its "Background" pill is drawn
// behind it): reach it with parMessage->GetComponentInChildren<engine::Label>(). Its size
// markup (<size="24">) is in the message's own units, scaled three times on screen.

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Canvas;
class Label;
class Object;
class Slider;
}  // namespace engine
class GameManager;
class HitButton;

class Celebration;
class TrackIntro;

namespace scenes {

// The scoreboard's dark cell and the result colours drawn on it: the game's green and red,
// lightened until each stands out from the cell at 3:1 or more for normal, protan, deutan and
// tritan vision (tests/game/comfort/palette_test.cpp). Where green and red still look alike
// to a colour-blind player, the par marks' shapes tell them apart.
inline constexpr engine::Color kScoreboardCell = engine::Color::Hex(0x3A3D58);
inline constexpr engine::Color kScoreGood = engine::Color::Hex(0x5CC84A);
inline constexpr engine::Color kScoreBad = engine::Color::Hex(0xFF7B66);

struct CourseInterface {
    engine::Ref<engine::Object> root;

    // [SECTION] heads-up display
    engine::Ref<engine::Canvas> hud;  // animator "in"/"out"
    engine::Ref<engine::Label> currentTrackText, currentHitsText, currentParText;
    engine::Ref<engine::Button> pauseButton, overviewButton;

    // [SECTION] scoreboard (the canvas carries the animator too)
    engine::Ref<engine::Canvas> scoreboardCanvas;
    engine::Ref<engine::Object> scoreboardGrid;      // CellGrid, 6 columns
    engine::Ref<engine::Object> scoreboardCellPrefab;  // inactive template: Strokes, Par, Number
    engine::Ref<engine::Label> scoreboardTotal;
    engine::Ref<engine::Button> nextButton;          // child 0 "Label": its caption
    engine::Ref<engine::Label> nextButtonLabel;

    // [SECTION] stroke result
    engine::Ref<engine::Canvas> parMessageCanvas;
    engine::Ref<engine::Object> parMessage;          // animator; label in child "Text"
    engine::Ref<engine::Label> parMessageText;

    // [SECTION] end of the course
    engine::Ref<engine::Canvas> endscreenCanvas;     // holds the two below
    engine::Ref<engine::Canvas> endscreenScoreboard;  // mirrors the scoreboard
    engine::Ref<engine::Canvas> endscreenMessage;     // child 2 holds the message label

    // [SECTION] overview flight and the rest
    engine::Ref<engine::Canvas> overview;
    engine::Ref<engine::Slider> overviewSlider;      // 0..1
    engine::Ref<engine::Button> overviewCloseButton;
    engine::Ref<engine::Object> replayMessage;
    engine::Ref<engine::Object> shotButton;          // add HitButton here
    engine::Ref<engine::Slider> strengthSlider;      // HitButton::slider, 0..1, bottom to top
    engine::Ref<TrackIntro> trackIntro;              // the fade and title card of a track's start
    engine::Ref<Celebration> celebration;            // confetti and a cheer over the result message
};

CourseInterface BuildCourseInterface(engine::Object* root = nullptr);

void WireCourseInterface(const CourseInterface& ui, GameManager& game, HitButton* hitButton = nullptr);

}  // namespace scenes
