#include "game/scenes/course_scene.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "engine/storage/content_folder.h"
#include "game/ball/access_scoreboard_area.h"
#include "game/ball/ball.h"
#include "game/ball/gesture_area.h"
#include "game/ball/hit_button.h"
#include "game/ball/slope_hint.h"
#include "game/camera/follow.h"
#include "game/course/ball_rescue.h"
#include "game/course/game_manager.h"
#include "game/practice/practice_controls.h"
#include "game/practice/practice_session.h"
#include "game/practice/track_bests_keeper.h"
#include "game/replay/ghost_trace.h"
#include "game/replay/replay_interface.h"
#include "game/replay/replay_player.h"
#include "game/ui/celebration.h"
#include "game/ui/cell_grid.h"
#include "game/ui/course_cards_layout.h"
#include "game/replay/shot_recorder.h"
#include "game/scenes/course_interface.h"
#include "game/scenes/rescue_notice_view.h"
#include "game/scenes/tutorial_hints_view.h"
#include "game/scenes/save_notice_view.h"
#include "game/menu/main_menu_controller.h"
#include "game/scenes/course_world.h"
#include "game/scenes/hold_control.h"
#include "game/ui/hand_layout.h"
#include "game/ui/hud_layout.h"
#include "game/ui/live_placement.h"
#include "game/ui/text_scale.h"
#include "game/ui/track_intro.h"
#include "game/ui/scoreboard_mirror.h"

using engine::Object;
namespace ui = engine::ui;

namespace scenes {
namespace {

constexpr const char* kCourseFiles[] = {"park.json", "rooftops.json"};
constexpr const char* kMusic[] = {"music_park.ogg", "music_rooftops.ogg"};

// A round, translucent control at the bottom left that turns the rig while held.
HoldControl* RotateControl(const char* name, Object* parent, const char* glyph, engine::Vec2 position) {
    engine::Button* button = ui::CreateButton(name, parent, glyph, position, {132, 132}, ui::kPanelColor, {0, 0});
    button->gameObject().GetComponent<engine::RectTransform>()->pivot = {0, 0};
    return button->gameObject().AddComponent<HoldControl>();
}

engine::Ref<engine::RectTransform> RectAt(Object* parent, const char* path) {
    Object* o = parent ? parent->FindChild(path) : nullptr;
    return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

// The centred cards that change shape with the screen, found by their builder's names.
course_cards_layout::Parts GatherCourseCards(const CourseInterface& face) {
    course_cards_layout::Parts parts;
    for (engine::Canvas* canvas : {face.scoreboardCanvas.Get(), face.endscreenScoreboard.Get()}) {
        Object* board = canvas ? canvas->gameObject().FindChild("Board") : nullptr;
        if (!board) continue;
        Object* grid = board->FindChild("Grid");
        parts.boards.push_back({board->GetComponent<engine::RectTransform>(), RectAt(board, "Title"),
                                RectAt(board, "Grid"), grid ? grid->GetComponent<CellGrid>() : nullptr});
    }
    if (engine::Canvas* result = face.parMessageCanvas.Get()) parts.resultMark = RectAt(&result->gameObject(), "Message/Mark");
    if (engine::Canvas* message = face.endscreenMessage.Get()) {
        parts.messagePanel = RectAt(&message->gameObject(), "Panel");
        parts.messageTitle = RectAt(&message->gameObject(), "Title");
        parts.messageText = RectAt(&message->gameObject(), "Message");
    }
    if (engine::Canvas* overview = face.overview.Get()) {
        parts.overviewBar = RectAt(&overview->gameObject(), "Bar");
        parts.overviewCaption = RectAt(&overview->gameObject(), "Bar/Caption");
        parts.overviewSlider = RectAt(&overview->gameObject(), "Bar/Progress");
        parts.overviewClose = RectAt(&overview->gameObject(), "Bar/Close");
    }
    return parts;
}

// A course scene whose file gave no track: back to the menu, which says why, rather than
// an empty platform with no way on.
class LeaveEmptyCourse : public engine::Component {
public:
    void Start() override { engine::SceneManager::LoadScene("TicketMainMenu"); }
};

// `file`: the course file; `music`: the sound file of the course's music.
engine::BuildSteps BuildCourse(int level, std::filesystem::path file, std::string music) {
    game::CourseWorld world;
    // The tracks, a few a frame while the loading screen is up.
    for (engine::BuildSteps tracks = game::BuildCourseWorldInSteps(file, world); tracks.Step();)
        co_yield 0.8f * tracks.progress();
    if (world.tracks.empty()) {
        engine::Log::Error("Course: " + file.filename().string() + " has no track to play; back to the menu");
        MainMenuController::ReportUnloadableCourse();
        Object::Create("LeaveEmptyCourse")->AddComponent<LeaveEmptyCourse>();
        co_return;
    }
    co_yield 0.8f;

    Object::Create("EventSystem")->AddComponent<engine::EventSystem>();
    Object* root = ui::CreateCanvas("CourseCanvas", {1920, 1080}, 0);

    // Behind every other control: drags turn the camera, a double tap zooms.
    Object* gestures = ui::CreateStretched("GestureArea", root);
    gestures->AddComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 0));  // invisible, takes touches
    auto* gestureArea = gestures->AddComponent<GestureArea>();
    gestureArea->cameraPivot = world.follow;
    gestureArea->dragThreshold = 12;
    gestureArea->doubleClickTime = 0.3f;

    CourseInterface face = BuildCourseInterface(root);
    co_yield 0.9f;

    // The names scripts and tests use.
    face.shotButton->SetName("HitButton");

    auto* hitButton = face.shotButton->AddComponent<HitButton>();
    hitButton->slider = face.strengthSlider;
    hitButton->gestureArea = gestureArea;
    hitButton->strengthAcceleration = 0.8f;  // a 2.5 s swing: readable, not sluggish
    world.ball->strengthSlider = face.strengthSlider;
    // Which way the ground falls, beside the resting ball, for players who ask for it.
    Object::Create("SlopeHint")->AddComponent<SlopeHint>()->ball = world.ball;

    // Holding the counters shows the scoreboard: the whole panel, not only the track's
    // column (the value label sits in its column, the columns in the panel).
    Object* trackColumn = face.currentTrackText->gameObject().parent();
    Object* hudInfo = trackColumn ? trackColumn->parent() : nullptr;
    Object* area = ui::CreateStretched("ScoreboardArea", hudInfo && hudInfo->parent() ? hudInfo->parent() : root);
    area->AddComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 0));
    area->AddComponent<AccessScoreboardArea>();
    if (hudInfo) {
        auto* rect = area->GetComponent<engine::RectTransform>();
        const auto* info = hudInfo->GetComponent<engine::RectTransform>();
        // Exactly over the counters.
        rect->anchorMin = info->anchorMin;
        rect->anchorMax = info->anchorMax;
        rect->pivot = info->pivot;
        rect->anchoredPosition = info->anchoredPosition;
        rect->sizeDelta = info->sizeDelta;
    }

    Object* hud = &face.hud->gameObject();
    engine::Ref<Follow> follow = world.follow;
    HoldControl* rotateLeft = RotateControl("RotateLeftButton", hud, "\uE419", {36, 36});
    rotateLeft->onHeld.AddListener([follow](bool held) {
        if (follow) follow->SetRotationLeft(held);
    });
    HoldControl* rotateRight = RotateControl("RotateRightButton", hud, "\uE41A", {192, 36});
    rotateRight->onHeld.AddListener([follow](bool held) {
        if (follow) follow->SetRotationRight(held);
    });

    // The player's text size: the whole interface grows, the centred cards as far as they fit.
    auto* textScale = root->AddComponent<InterfaceTextScale>();
    for (const auto& [canvas, card] : {std::pair{face.scoreboardCanvas.Get(), "Board"},
                                       std::pair{face.endscreenScoreboard.Get(), "Board"},
                                       std::pair{face.endscreenMessage.Get(), "Panel"},
                                       std::pair{face.overview.Get(), "Bar"},
                                       std::pair{face.parMessageCanvas.Get(), "Message"}})
        if (Object* o = canvas ? canvas->gameObject().FindChild(card) : nullptr)
            textScale->mustFit.emplace_back(o->GetComponent<engine::RectTransform>());

    // The player's hand and shot button size, laid over the layout above.
    auto* hands = root->AddComponent<HandLayout>();
    hands->shotButton = face.shotButton->GetComponent<engine::RectTransform>();
    hands->strengthSlider = face.strengthSlider->gameObject().GetComponent<engine::RectTransform>();
    hands->rotateLeft = rotateLeft->gameObject().GetComponent<engine::RectTransform>();
    hands->rotateRight = rotateRight->gameObject().GetComponent<engine::RectTransform>();
    hands->mirrored.emplace_back(area->GetComponent<engine::RectTransform>());
    if (hudInfo) hands->mirrored.emplace_back(hudInfo->GetComponent<engine::RectTransform>());
    hands->mirrored.emplace_back(face.pauseButton->gameObject().GetComponent<engine::RectTransform>());
    hands->mirrored.emplace_back(face.overviewButton->gameObject().GetComponent<engine::RectTransform>());
    // However large the text, the thumb controls keep clear of each other and the edges.
    textScale->apart = {hands->shotButton, hands->strengthSlider, hands->rotateLeft, hands->rotateRight};
    // (The scoreboard press area lies over the counters on purpose: they go as one.)
    textScale->apart.insert(textScale->apart.end(), hands->mirrored.begin() + 1, hands->mirrored.end());

    // The HUD for the screen's shape, again whenever the phone turns; the hand and the button
    // size go on top of it.
    hud_layout::Parts hudParts;
    if (hudInfo) hudParts.counters = hudInfo->GetComponent<engine::RectTransform>();
    for (engine::Label* value : {face.currentTrackText.Get(), face.currentHitsText.Get(), face.currentParText.Get()})
        if (Object* column = value ? value->gameObject().parent() : nullptr)
            hudParts.columns.emplace_back(column->GetComponent<engine::RectTransform>());
    hudParts.pressArea = area->GetComponent<engine::RectTransform>();
    hudParts.pause = face.pauseButton->gameObject().GetComponent<engine::RectTransform>();
    hudParts.overview = face.overviewButton->gameObject().GetComponent<engine::RectTransform>();
    if (TrackIntro* intro = face.trackIntro.Get()) {
        if (intro->card) hudParts.titleCard = intro->card->gameObject().GetComponent<engine::RectTransform>();
        if (intro->title) hudParts.titleText = intro->title->gameObject().GetComponent<engine::RectTransform>();
    }
    auto* screenLayout = root->AddComponent<engine::ScreenLayout>();
    screenLayout->Add([hands = engine::Ref<HandLayout>(hands), hudParts](engine::Vec2 units) {
        if (HandLayout* h = hands.Get()) h->PlaceAnew([&] { hud_layout::LayOut(hudParts, units); });
        else hud_layout::LayOut(hudParts, units);
    });

    // The centred cards for the screen's shape: upright they are reshaped to fit a phone's width.
    screenLayout->Add([cards = GatherCourseCards(face)](engine::Vec2 units) {
        course_cards_layout::LayOut(cards, units);
    });

    Object* controller = Object::Create("GameManager");
    auto* game = controller->AddComponent<GameManager>();
    game->level = level;
    game->tracks = world.tracks;
    game->maxStrokes = 7;
    game->eventSystem = Object::Find("EventSystem") ? Object::Find("EventSystem")->GetComponent<engine::EventSystem>()
                                                    : nullptr;
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        game->mainMixer = audio->mainMixer();
        if (audio->mainMixer()) world.ball->gameObject().GetComponent<engine::AudioSource>()->SetOutputAudioMixerGroup(
                                    audio->mainMixer()->FindGroup("SFX"));
        if (audio->mainMixer() && face.celebration)
            if (engine::AudioSource* cheer = face.celebration->audioSource.Get())
                cheer->SetOutputAudioMixerGroup(audio->mainMixer()->FindGroup("SFX"));
    }
    WireCourseInterface(face, *game, hitButton);
    BuildSaveNotice(/*underCounters=*/true);
    controller->AddComponent<BallRescue>()->notice = BuildRescueNotice();

    // A practice round asked for by the menu's track picker.
    const std::optional<int> practiceTrack = PracticeSession::Instance().Requested(level);
    game->practice = practiceTrack.has_value();
    game->practiceTrack = practiceTrack.value_or(0);

    auto* recorder = controller->AddComponent<ShotRecorder>();
    recorder->level = level;
    recorder->keepRound = !game->practice;
    engine::Camera* followCamera = world.rig ? world.rig->GetComponentInChildren<engine::Camera>() : nullptr;
    ReplayPlayer* replayPlayer =
        replay::BuildReplayInterface(recorder, followCamera, root->AddComponent<engine::CanvasGroup>());
    // Opposite the shot button, whichever hand holds the phone, and above the rotate controls
    // however large the player's text has made them (they are on another canvas).
    hands->mirrored.emplace_back(replayPlayer->controls->GetComponent<engine::RectTransform>());
    auto* replayPlacement = replayPlayer->gameObject().AddComponent<LivePlacement>();
    replayPlacement->target = replayPlayer->controls->GetComponent<engine::RectTransform>();
    replayPlacement->place = [rotate = hands->rotateLeft](engine::RectTransform& rt, engine::Vec2 units) {
        const engine::RectTransform* r = rotate.Get();
        if (!r || units.y <= 0) return;
        const float pixelsPerUnit = engine::UiScreen::size.y / units.y;
        rt.anchoredPosition.y = std::max(200.0f, r->ScreenRect().yMax() / pixelsPerUnit + 32);
    };
    // The scoreboard between two tracks, however large the text, leaves Next Track and the
    // replay's buttons uncovered.
    textScale->keepClearOf = {face.nextButton->gameObject().GetComponent<engine::RectTransform>(),
                              replayPlayer->controls->GetComponent<engine::RectTransform>()};
    auto* bests = controller->AddComponent<TrackBestsKeeper>();
    // The bests are kept by course index, which a player's course does not keep for good.
    bests->countsForBests = !game->practice && level < GameManager::numberOfLevels;
    PracticeControls* practiceControls = game->practice ? practice::BuildPracticeInterface(recorder) : nullptr;
    GhostTrace* ghost = replay::BuildGhostInterface(level);
    if (const auto* mirror = face.endscreenScoreboard->gameObject().GetComponent<ScoreboardMirror>())
        bests->grids.push_back(mirror->grid);
    // The best round's score, shown between tracks, is not covered by the scoreboard either.
    if (Object* score = ghost ? ghost->scorePanel.Get() : nullptr)
        textScale->keepClearOf.emplace_back(score->GetComponent<engine::RectTransform>());

    // Last, so the hint cards draw over the rest of the interface; they keep clear of every
    // control, wherever the hand, the text size and the screen's shape put it.
    TutorialHintTargets hintTargets;
    hintTargets.rotate = {hands->rotateLeft, hands->rotateRight};
    hintTargets.shot = {hands->shotButton, hands->strengthSlider};
    hintTargets.overview = {face.overviewButton->gameObject().GetComponent<engine::RectTransform>()};
    if (hudInfo) hintTargets.counters = {hudInfo->GetComponent<engine::RectTransform>()};
    hintTargets.keepClear = {hands->shotButton, hands->strengthSlider, hands->rotateLeft, hands->rotateRight};
    hintTargets.keepClear.insert(hintTargets.keepClear.end(), hands->mirrored.begin(), hands->mirrored.end());
    for (Object* o : std::initializer_list<Object*>{face.trackIntro->card ? &face.trackIntro->card->gameObject() : nullptr,
                      practiceControls ? practiceControls->bar.Get() : nullptr, ghost ? ghost->scorePanel.Get() : nullptr})
        if (o) hintTargets.keepClear.emplace_back(o->GetComponent<engine::RectTransform>());
    hintTargets.ball = &world.ball->gameObject();
    BuildTutorialHints(root, hintTargets);

    auto* musicTrack = controller->AddComponent<engine::MusicTrack>();
    musicTrack->clip = game::LoadSound(music.c_str());
    if (engine::AudioSystem* audio = engine::AudioSystem::Current())
        if (audio->mainMixer()) musicTrack->outputAudioMixerGroup = audio->mainMixer()->FindGroup("Music");
}

}  // namespace

engine::SceneDef CourseSceneDef(int level) {
    const std::string name = kCourseSceneNames[level];
    return {name, "Scenes/" + name, [level](engine::Scene&) {
                return BuildCourse(level, engine::ContentFolder::Path() / "courses" / kCourseFiles[level], kMusic[level]);
            }};
}

engine::SceneDef ExtraCourseSceneDef(const game::ExtraCourse& course) {
    const int level = course.level;
    const std::filesystem::path file = course.file;
    const bool rooftops = course.course && course.course->theme == game::trackkit::Theme::Rooftops;
    return {"Extra " + course.id, course.ScenePath(), [level, file, rooftops](engine::Scene&) {
                return BuildCourse(level, file, kMusic[rooftops ? 1 : 0]);
            }};
}

}  // namespace scenes
