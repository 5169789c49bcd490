#pragma once
// AudioSystem: the engine's sound. Owns the backend (SDL2_mixer, or the silent one), the
// game's main mixer, the voices that play, and the looping music with its crossfade.
//
// Install once, before scenes that play sounds are built:
//   engine.AddSystem<engine::AudioSystem>(engine::AudioSettings{.headless = headless});
// With `headless`, or when no sound device can be opened, the silent backend runs: sounds
// last as long as they would and are listed in recentlyPlayed(), but make no noise. The
// device case writes one warning line; headless writes one information line.
//
// Each frame (LateFrame) every voice's gain is recomputed from its group's level in the
// mixer, its volume scale and its fade, so a change of "sfxVol" or "musicVol" reaches the
// sounds already playing within a frame. Music fades count real time: they run while the
// game is paused (time scale 0). Main thread only.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace engine {

class AudioClip;

struct AudioSettings {
    bool headless = false;              // no device at all: the silent backend
    int frequency = 44100;              // requested device rate (the device may differ)
    int chunkFrames = 1024;             // device buffer, in sample frames
    int channels = 24;                  // voices that can sound at once
    float musicCrossfadeSeconds = 1.0f; // PlayMusic's default crossfade
    double streamSeconds = 5.0;         // Ogg Vorbis clips this long or longer are decoded as they play
};

/// One sound started through the system, newest last (see recentlyPlayed()).
struct PlayedSound {
    std::string clip;       // the clip's name
    float volumeScale = 1;  // as asked by the caller
    std::string group;      // output group name, empty for none
    bool music = false;
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioSettings settings = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The installed system of the current engine, or null.
    static AudioSystem* Current();

    /// "sdl" or "null".
    std::string_view backendName() const { return backend_->name(); }
    bool IsSilent() const { return backendName() == "null"; }
    /// The game's mixer ("Master", "SFX"/"sfxVol", "Music"/"musicVol"); scenes hand it out.
    const std::shared_ptr<AudioMixer>& mainMixer() const { return mainMixer_; }

    /// Decodes a clip ahead of its first play; a clip long enough to be streamed is only
    /// checked (its decoder opened once), so a bad file warns at load rather than at play.
    void Prepare(const std::shared_ptr<AudioClip>& clip);

    /// Plays the clip once at volumeScale (linear; 1 = as recorded, not clamped) through
    /// `group` (null: straight to the output at unity). A null clip plays nothing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale,
                     const std::shared_ptr<AudioMixerGroup>& group);

    /// Loops `clip` as the music, crossfading from the music playing now over
    /// `crossfadeSeconds` (negative: the settings' default). Asking for the clip that is
    /// already the music changes nothing. A null clip fades the music out.
    void PlayMusic(const std::shared_ptr<AudioClip>& clip, const std::shared_ptr<AudioMixerGroup>& group,
                   float crossfadeSeconds = -1.0f, float volumeScale = 1.0f);
    void StopMusic(float fadeSeconds = -1.0f) { PlayMusic(nullptr, nullptr, fadeSeconds); }

    /// Loops `clip` at volumeScale through `group` until StopLoop: a sound that lasts as long
    /// as something goes on (a ball rolling). Its volume may change every frame. Returns the
    /// loop's handle, 0 when nothing plays (a null clip, no free voice).
    VoiceHandle PlayLoop(const std::shared_ptr<AudioClip>& clip, float volumeScale,
                         const std::shared_ptr<AudioMixerGroup>& group);
    void SetLoopVolume(VoiceHandle loop, float volumeScale);
    void StopLoop(VoiceHandle loop);
    bool IsPlaying(VoiceHandle voice) const;
    /// Whether every voice is held (the program is in the background).
    bool suspended() const { return suspended_; }
    /// The clip the music is (or is fading in to); null when none.
    const AudioClip* music() const;

    /// A voice as the system sees it, for tests and state dumps.
    struct VoiceInfo {
        std::string clip;
        bool music = false;
        bool loop = false;  // a PlayLoop voice
        float fade = 1;     // 0..1, the crossfade's share
        float gain = 0;     // linear gain sent to the backend
    };
    std::vector<VoiceInfo> Voices() const;
    /// Bytes of decoded samples the backend holds (decoded clips, streaming buffers).
    std::size_t decodedBytes() const { return backend_->DecodedBytes(); }
    /// The last sounds started (at most 64), oldest first.
    const std::deque<PlayedSound>& recentlyPlayed() const { return played_; }

    void LateFrame() override;

private:
    struct Voice {
        VoiceHandle handle = 0;
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<AudioMixerGroup> group;
        float volumeScale = 1;
        bool music = false;
        bool loop = false;
        float fade = 1;
        float fadeTarget = 1;
        float fadeRate = 0;  // fade units per second, > 0
        float Gain() const;
    };
    void UpdateVoices(float realSeconds);
    void Remember(const AudioClip& clip, float volumeScale, const AudioMixerGroup* group, bool music);

    AudioSettings settings_;
    std::unique_ptr<AudioBackend> backend_;
    Handler<bool> onBackground;
    std::shared_ptr<AudioMixer> mainMixer_;
    std::vector<Voice> voices_;
    std::deque<PlayedSound> played_;
    bool suspended_ = false;
};

}  // namespace engine
