/*
 * Builds the course's whole on-screen interface in code and then hands it to the game.
 * BuildCourseInterface creates the parts under one root and gathers what others need in a
 * CourseInterface; WireCourseInterface copies those references into the GameManager and its
 * GUIManager and connects the buttons and the overview slider. The sections are created from back
 * to front: the track fade comes first, to lie under the controls, and the next button last, to
 * lie over the scoreboards, so moving a section changes what covers what. Parts that aren't needed
 * at the start are hidden by a disabled canvas, an inactive object, zero alpha or an animator put
 * in its "out" state.
 */
#include "game/scenes/course_interface.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "game/ball/hit_button.h"
#include "game/course/game_manager.h"
#include "game/scenes/course_world.h"
#include "game/scenes/pause_scene.h"
#include "game/ui/blinking_element.h"
#include "game/ui/cell_grid.h"
#include "game/ui/par_mark.h"
#include "game/ui/par_result_mark.h"
#include "game/ui/scoreboard_mirror.h"
#include "game/ui/celebration.h"
#include "game/ui/track_intro.h"

namespace scenes {
namespace {

using namespace engine;

constexpr const char* kIconPause = "\uE034";
constexpr const char* kIconMap = "\uE55B";
constexpr const char* kIconClose = "\uE5CD";
constexpr const char* kIconTarget = "\uE1B3";
constexpr const char* kIconFastForward = "\uE01F";
constexpr const char* kIconStar = "\uE838";
constexpr const char* kIconFlag = "\uE153";

constexpr Vec2 kReference{1920, 1080};
constexpr Color kInk = Color::Hex(0x2B2D42);
constexpr Color kBoard = Color::Hex(0x2B2D42, 0.94f);
constexpr Color kBoardCell = kScoreboardCell;
constexpr Color kBoardMuted = Color::Hex(0xB8BBD0);
constexpr Color kMuted = Color::Hex(0x8D90A6);
constexpr Color kBest = Color::Hex(0xF2C94C);
const UiShadow kShadow{Color(0.08f, 0.10f, 0.22f, 0.30f), {0, -12}, 48};
// A font size of 24 inside the message therefore shows as 84, and the pill of 250 by 48 as 875 by
// 168. Sizes, offsets and shadows under the message are all given before this scaling.
constexpr float kMessageScale = 3.5f;  // the result message's size markup is in these units

// A canvas stretched over its parent, so that a whole section can be switched by enabling or
// disabling one component while its objects stay in place.
Canvas* Nested(const char* name, Object* parent, bool enabled) {
    auto* canvas = ui::CreateStretched(name, parent)->AddComponent<Canvas>();
    canvas->SetEnabled(enabled);
    return canvas;
}

/// An element that starts hidden and shows and hides with the "in" and "out" triggers.
Animator* Animated(Object* o, AnimClip in, AnimClip out) {
    auto* a = o->AddComponent<Animator>();
    a->SetInOut(std::move(in), std::move(out));
    // Puts the element in its hidden state at once. An enabled canvas with this animator, such as
    // the HUD, still shows nothing until its "in" trigger comes.
    a->Snap("out");
    return a;
}

Label* Text(const char* name, Object* parent, const std::string& text, Vec2 position, Vec2 size, float fontSize,
            const Color& color, Vec2 anchor = {0.5f, 0.5f}, TextAlignment alignment = TextAlignment::Center) {
    Label* l = ui::CreateLabel(name, parent, text, position, size, anchor);
    l->fontSize = fontSize;
    l->alignment = alignment;
    // Labels lie over buttons and panels; they take no touches, so a press on the text reaches
    // what is beneath it.
    l->raycastTarget = false;
    l->SetColor(color);
    return l;
}

Button* RoundButton(const char* name, Object* parent, const char* glyph, Vec2 position, float size, Vec2 anchor) {
    Button* b = ui::CreateButton(name, parent, glyph, position, {size, size}, ui::kPanelColor, anchor);
    b->gameObject().GetComponent<Image>()->shadow = UiShadow{Color(0.08f, 0.10f, 0.22f, 0.25f), {0, -6}, 24};
    auto* label = b->gameObject().GetComponentInChildren<Label>();
    // The glyph is half as large as the button: 62 for the 124 buttons of the heads-up display.
    label->fontSize = size * 0.5f;
    label->SetColor(kInk);
    return b;
}

/// One cell of a scoreboard: child 0 the strokes, child 1 the par, child 2 the number,
/// child 3 ("Best") the track's best, and "Mark", the par mark.
Object* Cell(const char* name, Object* parent) {
    // The children are known by their index, so their order of creation is part of the contract: a
    // new child goes after the par mark. The size repeats the grid's cellSize, and both must
    // change together.
    Image* bg = ui::CreatePanel(name, parent, {0, 0}, {196, 128}, kBoardCell, 18);
    Object* cell = &bg->gameObject();
    Label* strokes = Text("Strokes", cell, "-", {0, 8}, {180, 70}, 56, {1, 1, 1, 1});
    strokes->bold = true;
    Text("Par", cell, "Par: 3", {0, 10}, {180, 34}, 24, kBoardMuted, {0.5f, 0});
    Text("Number", cell, "", {14, -8}, {60, 30}, 22, kBoardMuted, {0, 1}, TextAlignment::Left);
    // The player's best on the track (filled in by the bests keeper), opposite the number.
    Text("Best", cell, "", {-14, -8}, {110, 30}, 22, kBest, {1, 1}, TextAlignment::Right);
    CreateParMark(cell, {0, 15}, 86);  // child 4: the result's shape round the strokes
    return cell;
}

struct Board {
    Object* card;
    Object* grid;
    Label* total;
};

Board ScoreBoard(Object* parent, const std::string& title) {
    Image* card = ui::CreatePanel("Board", parent, {0, 50}, {1400, 720}, kBoard, 24);
    card->shadow = kShadow;
    Object* c = &card->gameObject();
    Label* t = Text("Title", c, title, {0, -36}, {1200, 90}, 56, {1, 1, 1, 1}, {0.5f, 1});
    t->bold = true;
    Object* grid = ui::CreateElement("Grid", c, {0, -140}, {1300, 420}, {0.5f, 1});
    auto* layout = grid->AddComponent<CellGrid>();
    // Six cells take 6 * 196 + 5 * 14 = 1246 of the grid's 1300 units. Eighteen cells make three
    // rows, 3 * 128 + 2 * 14 = 412 high, which just fits into 420; a fourth row would run down
    // into the total.
    layout->columns = 6;
    layout->cellSize = {196, 128};
    layout->spacing = {14, 14};
    layout->numberCells = true;
    // The caption's pivot is its right edge and the total's its left, so they stand 20 units
    // either side of the card's middle and a longer total grows away from the caption.
    Text("TotalCaption", c, "Total", {-20, 44}, {300, 80}, 40, kBoardMuted, {0.5f, 0}, TextAlignment::Right)
        ->gameObject().GetComponent<RectTransform>()->pivot = {1, 0};
    Label* total = Text("Total", c, "0", {20, 44}, {300, 80}, 60, {1, 1, 1, 1}, {0.5f, 0}, TextAlignment::Left);
    total->gameObject().GetComponent<RectTransform>()->pivot = {0, 0};
    total->bold = true;
    return {c, grid, total};
}

// Confetti for a result under par, thrown from behind the result message; the pieces take no
// touches. 60 pieces: enough for the biggest burst (a hole in one).
Celebration* Confetti(Object* parent) {
    Object* confetti = ui::CreateStretched("Confetti", parent);
    auto* party = confetti->AddComponent<Celebration>();
    const Color colours[] = {ui::kAccentColor, Color::Hex(0xF2C94C), Color::Hex(0x6DBE45), Color::Hex(0x4FC3C9),
                             Color::Hex(0xE86A5A), Color(1, 1, 1, 1)};
    for (int i = 0; i < 60; ++i) {
        // Every third piece is a disc (18 across, corner radius 9) and the others are upright
        // strips, which gives 20 discs and 40 strips. Six colours over 60 pieces make ten of each;
        // as 6 is a multiple of 3, discs get just the colours at 0 and 3.
        const Vec2 size = i % 3 == 0 ? Vec2(18, 18) : Vec2(14, 26);
        Image* piece = ui::CreatePanel("Piece", confetti, {0, 0}, size, colours[i % 6], i % 3 == 0 ? 9.0f : 3.0f);
        piece->raycastTarget = false;
        party->pieces.push_back(piece->rectTransform());
    }
    // Must equal the position given to "Message" in BuildCourseInterface, or the burst starts
    // beside the text.
    party->origin = {0, 140};  // the result message's place
    party->audioSource = confetti->AddComponent<AudioSource>();
    party->cheerSound = game::LoadSound("cheer.ogg");
    return party;
}

}  // namespace

CourseInterface BuildCourseInterface(Object* root) {
    // Without a root the interface makes its own canvas at the reference size; the caller finds it
    // in the result's root.
    if (!root) root = ui::CreateCanvas("CourseCanvas", kReference, 0);
    CourseInterface ui;
    ui.root = root;

    // [SECTION] change of track: a quick fade under every control
    Object* fadeObject = ui::CreateStretched("TrackFade", root);
    Image* fadeFill = fadeObject->AddComponent<Image>();
    fadeFill->SetColor(Color::Hex(0xE6F4FF));
    fadeFill->raycastTarget = false;
    auto* fade = fadeObject->AddComponent<CanvasGroup>();
    // The fill itself is opaque, and the group's alpha alone decides how much of it shows. It
    // covers the whole screen, so neither the image nor the group may take touches, or it could
    // get in the way of play.
    fade->alpha = 0;  // until a track starts
    fade->blocksRaycasts = false;

    // [SECTION] heads-up display
    Canvas* hud = Nested("HUD", root, true);
    Animated(&hud->gameObject(), AnimClip::FadeIn(), AnimClip::FadeOut());
    ui.hud = hud;
    Image* info = ui::CreatePanel("Info", &hud->gameObject(), {40, -40}, {600, 150}, ui::kPanelColor, 24, {0, 1});
    info->shadow = kShadow;
    const char* captions[] = {"HOLE", "STROKES", "PAR"};
    Label* values[3] = {};
    // Three columns of 200 fill the panel's 600. The captions' order fixes which label lands in
    // which index, and the three assignments after the loop rely on it.
    for (int i = 0; i < 3; ++i) {
        Object* column = ui::CreateElement(captions[i], &info->gameObject(), {static_cast<float>(i) * 200.0f, 0},
                                           {200, 150}, {0, 1});
        Label* caption = Text("Caption", column, captions[i], {0, -22}, {200, 36}, 26, kMuted, {0.5f, 1});
        caption->bold = true;
        values[i] = Text("Value", column, "-", {0, -60}, {200, 76}, 62, kInk, {0.5f, 1});
        values[i]->bold = true;
    }
    ui.currentTrackText = values[0];
    ui.currentHitsText = values[1];
    ui.currentParText = values[2];
    ui.pauseButton = RoundButton("PauseButton", &hud->gameObject(), kIconPause, {-40, -40}, 124, {1, 1});
    // The x of -184 is the pause button's margin of 40, its width of 124 and a gap of 20; resizing
    // that button means moving this one.
    ui.overviewButton = RoundButton("OverviewButton", &hud->gameObject(), kIconMap, {-184, -40}, 124, {1, 1});

    Button* shot = ui::CreateButton("ShotButton", &hud->gameObject(), kIconTarget, {-70, 70}, {230, 230},
                                    ui::kAccentColor, {1, 0});
    shot->gameObject().GetComponent<Image>()->shadow = UiShadow{Color::Hex(0xFF8A3D, 0.40f), {0, -8}, 32};
    shot->gameObject().GetComponentInChildren<Label>()->fontSize = 110;
    ui.shotButton = &shot->gameObject();
    // Stands above the shot button, whose top is at 70 + 230 = 300, leaving a gap of 26.
    Slider* strength = ui::CreateSlider("Strength", &hud->gameObject(), {-70, 326}, {380, 56}, {1, 0});
    // Turning off interaction is not relied on alone: the gauge's images also stop taking touches,
    // so a finger on it is not caught there.
    for (Image* img : strength->gameObject().GetComponentsInChildren<Image>(true)) img->raycastTarget = false;
    strength->SetInteractable(false);
    // Not interactable, yet drawn in its normal colours: it is a gauge, not a control.
    ColorBlock gauge = strength->colors();
    gauge.disabledColor = gauge.normalColor;
    strength->SetColors(gauge);
    ui.strengthSlider = strength;

    // [SECTION] title card of a track's start, under the counters (and under the
    // scoreboard and messages, which draw over it)
    Image* cardPill = ui::CreatePanel("TitleCard", root, {0, -230}, {900, 96}, ui::kPanelColor, 48, {0.5f, 1});
    cardPill->shadow = kShadow;
    cardPill->raycastTarget = false;
    Label* cardText = Text("Text", &cardPill->gameObject(), "", {0, 0}, {860, 96}, 46, kInk);
    cardText->bold = true;
    // The intro sits on the root because it drives two separate parts, the full-screen fade and
    // the title card. Both begin at alpha 0.
    auto* intro = root->AddComponent<TrackIntro>();
    intro->fade = fade;
    intro->card = cardPill->gameObject().AddComponent<CanvasGroup>();
    intro->card->alpha = 0;
    intro->card->blocksRaycasts = false;
    intro->title = cardText;
    ui.trackIntro = intro;

    // [SECTION] scoreboard
    Canvas* scoreboard = Nested("Scoreboard", root, false);
    Animated(&scoreboard->gameObject(), AnimClip::PopIn(0.94f), AnimClip::PopOut(0.94f));
    ui.scoreboardCanvas = scoreboard;
    const Board board = ScoreBoard(&scoreboard->gameObject(), std::string(kIconFlag) + "  Scoreboard");
    ui.scoreboardGrid = board.grid;
    ui.scoreboardTotal = board.total;
    // The pattern for the scoreboard's cells hangs on the card and not in the grid, where it would
    // be one more child beside the real cells. Being inactive, it doesn't show on the card either.
    Object* templateCell = Cell("Cell", board.card);
    templateCell->SetActive(false);
    ui.scoreboardCellPrefab = templateCell;

    // [SECTION] stroke result message
    Canvas* parCanvas = Nested("ParMessage", root, false);
    ui.parMessageCanvas = parCanvas;
    Object* message = ui::CreateElement("Message", &parCanvas->gameObject(), {0, 140}, {250, 48});
    message->transform().SetLocalScale({kMessageScale, kMessageScale, 1});
    Image* pill = ui::CreatePanel("Background", message, {0, 0}, {250, 48}, ui::kPanelColor, 24);
    pill->shadow = UiShadow{Color(0.08f, 0.10f, 0.22f, 0.30f), {0, -3}, 12};
    Label* result = Text("Text", message, "", {0, 0}, {250, 48}, 24, ui::kAccentColor);
    result->bold = true;
    // The result's shape beside the pill, so the result reads without its colour.
    message->AddComponent<ParResultMark>()->mark = CreateParMark(message, {-150, 0}, 46);
    Animated(message, AnimClip::PopIn(0.7f), AnimClip::PopOut(1.1f));
    ui.parMessage = message;
    ui.parMessageText = result;
    ui.celebration = Confetti(&parCanvas->gameObject());

    // [SECTION] end of the course
    Canvas* endscreen = Nested("Endscreen", root, false);
    ui.endscreenCanvas = endscreen;
    // This canvas and the message below are enabled themselves but stay unseen while the
    // surrounding "Endscreen" canvas is disabled. Once it is enabled, each still waits for its own
    // "in" trigger, so the two can come one after the other.
    Canvas* endBoard = Nested("EndscreenScoreboard", &endscreen->gameObject(), true);
    Animated(&endBoard->gameObject(), AnimClip::PopIn(0.94f), AnimClip::PopOut(0.94f));
    const Board final = ScoreBoard(&endBoard->gameObject(), std::string(kIconStar) + "  Course Complete");
    // Unlike the running scoreboard, which gets a template cell, the final board has its 18 cells
    // from the start, named "Cell 1" to "Cell 18". The mirror is given this board's grid and
    // total.
    for (int i = 0; i < 18; ++i) Cell(("Cell " + std::to_string(i + 1)).c_str(), final.grid);
    auto* mirror = endBoard->gameObject().AddComponent<ScoreboardMirror>();
    mirror->grid = final.grid;
    mirror->totalValue = final.total;
    ui.endscreenScoreboard = endBoard;

    Canvas* endMessage = Nested("EndscreenMessage", &endscreen->gameObject(), true);
    Animated(&endMessage->gameObject(), AnimClip::PopIn(0.9f), AnimClip::PopOut(0.9f));
    // Panel, title and message are siblings created in this order, which makes the message child
    // 2; anything inserted before it would shift that index.
    Image* card = ui::CreatePanel("Panel", &endMessage->gameObject(), {0, 0}, {1200, 420}, ui::kPanelColor, 24);
    card->shadow = kShadow;
    Label* title = Text("Title", &endMessage->gameObject(), std::string(kIconStar) + "  Well played!", {0, 80},
                        {1100, 100}, 68, ui::kAccentColor);
    title->bold = true;
    Text("Message", &endMessage->gameObject(), "", {0, -50}, {1100, 120}, 50, kInk);  // child 2
    ui.endscreenMessage = endMessage;

    // [SECTION] overview-flight controls
    Canvas* overview = Nested("Overview", root, false);
    ui.overview = overview;
    Image* bar = ui::CreatePanel("Bar", &overview->gameObject(), {0, 50}, {1240, 170}, ui::kPanelColor, 24, {0.5f, 0});
    bar->shadow = kShadow;
    Label* flight = Text("Caption", &bar->gameObject(), std::string(kIconMap) + "  Overview", {48, 0}, {300, 170}, 40,
                         kInk, {0, 0.5f}, TextAlignment::Left);
    flight->bold = true;
    // Inside the bar's 1240 units the caption ends at 348, the slider runs from 380 to 1020 and
    // the close button from 1080 to 1200. Widening one of them uses up these gaps.
    Slider* progress = ui::CreateSlider("Progress", &bar->gameObject(), {380, 0}, {640, 96}, {0, 0.5f});
    // The range is a share of the flight, 0 at its start and 1 at its end.
    progress->SetMinValue(0);
    progress->SetMaxValue(1);
    ui.overviewSlider = progress;
    ui.overviewCloseButton =
        ui::CreateButton("Close", &bar->gameObject(), kIconClose, {-40, 0}, {120, 120}, ui::kAccentColor, {1, 0.5f});
    ui.overviewCloseButton->gameObject().GetComponentInChildren<Label>()->fontSize = 60;

    // [SECTION] replay notice
    Image* replay = ui::CreatePanel("ReplayMessage", root, {0, -40}, {380, 96}, kBoard, 48, {0.5f, 1});
    // A recording light that keeps blinking while the replay runs at double speed.
    Image* dot = ui::CreatePanel("Dot", &replay->gameObject(), {40, 0}, {24, 24}, Color::Hex(0xE86A5A), 12, {0, 0.5f});
    dot->gameObject().AddComponent<BlinkingElement>()->blinkingInterval = 0.5f;
    Text("Text", &replay->gameObject(), std::string(kIconFastForward) + "  Replay", {30, 0}, {300, 96}, 40,
         {1, 1, 1, 1});
    replay->gameObject().SetActive(false);
    ui.replayMessage = &replay->gameObject();

    // [SECTION] the button under the scoreboards: drawn over both
    Button* next = ui::CreateButton("NextButton", root, "Next Track", {0, 24}, {560, 128}, ui::kAccentColor, {0.5f, 0});
    next->gameObject().GetComponent<Image>()->shadow = UiShadow{Color::Hex(0xFF8A3D, 0.35f), {0, -6}, 24};
    Animated(&next->gameObject(), AnimClip::SlideIn({0, -60}), AnimClip::SlideOut({0, -60}));
    ui.nextButton = next;
    // Relies on the label being the button's first child, so nothing may be put before it. Wiring
    // passes this label to the scoreboard as its action text.
    ui.nextButtonLabel = next->gameObject().GetChild(0)->GetComponent<Label>();
    return ui;
}

// Call it once for an interface and its game: the assignments could be repeated, but each call
// adds the listeners again, and one press would then act twice.
void WireCourseInterface(const CourseInterface& ui, GameManager& game, HitButton* hitButton) {
    game.scoreboardCanvas = ui.scoreboardCanvas;
    game.parMessageCanvas = ui.parMessageCanvas;
    game.endscreenCanvas = ui.endscreenCanvas;
    game.currentTrackText = ui.currentTrackText;
    game.currentHitsText = ui.currentHitsText;
    game.currentParText = ui.currentParText;
    game.nextTrackButton = ui.nextButton;
    game.replayMessage = ui.replayMessage;
    game.parMessage = ui.parMessage;
    game.overviewSlider = ui.overviewSlider;
    game.trackIntro = ui.trackIntro;
    game.celebration = ui.celebration;

    game.scoreboard.scoreboardGrid = ui.scoreboardGrid;
    game.scoreboard.scoreboardCellPrefab = ui.scoreboardCellPrefab;
    game.scoreboard.scoreboardActionText = ui.nextButtonLabel;
    game.scoreboard.totalValue = ui.scoreboardTotal;
    game.scoreboard.scoreColorGood = kScoreGood;
    game.scoreboard.scoreColorBad = kScoreBad;

    // The GUI manager gets several of the same objects as the game itself, so replacing a canvas
    // or button means updating both sets of references.
    GUIManager& gui = game.guiManager;
    gui.HUD = ui.hud;
    gui.scoreboard = ui.scoreboardCanvas;
    gui.nextButton = ui.nextButton;
    gui.parMessage = ui.parMessage;
    gui.pauseScene = kPauseSceneName;
    gui.endscreenScoreboard = ui.endscreenScoreboard;
    gui.endscreenMessage = ui.endscreenMessage;
    gui.overview = ui.overview;
    // A null hit button leaves the manager's present one in place.
    if (hitButton) gui.hitButton = hitButton;

    // The listeners hold a Ref and test it before each call, so a press that comes when the game
    // manager is gone does nothing. Controls missing from the interface are skipped in the same
    // way, by the null checks below.
    const Ref<GameManager> g(&game);
    if (Button* b = ui.nextButton.Get()) b->onClick.AddListener([g] {
        if (g) g->NextTrack();
    });
    if (Button* b = ui.pauseButton.Get()) b->onClick.AddListener([g] {
        if (g) g->Pause(true);
    });
    if (Button* b = ui.overviewButton.Get()) b->onClick.AddListener([g] {
        if (g) g->Overview(true);
    });
    if (Button* b = ui.overviewCloseButton.Get()) b->onClick.AddListener([g] {
        if (g) g->Overview(false);
    });
    if (Slider* s = ui.overviewSlider.Get()) {
        const Ref<Slider> slider(s);
        // Press and release tell the game when the finger takes hold of the slider and when it
        // lets go; the values in between arrive through onValueChanged.
        s->onPointerDown.AddListener([g] {
            if (g) g->StartOverviewUserInput();
        });
        s->onPointerUp.AddListener([g] {
            if (g) g->StopOverviewUserInput();
        });
        // The flight writes its own progress into the slider; only the finger sets a target.
        s->onValueChanged.AddListener([g, slider](float) {
            if (g && slider && slider->isPointerDown()) g->SetOverviewProgress();
        });
    }
}

}  // namespace scenes
