// The course controller driving real content: the park's tracks from the course file, the
// ball under real physics, the follow rig, the shot button and the interface state machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/lifecycle.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "game/achievements/gpgs_ids.h"
#include "game/ball/ball.h"
#include "game/ball/hit_button.h"
#include "game/course/game_manager.h"
#include "game/course/goal.h"
#include "engine/render/line_renderer.h"
#include "game/course/savable.h"
#include "game/course/track.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/persistence/audio_manager.h"
#include "game/scenes/course_world.h"
#include "game/ui/celebration.h"
#include "game/ui/track_intro.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

using engine::Object;
using engine::Time;
using State = GameStateData::State;

namespace {

const std::filesystem::path kPark = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "courses" / "park.json";

std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(MINIGOLF_TEST_DATA_DIR) / "nrbf" / name;
}

class CourseFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ScoreManager::ResetForTests();
        SettingsManager::ResetForTests();
        AudioManager::ResetForTests();
        world.engine().AddSystem<engine::PhysicsWorld>();
        services = &world.engine().AddSystem<engine::LocalGameServices>(engine::LocalGameServicesSettings{
            .definitionsFile = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json"});
        world.engine().RegisterSystemAs<engine::GameServices>(services);
        services->SignIn([](bool) {});
        world.Step(2);
    }
    void TearDown() override {
        ScoreManager::ResetForTests();
        SettingsManager::ResetForTests();
        AudioManager::ResetForTests();
    }

    // Builds the course as its scene would; `beforeStart` runs with the objects made but
    // before the controller's first frame (to place a saved game, say).
    void Build() {
        world.Build([&] {
            game::CourseWorld course = game::BuildCourseWorld(kPark);
            Object* canvas = engine::ui::CreateCanvas("HUD", {1920, 1080});
            slider = engine::ui::CreateSlider("Strength", canvas, {0, 0}, {400, 60});
            auto* shot = engine::ui::CreateElement("HitButton", canvas, {0, -300}, {200, 200})->AddComponent<HitButton>();
            shot->slider = slider;
            course.ball->strengthSlider = slider;
            Object* gmObject = Object::Create("GameManager");
            gm = gmObject->AddComponent<GameManager>();
            gm->level = 0;
            gm->tracks = course.tracks;
            if (trackLimit > 0) gm->tracks.resize(trackLimit);
            gm->maxStrokes = 7;
            gm->replayMessage = Object::Create("ReplayMessage");
            gm->replayMessage->SetActive(false);  // the scene shows it only during a replay
            Object* par = Object::Create("ParMessage");
            parLabel = par->AddComponent<engine::Label>();
            gm->parMessage = par;
            gm->currentHitsText = engine::ui::CreateLabel("Hits", canvas, "", {0, 0}, {100, 50});
            gm->scoreboard.totalValue = engine::ui::CreateLabel("Total", canvas, "", {0, 0}, {100, 50});
            gm->guiManager.hitButton = shot;
            gm->guiManager.pauseScene = "Pause";
            ball = course.ball.Get();
            pointerLine = course.rig->GetComponent<engine::LineRenderer>();
            intro = Object::Create("TrackIntro")->AddComponent<TrackIntro>();
            intro->fade = Object::Create("Fade")->AddComponent<engine::CanvasGroup>();
            intro->card = Object::Create("Card")->AddComponent<engine::CanvasGroup>();
            intro->title = intro->card->gameObject().AddComponent<engine::Label>();
            gm->trackIntro = intro;
            party = Object::Create("Confetti")->AddComponent<Celebration>();
            for (int i = 0; i < 60; ++i)
                party->pieces.push_back(engine::ui::CreateElement("Piece", canvas, {0, 0}, {14, 26})
                                            ->GetComponent<engine::RectTransform>());
            gm->celebration = party;
        });
    }
    bool Settle(int maxFrames = 1200) {
        return world.StepUntil([&] { return gm->guiManager.UiState() == UIState::AimView; }, maxFrames, 0.02f);
    }
    Savable<GameStateData> File() const { return Savable<GameStateData>(std::string("park.dat")); }

    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    engine::LocalGameServices* services = nullptr;
    GameManager* gm = nullptr;
    Ball* ball = nullptr;
    engine::Slider* slider = nullptr;
    engine::Label* parLabel = nullptr;
    engine::LineRenderer* pointerLine = nullptr;
    TrackIntro* intro = nullptr;
    Celebration* party = nullptr;
    std::size_t trackLimit = 0;  // > 0: the course ends after this many tracks
};

TEST_F(CourseFlow, AFreshCourseStartsOnTheFirstTrackAndSavesTheSettledBall) {
    Build();
    world.Step();
    EXPECT_EQ(gm->currentTrackId, 0);
    EXPECT_EQ(gm->guiManager.UiState(), UIState::RollingView);
    EXPECT_FALSE(File().Exists());
    ASSERT_TRUE(Settle()) << "the ball settles at the start and the shot is offered";
    ASSERT_TRUE(File().Exists());
    const GameStateData saved = File().Load();
    EXPECT_EQ(saved.state, State::OnTrack);
    EXPECT_EQ(saved.currentTrackHits, 0);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "Loading"));
}

TEST_F(CourseFlow, AShotCountsInItsFrameAndTheRestSavesOnTrack) {
    Build();
    ASSERT_TRUE(Settle());
    slider->SetValue(0.2f);
    ball->Hit();
    EXPECT_EQ(gm->CurrentTrackHits(), 1) << "counted before the ball has moved";
    EXPECT_EQ(gm->guiManager.UiState(), UIState::RollingView);
    EXPECT_EQ(File().Load().state, State::Rolling);
    ASSERT_TRUE(Settle());
    const GameStateData saved = File().Load();
    EXPECT_EQ(saved.state, State::OnTrack);
    EXPECT_EQ(saved.currentTrackHits, 1);
    EXPECT_EQ(ScoreManager::Instance().GetLevelProgress(0), 1);
}

TEST_F(CourseFlow, AGoalShowsTheResultThenTheScoreboardAndPointsTheSaveAtTheNextTrack) {
    Build();
    ASSERT_TRUE(Settle());
    ball->Hit(ball->CameraRotation() * engine::math::kForward, 0.05f);
    gm->SetCurrentTrackHits(2);  // as if this were the second stroke
    Goal::OnGoal.Raise();
    EXPECT_TRUE(gm->InGoal());
    EXPECT_EQ(gm->guiManager.UiState(), UIState::ParMessage);
    EXPECT_EQ(parLabel->text(), "<size=\"24\">On Par</size>");  // par 2 on the first track
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "We're in Goal!"));
    const GameStateData saved = File().Load();
    EXPECT_EQ(saved.state, State::Start);
    EXPECT_EQ(saved.currentTrackId, 1);
    ASSERT_EQ(saved.trackHits.Count(), 1);
    EXPECT_EQ(saved.trackHits[0], 2);
    world.StepSeconds(2.1f, 0.02f);
    EXPECT_EQ(gm->guiManager.UiState(), UIState::IntermediateScreen);
    gm->NextTrack();
    EXPECT_EQ(gm->currentTrackId, 1);
    EXPECT_EQ(gm->CurrentTrackHits(), 0);
    EXPECT_EQ(gm->guiManager.UiState(), UIState::RollingView);
}

// Each track starts with a quick fade from the last one and a card naming it, with the
// name the course file gives it.
TEST_F(CourseFlow, ANewTrackFadesInAndItsTitleCardNamesIt) {
    std::ifstream file(kPark);
    const nlohmann::json course = nlohmann::json::parse(file);
    const auto& second = course["tracks"][1];
    Build();
    ASSERT_TRUE(Settle());
    world.StepSeconds(3, 0.02f);
    EXPECT_EQ(intro->title->text(), "Hole 1 \u00B7 " + course["tracks"][0]["name"].get<std::string>() + " \u00B7 Par " +
                                        std::to_string(course["tracks"][0]["par"].get<int>()));
    EXPECT_EQ(intro->card->alpha, 0) << "the first card has gone";

    gm->NextTrack();
    EXPECT_EQ(intro->title->text(), "Hole 2 \u00B7 " + second["name"].get<std::string>() + " \u00B7 Par " +
                                        std::to_string(second["par"].get<int>()));
    EXPECT_EQ(intro->fade->alpha, 1) << "the jump to the next tee is covered";
    world.StepSeconds(0.2f, 0.02f);
    EXPECT_GT(intro->fade->alpha, 0);
    EXPECT_LT(intro->fade->alpha, 1);
    EXPECT_GT(intro->card->alpha, 0.9f);
    world.StepSeconds(0.3f, 0.02f);
    EXPECT_EQ(intro->fade->alpha, 0) << "a quick transition";
    EXPECT_EQ(intro->card->alpha, 1);
    world.StepSeconds(2, 0.02f);
    EXPECT_EQ(intro->card->alpha, 0);
    EXPECT_FALSE(intro->Playing());
}

// Holed for real, through the cup: a hole in one throws the most confetti, a bogey none at all
// (the park's first tracks are par 2, so the results between follow the table).
TEST_F(CourseFlow, AResultUnderParThrowsConfettiScaledToIt) {
    using R = Celebration::Result;
    struct Case {
        int strokes, par;
        R result;
    };
    const Case table[] = {{1, 2, R::HoleInOne}, {1, 5, R::HoleInOne}, {2, 3, R::Birdie}, {2, 4, R::Eagle},
                          {2, 5, R::Eagle}, {3, 3, R::None}, {5, 3, R::None}, {0, 3, R::None}};
    for (const Case& c : table) EXPECT_EQ(Celebration::For(c.strokes, c.par), c.result) << c.strokes << " on " << c.par;
    EXPECT_LT(Celebration::Pieces(R::Birdie), Celebration::Pieces(R::Eagle));
    EXPECT_LT(Celebration::Pieces(R::Eagle), Celebration::Pieces(R::HoleInOne));
    EXPECT_LT(Celebration::Volume(R::Birdie), Celebration::Volume(R::HoleInOne));

    using engine::Vec3;
    Build();
    ASSERT_TRUE(Settle());
    // Taps away from the cup (each a stroke), then a putt from just short of it; the most
    // pieces in the air right after the ball dropped.
    auto playTrack = [&](int taps) {
        Track* track = gm->tracks[static_cast<std::size_t>(gm->currentTrackId)].Get();
        const Vec3 hole = track->gameObject().GetComponentsInChildren<Goal>(true).front()->transform().position();
        for (int i = 0; i < taps; ++i) {
            ball->Hit(Vec3(1, 0, 0), 0.02f);
            EXPECT_TRUE(Settle());
        }
        EXPECT_EQ(party->Flying(), 0);
        Vec3 away = ball->transform().position() - hole;
        away.y = 0;
        away = glm::length(away) > 1e-3f ? glm::normalize(away) : Vec3(0, 0, -1);
        engine::RaycastHit floor;
        EXPECT_TRUE(engine::Physics::Raycast(hole + away * 0.3f + Vec3(0, 1, 0), Vec3(0, -1, 0), floor, 3.0f,
                                             engine::Layers::kDefaultRaycastMask,
                                             engine::QueryTriggerInteraction::Ignore));
        ball->gameObject().GetComponent<engine::Rigidbody>()->Sleep();
        ball->transform().SetPosition(floor.point + Vec3(0, 0.051f, 0));
        EXPECT_TRUE(world.StepUntil([&] { return ball->IsAtRest(); }, 300, 0.02f));
        ball->Hit(-away, 0.07f);
        int most = 0;
        for (int frame = 0; frame < 300 && gm->guiManager.UiState() != UIState::IntermediateScreen; ++frame) {
            world.Step(1, 0.02f);
            most = std::max(most, party->Flying());
        }
        EXPECT_TRUE(gm->InGoal()) << "the putt drops";
        return most;
    };
    EXPECT_EQ(playTrack(0), Celebration::Pieces(R::HoleInOne));
    world.StepSeconds(1.0f, 0.02f);
    EXPECT_EQ(party->Flying(), 0) << "over with the message";

    gm->NextTrack();  // the scoreboard's "Continue"
    ASSERT_TRUE(Settle());
    EXPECT_EQ(playTrack(gm->tracks[static_cast<std::size_t>(gm->currentTrackId)]->Par()), 0) << "a bogey: no party";
}

TEST_F(CourseFlow, TheLastTracksGoalDeletesTheSavedGame) {
    std::filesystem::copy_file(Fixture("gs_start_track5.dat"), folder.File("park.dat"));
    trackLimit = 6;  // the saved game is on the sixth track: make it the last one
    Build();
    world.Step();
    ASSERT_EQ(gm->currentTrackId, 5);
    ASSERT_TRUE(Settle());
    gm->SetCurrentTrackHits(3);
    Goal::OnGoal.Raise();
    EXPECT_FALSE(File().Exists());
    world.StepSeconds(2.1f, 0.02f);
    EXPECT_EQ(gm->guiManager.UiState(), UIState::Endscreen_Scoreboard);

    // "Continue" submits the play-through, shows the total, and leaves for the menu 5 s later.
    engine::SceneManager::SetBuildList({{"TicketMainMenu", "Scenes/TicketMainMenu", engine::BuildAtOnce([](engine::Scene&) {})}});
    gm->NextTrack();
    EXPECT_TRUE(gm->Finished());
    EXPECT_EQ(gm->guiManager.UiState(), UIState::Endscreen_Message);
    EXPECT_EQ(ScoreManager::Instance().records()[0]->Items()[0], 3) << "the first play-through is the record";
    world.StepSeconds(4.9f, 0.02f);
    EXPECT_FALSE(engine::SceneManager::IsLoaded("TicketMainMenu"));
    world.StepSeconds(0.2f, 0.02f);
    EXPECT_TRUE(engine::SceneManager::IsLoaded("TicketMainMenu"));
    EXPECT_FALSE(world.log().Contains("couldn't be loaded"));
}

// A save of track 30 with five finished tracks does not fit an 18-track course: the course
// starts afresh, the old file is kept aside, and the fresh start is what the file holds, so
// the next start does not bring the five tracks back.
TEST_F(CourseFlow, ASaveThatDoesNotFitIsKeptAsideAndTheFreshStartIsWritten) {
    GameStateData unfitting;
    unfitting.currentTrackId = 30;
    unfitting.trackHits = {3, 3, 3, 3, 3};
    unfitting.state = State::Start;
    ASSERT_TRUE(File().Save(unfitting));
    Build();
    world.Step();
    EXPECT_EQ(gm->currentTrackId, 0);
    EXPECT_TRUE(world.log().Contains("does not fit this course; moved aside to"));
    EXPECT_TRUE(std::filesystem::exists(folder.File("park.dat.corrupt")));
    ASSERT_TRUE(File().Exists());
    EXPECT_EQ(File().Load().trackHits.Count(), 0);
    EXPECT_EQ(File().Load().currentTrackId, 0);
    EXPECT_EQ(ScoreManager::Instance().GetLevelProgress(0), 0);
}

TEST_F(CourseFlow, OutOfStrokesEndsTheTrackAtTheNextRest) {
    Build();
    ASSERT_TRUE(Settle());
    gm->SetCurrentTrackHits(6);
    slider->SetValue(0.05f);
    ball->Hit();  // the seventh stroke, a gentle one that stays on the fairway
    EXPECT_TRUE(gm->OutOfStrokes());
    ASSERT_TRUE(world.StepUntil([&] { return gm->guiManager.UiState() == UIState::ParMessage; }, 1500, 0.02f));
    EXPECT_EQ(parLabel->text(), "<size=\"24\">Out of Strokes!</size>");
    EXPECT_FALSE(pointerLine->enabled()) << "no aim line where no shot follows";
    EXPECT_EQ(File().Load().state, State::Start);
    world.Step(2);
    bool notFair = false;
    for (const auto& e : services->Achievements())
        if (e.definition->id == GPGSIds::achievement_not_fair) notFair = e.unlocked;
    EXPECT_TRUE(notFair);
}

// A track that ends at the stroke limit without a shot reaching it (the pause menu's skip
// sets the count to 7 and respawns) counts the limit in the play-through, and a course of
// such tracks is a finished course with a record, not "not played yet".
TEST_F(CourseFlow, ATrackEndedByTheStrokeLimitCountsTheLimit) {
    trackLimit = 2;
    Build();
    for (int track = 0; track < 2; ++track) {
        SCOPED_TRACE(track);
        ASSERT_TRUE(Settle());
        gm->SetCurrentTrackHits(7);
        gm->RefreshCurrentTrackText();
        gm->Respawn();
        ASSERT_TRUE(world.StepUntil([&] { return gm->guiManager.UiState() == UIState::ParMessage; }, 1500, 0.02f));
        EXPECT_EQ(parLabel->text(), "<size=\"24\">Out of Strokes!</size>");
        EXPECT_EQ(ScoreManager::Instance().progress()[0]->Items()[static_cast<std::size_t>(track)], 7);
        EXPECT_EQ(ScoreManager::Instance().GetLevelProgress(0), 7 * (track + 1));
        world.StepSeconds(2.1f, 0.02f);
        if (track == 0) gm->NextTrack();
    }
    engine::SceneManager::SetBuildList({{"TicketMainMenu", "Scenes/TicketMainMenu", engine::BuildAtOnce([](engine::Scene&) {})}});
    gm->NextTrack();  // "Continue": the play-through is submitted
    const auto& record = ScoreManager::Instance().records()[0]->Items();
    EXPECT_EQ(record[0], 7);
    EXPECT_EQ(record[1], 7);
}

// A saved game in each of its three states, as Mono's BinaryFormatter wrote them.
struct ResumeRow {
    const char* fixture;
    int track;
    int strokes;
    UIState state;
    float timeScale;
    bool replayNotice;
    int progress;  // the play-through's total after loading
};

// A row goes by its saved file's name in the test listings (CTest names each case after it),
// the same from build to build.
void PrintTo(const ResumeRow& row, std::ostream* os) { *os << row.fixture; }

class ResumeFlow : public CourseFlow, public ::testing::WithParamInterface<ResumeRow> {};

TEST_P(ResumeFlow, ResumesAsTheStateSays) {
    const ResumeRow& row = GetParam();
    std::filesystem::copy_file(Fixture(row.fixture), folder.File("park.dat"));
    Build();
    world.Step();
    EXPECT_EQ(gm->currentTrackId, row.track);
    EXPECT_EQ(gm->CurrentTrackHits(), row.strokes);
    EXPECT_EQ(gm->guiManager.UiState(), row.state);
    EXPECT_EQ(Time::timeScale, row.timeScale);
    EXPECT_EQ(gm->replayMessage->activeSelf(), row.replayNotice);
    EXPECT_EQ(ScoreManager::Instance().GetLevelProgress(0), row.progress);
    EXPECT_EQ(gm->scoreboard.totalValue->text(), std::to_string(row.progress)) << "the scoreboard's total";
}

INSTANTIATE_TEST_SUITE_P(
    MonoFiles, ResumeFlow,
    ::testing::Values(
        ResumeRow{"gs_start_track5.dat", 5, 0, UIState::RollingView, 1, false, 17},  // five finished tracks
        ResumeRow{"gs_ontrack_2strokes.dat", 3, 2, UIState::AimView, 1, false, 9},
        // The interrupted shot is taken again at double speed; it counts itself again.
        ResumeRow{"gs_rolling_073.dat", 3, 2, UIState::RollingView, 2, true, 11}));

TEST_F(CourseFlow, RequestsInTheWrongStateWarnWithTheStateName) {
    Build();
    world.Step();
    gm->Pause(false);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning, "can't hide pause from state RollingView"));
    EXPECT_EQ(Time::timeScale, 1);
    gm->SetScoreboardVisible(false);
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning, "can't hide scoreboard from state RollingView"));
    ASSERT_TRUE(Settle());
    gm->SetCurrentTrackHits(2);
    Goal::OnGoal.Raise();
    world.KeyDown(engine::Key::Escape);
    world.Step();
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Warning, "can't show pause from state ParMessage"));
    world.KeyDown(engine::Key::Tab);
    world.Step();
    EXPECT_FALSE(world.log().Contains("can't show scoreboard")) << "Tab outside aim/rolling does nothing";
}

TEST_F(CourseFlow, GoingToTheBackgroundPausesARoundInPlayAndNothingElse) {
    Build();
    world.Step();
    ASSERT_EQ(gm->guiManager.UiState(), UIState::RollingView);
    engine::Lifecycle::SetInBackground(true);
    EXPECT_EQ(gm->guiManager.UiState(), UIState::PauseOverRollingView);
    EXPECT_EQ(Time::timeScale, 0);
    // Coming back keeps the pause menu open: the player resumes when ready.
    engine::Lifecycle::SetInBackground(false);
    world.Step();
    EXPECT_EQ(gm->guiManager.UiState(), UIState::PauseOverRollingView);
    gm->Pause(false);
    ASSERT_TRUE(Settle());
    engine::Lifecycle::SetInBackground(true);
    EXPECT_EQ(gm->guiManager.UiState(), UIState::PauseOverAimView);
    engine::Lifecycle::SetInBackground(false);

    // A result message on screen is left alone (no warning about an impossible pause).
    gm->Pause(false);
    Goal::OnGoal.Raise();
    world.Step();
    engine::Lifecycle::SetInBackground(true);
    engine::Lifecycle::SetInBackground(false);
    EXPECT_EQ(gm->guiManager.UiState(), UIState::ParMessage);
    EXPECT_FALSE(world.log().Contains("can't show pause"));
}

TEST_F(CourseFlow, LeavingTheTrackOrRestingOffThePlayAreaGoesBackToTheStartWithoutAStroke) {
    Build();
    ASSERT_TRUE(Settle());
    const engine::Vec3 start = gm->tracks[0]->GetStart()->transform().position();
    slider->SetValue(0.1f);
    ball->Hit();
    ASSERT_TRUE(Settle());
    ASSERT_GT(glm::distance(ball->transform().position(), start), 0.05f);

    // Out of the track's volume (a shot over the border, say): back at the start.
    ball->transform().SetPosition(start + engine::Vec3(0, 0, -30));
    world.Step(3, 0.02f);
    EXPECT_LT(glm::distance(ball->transform().position(), start), 0.06f);
    EXPECT_EQ(gm->CurrentTrackHits(), 1);

    // At rest on the rough ground beside the fairway (inside the volume, off the play area).
    ASSERT_TRUE(Settle());
    const engine::Vec3 rough = start + engine::Vec3(1.72f, 0.02f, 0);  // on the rim outside the side border
    ball->transform().SetPosition(rough);
    ASSERT_TRUE(world.StepUntil([&] { return glm::distance(ball->transform().position(), start) < 0.06f; }, 600, 0.02f));
    EXPECT_EQ(gm->CurrentTrackHits(), 1);
}

TEST_F(CourseFlow, ResultsAreNamedAgainstPar) {
    struct Row {
        int par, strokes;
        const char* message;
    };
    const Row rows[] = {
        {3, 1, "Hole in One"}, {2, 1, "Hole in One"},     {5, 2, "Albatross"},        {6, 2, "Double Albatross"},
        {7, 2, "-5 under Par"}, {3, 3, "On Par"},         {3, 6, "Triple Bogie"},     {2, 6, "4 over Par"},
        {3, 7, "4 over Par"},  {4, 3, "Birdie"},          {3, 4, "Bogie"},            {2, 4, "Double Bogie"},
        {4, 2, "Eagle"},
    };
    Build();
    ASSERT_TRUE(Settle());
    for (const Row& row : rows) {
        gm->tracks[0]->par = row.par;
        gm->SetCurrentTrackHits(row.strokes);
        gm->HandleOnGoal();  // in the goal: never "Out of Strokes!", even at the limit
        EXPECT_EQ(parLabel->text(), std::string("<size=\"24\">") + row.message + "</size>")
            << "par " << row.par << ", " << row.strokes << " strokes";
    }
}

TEST_F(CourseFlow, ALevelOutsideTheCoursesIsReportedAtCreation) {
    world.Build([&] { Object::Create("GM")->AddComponent<GameManager>()->level = 2; });
    EXPECT_TRUE(world.log().Has(
        engine::LogLevel::Error,
        "Error: Level >= numberOfLevels. (numberOfLevels must be corrected. Level indices should start at 0.)"));
}

}  // namespace
