#pragma once
// AudioMixer: a tree of groups, each with a volume in decibels, and float parameters
// exposed by name that drive those volumes ("sfxVol", "musicVol").
//
// Levels are decibels: 0 is unity, negative attenuates, positive amplifies. A level at or
// below kSilenceDecibels (-80) is silence (gain exactly 0); gain is capped at
// kMaxDecibels (+20, ten times), so an out-of-range setting cannot blow up the output.
// The value of an exposed parameter reads back exactly as it was set, even beyond the cap.
// Amplified sound is kept from clipping by the backend's limiter, not here.
//
// Groups are owned by their mixer and shared with the sources and voices that output to
// them, so a group outlives anything that plays through it. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr float kSilenceDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;

/// Linear gain of a level in decibels: 10^(dB/20), 0 at or below -80, capped at +20 dB.
float DecibelsToGain(float decibels);

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : name_(std::move(name)), parent_(std::move(parent)) {}

    const std::string& name() const { return name_; }
    const AudioMixerGroup* parent() const { return parent_.get(); }
    /// This group's own level in decibels (default 0).
    float volumeDecibels() const { return volumeDecibels_; }
    void SetVolumeDecibels(float decibels) { volumeDecibels_ = decibels; }
    /// The linear gain a sound sent to this group gets: the product of this group's gain
    /// and its ancestors'.
    float EffectiveGain() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volumeDecibels_ = 0.0f;
};

class AudioMixer {
public:
    /// A mixer with only its "Master" group.
    explicit AudioMixer(std::string name);
    /// The game's mixer: "Master" with the children "SFX" (exposed as "sfxVol") and "Music"
    /// (exposed as "musicVol"), all at 0 dB.
    static std::shared_ptr<AudioMixer> CreateDefault();

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
    /// Adds a group under `parent` (the master when null). Names are unique in a mixer: an
    /// existing name returns the existing group.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string_view name,
                                              const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    /// The group with this name, or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;

    /// Exposes the volume of `group` (a group of this mixer) as the parameter `name`.
    void ExposeParameter(std::string_view name, const std::shared_ptr<AudioMixerGroup>& group);
    /// Sets an exposed parameter (decibels). An unknown name writes a warning line and
    /// returns false.
    bool SetFloat(std::string_view name, float value);
    /// Reads an exposed parameter into `value`; false (value untouched) for an unknown name.
    bool GetFloat(std::string_view name, float& value) const;

private:
    struct Parameter {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
        float value = 0.0f;
    };
    const Parameter* FindParameter(std::string_view name) const;

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace engine
