// Real shots into the cups of the real courses, through physics, the goal trigger and the
// course controller. The shots are laid out from each track's own hole at test time (no
// stored positions), so the table follows the tracks when they change.
//
// What must hold for every shot: a ball whose centre drops below the floor inside the cup
// ends in goal, and no ball comes to rest over the open cup. The table must also hold both
// kinds of ending, or it would prove nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "game/ball/ball.h"
#include "game/ball/hit_button.h"
#include "game/course/game_manager.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/course/track.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/course_world.h"
#include "game/scenes/track_kit/course_parser.h"
#include "game/scenes/track_kit/track_blueprint.h"
#include "tests/support/cup_approach.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

using engine::Object;
using engine::Vec3;
namespace kit = game::trackkit;

namespace {

const std::filesystem::path kCourses = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "courses";
constexpr float kFrame = 0.02f;

struct Shot {
    int track = 0;
    Vec3 from{0};        // ball centre
    Vec3 direction{0};   // unit, level
    float strength = 0;  // relative, 0..1
    std::string what;
};

struct Outcome {
    bool dropped = false;  // centre below the floor inside the cup at some frame
    bool inGoal = false;
    bool restedOverCup = false;
    Vec3 end{0};
};

class CupShots {
public:
    explicit CupShots(const char* courseFile) : file_(kCourses / courseFile) {
        kit::CourseResult parsed = kit::LoadCourseFile(file_);
        EXPECT_TRUE(parsed.ok()) << courseFile;
        if (parsed.ok()) course_ = std::move(*parsed.course);
    }
    const kit::CourseDef& course() const { return course_; }
    kit::TrackBlueprint Blueprint(int track) const { return kit::BuildTrackBlueprint(course_, track); }

    // A course scene resumed from a saved game with the ball at rest at `from` on `track`, one
    // stroke taken on each track before it and `hits` on this one.
    struct Resumed {
        engine::testing::TempDataFolder folder;
        engine::testing::TestWorld world;
        GameManager* gm = nullptr;
        Ball* ball = nullptr;
    };
    void Resume(Resumed& r, int track, const Vec3& from, const Vec3& facing, int hits) const {
        ScoreManager::ResetForTests();
        SettingsManager::ResetForTests();
        AudioManager::ResetForTests();
        r.world.engine().AddSystem<engine::PhysicsWorld>();
        GameStateData saved;
        saved.currentTrackId = track;
        for (int i = 0; i < track; ++i) saved.trackHits.Add(1);
        saved.currentTrackHits = hits;
        saved.state = GameStateData::State::OnTrack;
        saved.SetBallPosition(from);
        saved.SetCameraRotation(engine::math::LookRotation(facing, engine::math::kUp));
        Savable<GameStateData>(std::string(GameManager::saveLocation[static_cast<std::size_t>(level())])).Save(saved);

        GameManager*& gm = r.gm;
        Ball*& ball = r.ball;
        r.world.Build([&] {
            game::CourseWorld built = game::BuildCourseWorld(file_);
            Object* canvas = engine::ui::CreateCanvas("HUD", {1920, 1080});
            auto* slider = engine::ui::CreateSlider("Strength", canvas, {0, 0}, {400, 60});
            auto* button = engine::ui::CreateElement("HitButton", canvas, {0, -300}, {200, 200})->AddComponent<HitButton>();
            button->slider = slider;
            built.ball->strengthSlider = slider;
            gm = Object::Create("GameManager")->AddComponent<GameManager>();
            gm->level = level();
            gm->tracks = built.tracks;
            gm->guiManager.hitButton = button;
            gm->guiManager.pauseScene = "Pause";
            ball = built.ball.Get();
        });
    }

    // Plays one shot in a fresh course scene whose saved game has the ball resting at the
    // shot's place on its track.
    Outcome Play(const Shot& shot) const {
        Resumed r;
        Resume(r, shot.track, shot.from, shot.direction, 0);
        engine::testing::TestWorld& world = r.world;
        GameManager* gm = r.gm;
        Ball* ball = r.ball;
        auto* body = ball->gameObject().GetComponent<engine::Rigidbody>();
        const bool placed = world.StepUntil(
            [&] { return gm->guiManager.UiState() == UIState::AimView && body->IsSleeping(); }, 200, kFrame);
        EXPECT_TRUE(placed) << shot.what << ": the ball should rest where the saved game put it";
        Outcome out;
        if (!placed) return out;
        ball->Hit(shot.direction, shot.strength);
        EXPECT_EQ(gm->CurrentTrackHits(), 1) << shot.what;

        const kit::TrackBlueprint bp = Blueprint(shot.track);
        const float holeRadius = course_.kit.holeRadius;
        auto overCup = [&](const Vec3& p) {
            return glm::length(Vec3(p.x - bp.holeCenter.x, 0, p.z - bp.holeCenter.z)) < holeRadius;
        };
        // Up to 20 s of game time; the goal or the next rest ends the shot.
        for (int frame = 0; frame < 1000; ++frame) {
            world.Step(1, kFrame);
            const Vec3 p = ball->transform().position();
            if (overCup(p) && p.y < bp.holeCenter.y) out.dropped = true;
            if (gm->InGoal()) out.inGoal = true;
            if (gm->guiManager.UiState() != UIState::RollingView) break;
        }
        out.end = ball->transform().position();
        out.restedOverCup = !out.inGoal && body->IsSleeping() && overCup(out.end);
        return out;
    }

    // A level place at `distance` from the hole from which a ball rolls straight into the cup,
    // with only this track's colliders on.
    std::optional<Vec3> ApproachPoint(int track, float distance) const {
        const kit::TrackBlueprint bp = Blueprint(track);
        engine::testing::TestWorld world;
        world.engine().AddSystem<engine::PhysicsWorld>();
        std::vector<engine::Ref<Track>> tracks;
        world.Build([&] { tracks = game::BuildCourseWorld(file_).tracks; });
        world.Step(1, kFrame);
        for (auto& t : tracks) t->DisableCollisions();
        tracks[static_cast<std::size_t>(track)]->EnableCollisions();
        return engine::testing::ClearApproach(bp.holeCenter, course_.kit.holeRadius, course_.kit.ballRadius, distance);
    }

private:
    int level() const { return course_.theme == kit::Theme::Park ? 0 : 1; }

    std::filesystem::path file_;
    kit::CourseDef course_;
};

struct Tally {
    int goals = 0, misses = 0, drops = 0;
    std::ostringstream table;
};

void Check(const Shot& shot, const Outcome& out, Tally& tally) {
    tally.goals += out.inGoal;
    tally.misses += !out.inGoal;
    tally.drops += out.dropped;
    tally.table << shot.what << (out.inGoal ? ": goal" : ": no goal") << (out.dropped ? ", dropped" : "")
                << ", ends at (" << out.end.x << ", " << out.end.y << ", " << out.end.z << ")\n";
    EXPECT_FALSE(out.dropped && !out.inGoal) << shot.what << ": fell into the cup but did not count";
    EXPECT_FALSE(out.restedOverCup) << shot.what << ": hovers over the open cup at (" << out.end.x << ", "
                                    << out.end.y << ", " << out.end.z << ")";
}

void CleanUp() {
    ScoreManager::ResetForTests();
    SettingsManager::ResetForTests();
    AudioManager::ResetForTests();
}

}  // namespace

// The first park track, straight from its start at the hole, with the strengths the shot
// button gives when released one frame apart, from in the cup to far past it.
TEST(CupShots, StraightShotsFromTheFirstParkStartEitherHoleOrPassNoneHovers) {
    CupShots park("park.json");
    const kit::TrackBlueprint bp = park.Blueprint(0);
    const Vec3 from = bp.start.position;
    const Vec3 toHole = Vec3(bp.holeCenter.x - from.x, 0, bp.holeCenter.z - from.z);
    Tally tally;
    for (int i = 0; i <= 30; ++i) {
        Shot shot;
        shot.track = 0;
        shot.from = from;
        shot.direction = glm::normalize(toHole);
        shot.strength = static_cast<float>(23 + i) / 75.0f;  // what the shot button gives 4.40 s to 4.90 s
        shot.what = "park 1 straight, strength " + std::to_string(shot.strength);
        Check(shot, park.Play(shot), tally);
    }
    EXPECT_GT(tally.goals, 0) << tally.table.str();
    EXPECT_GT(tally.misses, 0) << tally.table.str();
    CleanUp();
}

// Two later tracks, one of each course: from a clear approach half a metre out, aimed at the
// centre and ever farther off it towards the lip, each at a gentle, a brisk and a fast pace.
TEST(CupShots, AngledAndFastLipsOnLaterTracksEitherHoleOrRollOnNoneHovers) {
    Tally tally;
    for (const char* file : {"park.json", "rooftops.json"}) {
        CupShots course(file);
        int chosen = -1;
        std::optional<Vec3> from;
        for (int t = 1; t < static_cast<int>(course.course().tracks.size()) && !from; ++t) {
            from = course.ApproachPoint(t, 0.5f);
            chosen = t;
        }
        ASSERT_TRUE(from) << file << ": no track has a clear level approach to its hole";
        const kit::TrackBlueprint bp = course.Blueprint(chosen);
        const Vec3 toHole = glm::normalize(Vec3(bp.holeCenter.x - from->x, 0, bp.holeCenter.z - from->z));
        const Vec3 across(toHole.z, 0, -toHole.x);
        const float holeRadius = course.course().kit.holeRadius;
        for (float off : {0.0f, 0.4f, 0.7f, 0.95f}) {
            const Vec3 aim = bp.holeCenter + across * (off * holeRadius);
            const Vec3 dir = glm::normalize(Vec3(aim.x - from->x, 0, aim.z - from->z));
            for (float strength : {0.06f, 0.12f, 0.2f, 0.3f}) {
                Shot shot;
                shot.track = chosen;
                shot.from = *from;
                shot.direction = dir;
                shot.strength = strength;
                shot.what = std::string(file) + " track " + std::to_string(chosen + 1) + ", aim " +
                            std::to_string(off) + " of the radius off, strength " + std::to_string(strength);
                Check(shot, course.Play(shot), tally);
            }
        }
    }
    EXPECT_GT(tally.goals, 0) << tally.table.str();
    EXPECT_GT(tally.misses, 0) << tally.table.str();
    std::cout << tally.table.str();
    CleanUp();
}

// A game saved with the ball at rest on the first park cup's lip, its centre over the
// opening (as a ball that came to rest there used to be saved): resumed, the ball drops in
// and the track ends in goal with the strokes already taken.
TEST(CupShots, ABallSavedOnTheLipDropsInWhenTheGameResumes) {
    CupShots park("park.json");
    const kit::TrackBlueprint bp = park.Blueprint(0);
    const float holeRadius = park.course().kit.holeRadius, ballRadius = park.course().kit.ballRadius;
    const Vec3 toStart = glm::normalize(Vec3(bp.start.position.x - bp.holeCenter.x, 0, bp.start.position.z - bp.holeCenter.z));
    for (float offset : {0.95f, 0.98f}) {
        SCOPED_TRACE(offset);
        const Vec3 onLip = bp.holeCenter + toStart * (offset * holeRadius) + Vec3(0, ballRadius, 0);
        CupShots::Resumed r;
        park.Resume(r, 0, onLip, -toStart, 1);
        EXPECT_TRUE(r.world.StepUntil([&] { return r.gm->InGoal(); }, 150, kFrame))
            << "rests at " << r.ball->transform().position().x << ", " << r.ball->transform().position().z;
        EXPECT_EQ(r.gm->CurrentTrackHits(), 1);
    }
    CleanUp();
}
