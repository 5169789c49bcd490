// minigolf-trackbot --course N [--track T]
// minigolf-trackbot --course N --player ROUNDS [--track T] [--seed S] [--par-tolerance D] [--course-file F]
//
// Plays tracks headless through the real game: the real course scene, the real course
// controller and saved game, shots through Ball::Hit. Before each shot it leaves the game
// (which has saved the resting ball), plans the shot in a physics world of its own, and
// comes back to the saved game to take it (after a dry run of that visit, so the plan sees
// the moving obstacles where the shot will meet them). Prints "track T par P strokes S"
// per track and a summary; exits 0 only when every track was holed within the stroke
// limit, and fails a shot that has not come to rest within 20 seconds.
//
// With --player it plays like a player instead (see player_rounds.h): ROUNDS rounds of each
// track with errors in aim and strength, and one round without, and prints
// "track T par P median M spread S perfect B" per track (S: the interquartile range of the
// strokes, B: the strokes of the round without errors) and a summary. It exits 0 only when
// every track's rounded median lies within D (default 0) of its par (the pars are what a
// player scores) and, with --perfect-rule, the round without errors beats par on at most
// a third of the tracks (par is no gift to a perfect player either).

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/local_game_services.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "game/ball/ball.h"
#include "game/course/game_manager.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/course/track.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/build_list.h"
#include "game/scenes/track_kit/course_parser.h"
#include "tools/trackbot/player_rounds.h"
#include "tools/trackbot/shot_planner.h"

namespace {

constexpr float kFrame = 0.02f;

// One visit to the real game: an engine with the game's systems and the course scene.
class Game {
public:
    explicit Game(int course) {
        engine_.AddSystem<engine::InputSystem>();
        engine_.AddSystem<engine::PhysicsWorld>();
        engine_.AddSystem<engine::AudioSystem>(engine::AudioSettings{.headless = true});
        auto& services = engine_.AddSystem<engine::LocalGameServices>(engine::LocalGameServicesSettings{
            .definitionsFile = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json"});
        engine_.RegisterSystemAs<engine::GameServices>(&services);
        engine::SceneManager::SetBuildList(scenes::BuildList());
        engine_.LoadSceneNow(scenes::CourseBuildIndex(course));
        engine_.Frame(kFrame);
    }
    GameManager& gm() { return *GameManager::Instance(); }
    UIState state() { return gm().guiManager.UiState(); }
    /// Steps until `done` or `seconds` of game time; false on time-out.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += kFrame * engine::Time::timeScale) {
            if (done()) return true;
            engine_.Frame(kFrame);
        }
        return done();
    }

private:
    engine::Engine engine_;
};

// The shot is offered and the ball really lies still (a resumed ball is placed, then wakes
// for a moment at its first physics step and settles again).
bool Resting(Game& g) {
    if (g.state() != UIState::AimView) return false;
    const Ball* ball = Ball::Instance();
    const auto* body = ball ? ball->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
    return body && body->IsSleeping();
}
bool TrackOver(Game& g) {
    const UIState s = g.state();
    return s == UIState::ParMessage || s == UIState::IntermediateScreen || s == UIState::Endscreen_Scoreboard;
}

void ResetSingletons() {
    ScoreManager::ResetForTests();
    SettingsManager::ResetForTests();
    AudioManager::ResetForTests();
}

int PlayLikeAPlayer(int course, const game::trackkit::CourseDef& def, const trackbot::ShotPlanner& planner, int first,
                    int last, const trackbot::PlayerSettings& player,
                    int parTolerance, bool perfectRule) {
    int offPar = 0, underPar = 0, parSum = 0;
    double medianSum = 0;
    const std::vector<trackbot::TrackFigures> figures =
        trackbot::PlayRounds(def, planner, first, last, player, [&](const trackbot::TrackFigures& f) {
        const long rounded = std::lround(f.median);
        std::printf("track %d par %d median %g spread %g perfect %d%s\n", f.track + 1, f.par, f.median, f.spread,
                    f.perfect, std::labs(rounded - f.par) > parTolerance ? "  OFF PAR" : "");
        std::fflush(stdout);
        if (std::labs(rounded - f.par) > parTolerance) ++offPar;
        if (f.perfect < f.par) ++underPar;
        parSum += f.par;
        medianSum += static_cast<double>(rounded);
    });
    const int played = static_cast<int>(figures.size());
    std::printf("course %d: %d rounds per track, rounded medians sum to %g against par %d; %d of %d tracks off par; "
                "without errors under par on %d of %d\n",
                course, player.rounds, medianSum, parSum, offPar, played, underPar, played);
    return offPar == 0 && (!perfectRule || 3 * underPar <= played) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int course = 0;
    int onlyTrack = -1;
    std::string dataDir;
    CLI::App cli{"minigolf-trackbot - plays tracks headless through the real game"};
    cli.add_option("--course", course, "Course to play (0 park, 1 rooftops)")->required()->check(CLI::Range(0, 1));
    cli.add_option("--track", onlyTrack, "Play only this track (counting from 1)")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDir, "Data folder to play in (default: a fresh temporary one)");
    std::string courseFileOption;
    cli.add_option("--course-file", courseFileOption,
                   "With --player: play this course file in place of the built-in one (to try a track out)");
    trackbot::PlayerSettings player;
    player.rounds = 0;
    int parTolerance = 0;
    bool perfectRule = false;
    cli.add_option("--player", player.rounds, "Play this many rounds per track like a player, with errors")
        ->check(CLI::Range(1, 10000));
    cli.add_option("--seed", player.seed, "Seed of the player's errors");
    cli.add_option("--aim-sigma", player.aimSigmaDegrees, "Player's aim error, degrees (standard deviation)")
        ->check(CLI::Range(0.0f, 45.0f));
    cli.add_option("--strength-sigma", player.strengthSigma, "Player's strength error, fraction (standard deviation)")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_option("--par-tolerance", parTolerance, "With --player: how far a rounded median may lie from par")
        ->check(CLI::Range(0, 9));
    cli.add_flag("--perfect-rule", perfectRule,
                 "With --player: also fail when the round without errors beats par on more than a third of the tracks");
    CLI11_PARSE(cli, argc, argv);

    engine::Log::SetEchoToStderr(false);
    std::filesystem::path folder = dataDir;
    if (folder.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "minigolf-trackbot-XXXXXX").string();
        folder = ::mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::path("trackbot-data");
    }
    std::filesystem::create_directories(folder);
    engine::DataFolder::SetOverride(folder);
    engine::Preferences::Reload();

    if (!courseFileOption.empty() && player.rounds == 0) {
        std::fprintf(stderr, "--course-file needs --player: the real game plays only the built-in courses\n");
        return 2;
    }
    const std::filesystem::path courseFile =
        !courseFileOption.empty() ? std::filesystem::path(courseFileOption)
                                  : std::filesystem::path(MINIGOLF_CONTENT_DIR) / "courses" /
                                        (course == 0 ? "park.json" : "rooftops.json");
    game::trackkit::CourseResult parsed = game::trackkit::LoadCourseFile(courseFile);
    if (!parsed.ok()) {
        for (const auto& e : parsed.errors) std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 2;
    }
    const int trackCount = static_cast<int>(parsed.course->tracks.size());
    trackbot::ShotPlanner planner(courseFile, *parsed.course);
    const std::string saveName(GameManager::saveLocation[static_cast<std::size_t>(course)]);

    int first = 0, last = trackCount - 1;
    if (onlyTrack > trackCount) {
        std::fprintf(stderr, "course %d has %d tracks\n", course, trackCount);
        return 2;
    }
    if (player.rounds > 0) {
        if (onlyTrack > 0) first = last = onlyTrack - 1;
        return PlayLikeAPlayer(course, *parsed.course, planner, first, last, player, parTolerance,
                               perfectRule);
    }
    if (onlyTrack > 0) {
        first = last = onlyTrack - 1;
        // A saved game pointing at the track, with the tracks before it played at par.
        GameStateData start;
        start.currentTrackId = first;
        for (int t = 0; t < first; ++t) start.trackHits.Add(parsed.course->tracks[static_cast<std::size_t>(t)].par);
        Savable<GameStateData>(saveName).Save(start);
    } else {
        Savable<GameStateData>(saveName).Delete();
    }

    int holed = 0, totalStrokes = 0, totalPar = 0;
    bool menuReached = false;
    bool allGood = true;
    for (int track = first; track <= last; ++track) {
        const int par = parsed.course->tracks[static_cast<std::size_t>(track)].par;
        int strokes = 0;
        bool inGoal = false;
        std::string failure;
        for (;;) {
            // Reach the resting ball in the real game (it saves it), then leave.
            engine::Vec3 ball;
            int maxStrokes = 0;
            {
                ResetSingletons();
                Game g(course);
                g.RunUntil([] { return false; }, 0.1f);
                if (!g.RunUntil([&] { return Resting(g); }, 20)) {
                    failure = "the ball did not settle at the start";
                    break;
                }
                ball = Ball::Instance()->transform().position();
                strokes = g.gm().CurrentTrackHits();
                maxStrokes = g.gm().maxStrokes;
            }
            // A dry run of the visit that takes the shot finds where the moving obstacles
            // will stand when it is taken: every visit from the saved game runs the same.
            trackbot::ObstaclePoses obstacles;
            {
                ResetSingletons();
                Game g(course);
                g.RunUntil([] { return false; }, 0.1f);
                if (g.RunUntil([&] { return Resting(g); }, 5)) {
                    ball = Ball::Instance()->transform().position();
                    obstacles = trackbot::ObstaclePoses::Of(g.gm().tracks[static_cast<std::size_t>(track)]->gameObject());
                }
            }
            const trackbot::Shot shot = planner.Plan(track, ball, obstacles);
            // Take the shot in the real game, from the saved game.
            ResetSingletons();
            Game g(course);
            g.RunUntil([] { return false; }, 0.1f);  // past the resumed ball's first physics steps
            if (!g.RunUntil([&] { return Resting(g); }, 5)) {
                failure = "the saved ball was not offered a shot";
                break;
            }
            if (shot.wait > 0) {
                // As a player waits for a turntable's next rest; it may carry the ball meanwhile.
                g.RunUntil([] { return false; }, shot.wait);
                if (!Resting(g)) {
                    failure = "the ball was still moving when the planned wait was over";
                    break;
                }
            }
            const int before = g.gm().CurrentTrackHits();
            Ball::Instance()->Hit(shot.direction, shot.strength);
            if (g.gm().CurrentTrackHits() != before + 1) {
                failure = "the game refused the shot";
                break;
            }
            const bool settled = g.RunUntil([&] { return Resting(g) || TrackOver(g); }, 20);
            strokes = g.gm().CurrentTrackHits();
            if (!settled) {
                failure = "a shot did not come to rest within 20 seconds";
                break;
            }
            if (TrackOver(g)) {
                inGoal = g.gm().InGoal();
                g.RunUntil([&] { return g.state() != UIState::ParMessage; }, 3);
                if (!inGoal) failure = "out of strokes";
                if (track < trackCount - 1) {
                    g.gm().NextTrack();  // saved as Start for the next track
                } else if (first == 0) {
                    // The whole course played: "Continue" submits it and returns to the menu.
                    g.gm().NextTrack();
                    menuReached = g.RunUntil([] { return engine::SceneManager::IsLoaded("TicketMainMenu"); }, 8);
                }
                break;
            }
            if (strokes >= maxStrokes) {
                failure = "out of strokes";
                break;
            }
        }
        std::printf("track %d par %d strokes %d%s%s\n", track + 1, par, strokes, failure.empty() ? "" : "  FAILED: ",
                    failure.c_str());
        std::fflush(stdout);
        totalStrokes += strokes;
        totalPar += par;
        if (inGoal && failure.empty())
            ++holed;
        else
            allGood = false;
    }
    const int played = last - first + 1;
    std::printf("course %d: %d of %d tracks holed, %d strokes against par %d\n", course, holed, played, totalStrokes,
                totalPar);
    if (first == 0 && last == trackCount - 1 && trackCount == ScoreManager::kTracks) {
        // What the menu's course card shows afterwards, read back from the records file.
        ResetSingletons();
        ScoreManager& records = ScoreManager::Instance();
        const bool complete = records.GetLevelCompleted(course);
        std::printf("back in the menu: %s, record %d%s\n", menuReached ? "yes" : "no", records.GetLevelRecord(course),
                    complete ? "" : " (incomplete)");
        if (!menuReached || !complete || records.GetLevelRecord(course) != totalStrokes) allGood = false;
    }
    if (dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return allGood ? 0 : 1;
}
