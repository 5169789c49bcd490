#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "tests/engine/audio/wav_writer.h"

namespace engine {
namespace {

constexpr float kFrame = 0.02f;

std::shared_ptr<AudioClip> Sine(const char* name, double seconds) {
    return AudioClip::FromBytes(name, audiotest::MakeSineWav(seconds, 440, 0.5, 1, 8000));
}

// Sets an environment variable for the scope of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

const AudioSystem::VoiceInfo* FindVoice(const std::vector<AudioSystem::VoiceInfo>& voices, const std::string& clip) {
    for (const auto& v : voices)
        if (v.clip == clip) return &v;
    return nullptr;
}

TEST(AudioSystem, HeadlessRunsTheSilentBackend) {
    Engine engine;
    LogCapture log;
    auto& audio = engine.AddSystem<AudioSystem>(AudioSettings{.headless = true});
    EXPECT_EQ(audio.backendName(), "null");
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(log.Has(LogLevel::Info, "Audio: headless, sounds are not played"));
    EXPECT_EQ(AudioSystem::Current(), &audio);

    // Sounds still take their time: a 0.1 s clip is over after 0.1 s of frames.
    auto hit = Sine("hit", 0.1);
    audio.PlayOneShot(hit, 0.75f, audio.mainMixer()->FindGroup("SFX"));
    ASSERT_EQ(audio.recentlyPlayed().size(), 1u);
    EXPECT_EQ(audio.recentlyPlayed().back().clip, "hit");
    EXPECT_EQ(audio.recentlyPlayed().back().volumeScale, 0.75f);
    EXPECT_EQ(audio.recentlyPlayed().back().group, "SFX");
    engine.Frame(0.06f);
    EXPECT_EQ(audio.Voices().size(), 1u);
    engine.Frame(0.06f);
    EXPECT_TRUE(audio.Voices().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(AudioSystem, NoDeviceFallsBackToSilenceWithOneWarning) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    Engine engine;
    LogCapture log;
    auto& audio = engine.AddSystem<AudioSystem>();
    EXPECT_EQ(audio.backendName(), "null");
    audio.PlayOneShot(Sine("click", 0.05), 1.0f, nullptr);
    for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("runs silent"));
    EXPECT_EQ(audio.recentlyPlayed().size(), 1u);
}

TEST(AudioSystem, MixerChangesReachPlayingVoices) {
    Engine engine;
    auto& audio = engine.AddSystem<AudioSystem>(AudioSettings{.headless = true});
    auto mixer = audio.mainMixer();
    audio.PlayOneShot(Sine("long", 5.0), 2.0f, mixer->FindGroup("SFX"));
    ASSERT_EQ(audio.Voices().size(), 1u);
    EXPECT_FLOAT_EQ(audio.Voices()[0].gain, 2.0f);

    mixer->SetFloat("sfxVol", 20);
    engine.Frame(kFrame);
    EXPECT_NEAR(audio.Voices()[0].gain, 20.0f, 1e-3f);
    mixer->SetFloat("sfxVol", -80);
    engine.Frame(kFrame);
    EXPECT_EQ(audio.Voices()[0].gain, 0.0f);
    mixer->SetFloat("musicVol", -80);  // another group: no effect
    mixer->SetFloat("sfxVol", -6.0206f);
    engine.Frame(kFrame);
    EXPECT_NEAR(audio.Voices()[0].gain, 1.0f, 1e-3f);
}

TEST(AudioSystem, MusicCrossfadesAndKeepsTheSameTrack) {
    Engine engine;
    auto& audio = engine.AddSystem<AudioSystem>(AudioSettings{.headless = true});
    auto group = audio.mainMixer()->FindGroup("Music");
    auto menu = Sine("music_menu", 2.0);
    auto park = Sine("music_park", 2.0);

    audio.PlayMusic(menu, group, 0.2f);
    for (int i = 0; i < 20; ++i) engine.Frame(kFrame);  // past the fade-in and past the clip's end
    ASSERT_EQ(audio.Voices().size(), 1u);
    EXPECT_EQ(audio.Voices()[0].fade, 1.0f);
    EXPECT_EQ(audio.music(), menu.get());

    // Asking again for the same music keeps the voice (no restart, no new play).
    const auto plays = audio.recentlyPlayed().size();
    audio.PlayMusic(menu, group, 0.2f);
    EXPECT_EQ(audio.recentlyPlayed().size(), plays);

    // A paused game (time scale 0) does not freeze the crossfade: it runs on real time.
    Time::timeScale = 0;
    audio.PlayMusic(park, group, 0.2f);
    EXPECT_EQ(audio.music(), park.get());
    for (int i = 0; i < 5; ++i) engine.Frame(kFrame);  // half-way
    auto voices = audio.Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_NEAR(FindVoice(voices, "music_menu")->fade, 0.5f, 1e-3f);
    EXPECT_NEAR(FindVoice(voices, "music_park")->fade, 0.5f, 1e-3f);
    for (int i = 0; i < 6; ++i) engine.Frame(kFrame);
    voices = audio.Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "music_park");
    EXPECT_EQ(voices[0].fade, 1.0f);

    // Back to the park music before it has faded out: it fades back in, not from the start.
    audio.PlayMusic(menu, group, 0.2f);
    engine.Frame(kFrame);
    const auto playsBefore = audio.recentlyPlayed().size();
    audio.PlayMusic(park, group, 0.2f);
    EXPECT_EQ(audio.recentlyPlayed().size(), playsBefore);
    voices = audio.Voices();
    EXPECT_EQ(voices.size(), 2u);
    EXPECT_NEAR(FindVoice(voices, "music_park")->fade, 0.9f, 1e-3f);
    for (int i = 0; i < 11; ++i) engine.Frame(kFrame);
    voices = audio.Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "music_park");

    audio.StopMusic(0);
    EXPECT_TRUE(audio.Voices().empty());
    EXPECT_EQ(audio.music(), nullptr);
}

TEST(AudioSystem, SourcesAndMusicTracksPlayFromTheirScene) {
    Engine engine;
    auto& audio = engine.AddSystem<AudioSystem>(AudioSettings{.headless = true});
    engine.CreateEmptyScene("Test");

    Object* ball = Object::Create("Ball");
    auto* source = ball->AddComponent<AudioSource>();
    source->SetOutputAudioMixerGroup(audio.mainMixer()->FindGroup("SFX"));
    source->SetVolume(0.5f);
    auto hole = Sine("hole", 0.5);
    source->PlayOneShot(hole, 0.75f);
    ASSERT_EQ(audio.recentlyPlayed().size(), 1u);
    EXPECT_FLOAT_EQ(audio.recentlyPlayed().back().volumeScale, 0.375f);

    // A sound asked of an inactive object is not played.
    ball->SetActive(false);
    source->PlayOneShot(hole, 1.0f);
    EXPECT_EQ(audio.recentlyPlayed().size(), 1u);

    Object* music = Object::Create("Music");
    auto* track = music->AddComponent<MusicTrack>();
    track->clip = Sine("music_park", 3.0);
    track->outputAudioMixerGroup = audio.mainMixer()->FindGroup("Music");
    EXPECT_EQ(audio.music(), nullptr);  // starts with the frame
    engine.Frame(kFrame);
    EXPECT_EQ(audio.music(), track->clip.get());
    EXPECT_TRUE(audio.recentlyPlayed().back().music);
}

// A loop lasts until stopped (the silent backend keeps it too), follows its volume and its
// group, and a source keeps one: asked again with its clip it only changes the volume; it
// stops with the source; a clone of the source starts without it; the background holds it.
TEST(AudioSystem, LoopsLastUntilStoppedAndFollowTheirSource) {
    Engine engine;
    auto& audio = engine.AddSystem<AudioSystem>(AudioSettings{.headless = true});
    engine.CreateEmptyScene("Test");
    auto roll = Sine("roll", 0.1);
    const auto sfx = audio.mainMixer()->FindGroup("SFX");

    const VoiceHandle loop = audio.PlayLoop(roll, 0.5f, sfx);
    ASSERT_NE(loop, 0u);
    for (int i = 0; i < 20; ++i) engine.Frame(kFrame);  // four times the clip's length
    ASSERT_TRUE(audio.IsPlaying(loop));
    const auto voices = audio.Voices();  // the list is a copy: keep it while its entry is read
    const auto* voice = FindVoice(voices, "roll");
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->loop);
    EXPECT_FALSE(voice->music);
    const float half = voice->gain;
    audio.SetLoopVolume(loop, 1.0f);
    engine.Frame(kFrame);
    EXPECT_NEAR(FindVoice(audio.Voices(), "roll")->gain, half * 2, 1e-5f);
    audio.mainMixer()->SetFloat("sfxVol", -80);  // the group's level reaches the loop like any voice
    engine.Frame(kFrame);
    EXPECT_EQ(FindVoice(audio.Voices(), "roll")->gain, 0.0f);
    audio.mainMixer()->SetFloat("sfxVol", 0);
    audio.StopLoop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_EQ(FindVoice(audio.Voices(), "roll"), nullptr);

    Object* ball = Object::Create("Ball");
    auto* source = ball->AddComponent<AudioSource>();
    source->PlayLoop(roll, 0.2f);
    source->PlayLoop(roll, 0.4f);
    EXPECT_EQ(audio.Voices().size(), 1u) << "one loop a source";
    EXPECT_FLOAT_EQ(audio.Voices().front().gain, 0.4f);
    EXPECT_TRUE(source->looping());
    Object* copy = Object::Instantiate(*ball, nullptr);
    EXPECT_FALSE(copy->GetComponent<AudioSource>()->looping()) << "a clone starts without the loop";
    Object::Destroy(copy);
    engine.Frame(kFrame);
    EXPECT_TRUE(source->looping()) << "destroying the clone leaves the original's loop";

    Lifecycle::OnBackground.Raise(true);
    EXPECT_TRUE(audio.suspended());
    engine.Frame(kFrame);
    EXPECT_TRUE(source->looping()) << "held, not lost";
    Lifecycle::OnBackground.Raise(false);
    EXPECT_FALSE(audio.suspended());

    source->SetEnabled(false);
    EXPECT_FALSE(source->looping());
    EXPECT_TRUE(audio.Voices().empty());
    source->SetEnabled(true);
    source->PlayLoop(roll, 0.3f);
    ASSERT_TRUE(source->looping());
    Object::Destroy(ball);
    engine.Frame(kFrame);
    EXPECT_TRUE(audio.Voices().empty()) << "the loop goes with its object";
}

}  // namespace
}  // namespace engine
