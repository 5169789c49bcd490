#pragma once
// AudioSource: the component that plays sounds for its object (the ball's hits, interface
// clicks). Sounds go to the output group; each PlayOneShot is a voice of its own, so
// overlapping sounds do not cut each other off.
//
// Without an installed AudioSystem nothing plays (there is nowhere to play it).

#include <cstdint>
#include <memory>

#include "engine/core/component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Cloneable<AudioSource> {
public:
    /// Plays `clip` once at volume × volumeScale (linear, not clamped: a scale of 2 is
    /// twice as loud, kept clean by the output limiter). Does nothing on a disabled source
    /// or an inactive object, like the rest of a component's behaviour.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    /// The source's looping sound (one at a time): starts `clip` looping at volume ×
    /// volumeScale, or, when that clip already loops here, only changes its volume. It stops
    /// with StopLoop, when the source is disabled or destroyed, and with its object.
    void PlayLoop(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void StopLoop();
    /// Whether the looping sound plays now.
    bool looping() const;

    void OnDisable() override { StopLoop(); }
    void OnDestroy() override { StopLoop(); }

    /// The mixer group the sounds go to; null sends them straight to the output.
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }
    /// The source's own volume, linear 0..1 (default 1).
    float volume() const { return volume_; }
    void SetVolume(float volume) { volume_ = volume; }

private:
    // A copy of a source (a cloned object) starts without the original's loop.
    struct Loop {
        std::uint64_t voice = 0;
        std::shared_ptr<AudioClip> clip;
        Loop() = default;
        Loop(const Loop&) {}
        Loop& operator=(const Loop&) { return *this; }
    };
    std::shared_ptr<AudioMixerGroup> group_;
    float volume_ = 1.0f;
    Loop loop_;
};

/// MusicTrack: the looping music of a scene. When it starts (its scene has loaded) it asks
/// the AudioSystem for its clip, which crossfades from the music of the scene before; a
/// scene whose music is the same keeps it playing without a break. The music goes on after
/// the track is destroyed, until another track asks for other music.
class MusicTrack : public Cloneable<MusicTrack> {
public:
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1.0f;
    float crossfadeSeconds = -1.0f;  // negative: the system's default

    void Start() override;
};

}  // namespace engine
