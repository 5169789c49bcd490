/*
 * Computes the linear gain of sounds from a tree of groups whose levels are in decibels. Named
 * parameters write their value to a group's level, and the gain is worked out on demand by walking
 * from a group up to the root. Nothing is cached, so a changed level counts at the next query. A
 * group has to be added to the mixer before a parameter can be bound to it.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

// -20 dB gives 0.1 and 0 dB gives 1; 40 dB is first cut to 20 and gives 10.
float DecibelsToGain(float decibels) {
    if (!(decibels > kSilenceDecibels)) return 0.0f;  // NaN is silence too
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

// Levels of -20 under -20 give 0.1 * 0.1 = 0.01, and one silent ancestor mutes everything below
// it.
float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent()) gain *= DecibelsToGain(g->volumeDecibels());
    return gain;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    // Must stay the first entry, because master() returns groups_.front().
    groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
    auto mixer = std::make_shared<AudioMixer>("Main");
    mixer->ExposeParameter("sfxVol", mixer->AddGroup("SFX"));
    mixer->ExposeParameter("musicVol", mixer->AddGroup("Music"));
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string_view name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    // An existing name wins even when a different parent is passed; the group is not moved.
    if (auto existing = FindGroup(name)) return existing;
    assert((!parent || std::find(groups_.begin(), groups_.end(), parent) != groups_.end()) &&
           "parent group belongs to another mixer");
    groups_.push_back(std::make_shared<AudioMixerGroup>(std::string(name), parent ? parent : master()));
    return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g;
    return nullptr;
}

void AudioMixer::ExposeParameter(std::string_view name, const std::shared_ptr<AudioMixerGroup>& group) {
    assert(group && std::find(groups_.begin(), groups_.end(), group) != groups_.end() &&
           "exposed group belongs to another mixer");
    // Exposing a name again rebinds it to the new group, so names stay unique.
    for (Parameter& p : parameters_) {
        if (p.name == name) {
            p.group = group;
            p.value = group->volumeDecibels();
            return;
        }
    }
    parameters_.push_back({std::string(name), group, group->volumeDecibels()});
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto it = std::find_if(parameters_.begin(), parameters_.end(),
                           [&](const Parameter& q) { return q.name == name; });
    if (it == parameters_.end()) {
        Log::Warning("Audio: mixer " + name_ + " has no exposed parameter '" + std::string(name) + "'");
        return false;
    }
    // Kept uncapped; the limits apply only in DecibelsToGain.
    it->value = value;
    it->group->SetVolumeDecibels(value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    value = p->value;
    return true;
}

}  // namespace engine
