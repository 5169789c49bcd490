// The ball's rolling voice on the ball stage: louder the faster the ball rolls, softer off
// the fairway, silent in the air and at rest, cut by a pause.

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "game/ball/rolling_sound.h"
#include "tests/game/ball/ball_stage.h"

namespace {

using ballstage::BallStage;
using engine::Vec3;
using Ground = RollingSound::Ground;

// The result points into a static vector that the next call overwrites, so read what you need from
// it before calling again. Null means that no looping voice of this clip is playing.
const engine::AudioSystem::VoiceInfo* RollVoice(const engine::AudioSystem& audio) {
    static std::vector<engine::AudioSystem::VoiceInfo> voices;
    voices = audio.Voices();
    for (const auto& v : voices)
        if (v.loop && v.clip == "roll_loop") return &v;
    return nullptr;
}

TEST(RollingSound, LoudnessFollowsTheSpeedAndTheGround) {
    RollingSound roll;
    // Starts below any volume so that the first comparison passes at speed 0. The speeds must stay
    // in ascending order, as each volume is compared with the one before it.
    float last = -1;
    for (float speed : {0.0f, 0.03f, 0.1f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f}) {
        SCOPED_TRACE(speed);
        const float fairway = roll.VolumeFor(speed, Ground::Fairway);
        EXPECT_GE(fairway, last) << "never quieter when faster";
        EXPECT_LE(fairway, roll.maxVolume);
        EXPECT_NEAR(roll.VolumeFor(speed, Ground::Rough), fairway * roll.roughShare, 1e-6f);
        EXPECT_EQ(roll.VolumeFor(speed, Ground::Air), 0);
        last = fairway;
    }
    EXPECT_EQ(roll.VolumeFor(roll.quietSpeed * 0.5f, Ground::Fairway), 0) << "a creeping ball is silent";
    EXPECT_GT(roll.VolumeFor(0.3f, Ground::Fairway), 0.1f * roll.maxVolume) << "a slow roll is heard";
    EXPECT_FLOAT_EQ(roll.VolumeFor(8.0f, Ground::Fairway), roll.maxVolume);
}

TEST(RollingSound, PlaysWhileTheBallRollsAndStopsAtRestAndOnPause) {
    BallStage s;
    // A centre at -0.05 with a height of 0.1 puts the top at y = 0, so the ball can be moved here
    // at its starting height.
    s.Box("Rough", {3, -0.05f, 2}, {2, 0.1f, 2});  // ground off the fairway
    auto* roll = s.ballObject->AddComponent<RollingSound>();
    roll->clip = ballstage::Sound("roll_loop");
    ASSERT_NE(roll->clip, nullptr);
    s.Step(2);
    EXPECT_EQ(RollVoice(s.audio), nullptr) << "silent at rest";

    // The ground under the ball, wherever it is put.
    const Vec3 start = s.ballObject->transform().position();
    // No frame runs between the move and the query, so the lookup has to use the ball's current
    // position.
    for (auto [at, ground] : {std::pair{start, Ground::Fairway}, std::pair{Vec3(3, start.y, 2), Ground::Rough},
                              std::pair{start + Vec3(0, 0.5f, 0), Ground::Air}}) {
        s.ballObject->transform().SetPosition(at);
        EXPECT_EQ(roll->GroundUnder(), ground);
    }
    s.ballObject->transform().SetPosition(start);

    s.ball->Hit({0, 0, 1}, 0.4f);
    // Starting values for a maximum and a minimum. If no slow frame were sampled, slowGain would
    // stay 1 and the final comparison would demand a fast gain above 1.3.
    float fastGain = 0, slowGain = 1;
    bool paused = false;
    // The limit ends the test if the ball never settles; the sleep assertion after the loop then
    // fails.
    for (int frame = 0; frame < 3000; ++frame) {
        s.Step();
        if (s.body->IsSleeping()) break;
        const float speed = glm::length(s.body->velocity());
        const auto* voice = RollVoice(s.audio);
        // The first 21 frames are skipped, and speeds from 0.8 to 2.5 count for neither band,
        // which keeps the fast and slow samples clearly apart.
        if (frame > 20 && speed > 2.5f && voice) fastGain = std::max(fastGain, voice->gain);
        if (frame > 20 && speed < 0.8f && speed > 0.3f && voice) slowGain = std::min(slowGain, voice->gain);
        // Runs once, on the first frame slower than 1.5, while the ball must still be audible.
        if (!paused && speed < 1.5f) {
            ASSERT_NE(voice, nullptr) << "rolling: the voice plays";
            engine::Time::timeScale = 0;
            s.Step(2);
            // An EXPECT rather than an ASSERT: a failed ASSERT would return at once and leave the
            // time scale at 0 for later tests.
            EXPECT_EQ(RollVoice(s.audio), nullptr) << "a pause cuts it";
            engine::Time::timeScale = 1;
            s.Step(2);
            EXPECT_NE(RollVoice(s.audio), nullptr) << "and it comes back with the game";
            paused = true;
        }
    }
    // Shows that the pause branch was really reached, since its checks would otherwise be skipped
    // silently.
    EXPECT_TRUE(paused);
    EXPECT_GT(fastGain, 0);
    EXPECT_GT(fastGain, slowGain * 1.3f) << "louder fast than slow";
    ASSERT_TRUE(s.body->IsSleeping());
    s.Step(2);
    EXPECT_EQ(RollVoice(s.audio), nullptr) << "silent at rest";
    EXPECT_EQ(roll->volume(), 0);
}

}  // namespace
