/*
 * Keeps a record for each voice it starts and steers the backend through it. The play methods
 * start a backend voice at the record's gain and store the record if a handle came back; from then
 * on LateFrame moves the fades, resends the gains and drops records whose voice has ended. Music
 * takes the same path as a looping voice with the music flag set. At most one music voice has a
 * fade target above 0, and that one is the current music, so PlayMusic crossfades by changing
 * targets.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr std::size_t kPlayedKept = 64;
}

AudioSystem::AudioSystem(AudioSettings settings)
    : settings_(settings), mainMixer_(AudioMixer::CreateDefault()) {
    if (settings_.headless) {
        Log::Info("Audio: headless, sounds are not played");
    } else {
        backend_ = CreateSdlAudioBackend(settings_.frequency, settings_.chunkFrames, std::max(1, settings_.channels),
                                         settings_.streamSeconds);
    }
    // Covers both headless and a device that failed to open, so the other methods use backend_
    // without a null check.
    if (!backend_) backend_ = CreateNullAudioBackend();
    // Nothing plays while the game is out of sight (a hidden page, a phone's other app).
    onBackground.Set([this](bool background) {
        suspended_ = background;
        backend_->SetSuspended(background);
    });
    Lifecycle::OnBackground.Add(onBackground);
}

AudioSystem::~AudioSystem() {
    // The handler captures this and uses backend_, so it is detached before the voices are torn
    // down.
    Lifecycle::OnBackground.Remove(onBackground);
    for (Voice& v : voices_) backend_->Stop(v.handle);
    voices_.clear();
}

AudioSystem* AudioSystem::Current() { return Engine::Exists() ? Engine::Current().GetSystem<AudioSystem>() : nullptr; }

// For example, a group at 0.5, a scale of 2 and a fade of 0.25 give a gain of 0.25.
float AudioSystem::Voice::Gain() const {
    const float groupGain = group ? group->EffectiveGain() : 1.0f;
    return groupGain * volumeScale * fade;
}

void AudioSystem::Prepare(const std::shared_ptr<AudioClip>& clip) {
    if (clip) backend_->Prepare(clip);
}

void AudioSystem::Remember(const AudioClip& clip, float volumeScale, const AudioMixerGroup* group, bool music) {
    played_.push_back({clip.name(), volumeScale, group ? group->name() : std::string(), music});
    if (played_.size() > kPlayedKept) played_.pop_front();
}

void AudioSystem::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale,
                              const std::shared_ptr<AudioMixerGroup>& group) {
    if (!clip) return;
    Voice v;
    v.clip = clip;
    v.group = group;
    v.volumeScale = volumeScale;
    v.handle = backend_->Play(clip, v.Gain(), false);
    // Noted before the handle is checked, so a sound that got no voice is listed too.
    Remember(*clip, volumeScale, group.get(), false);
    if (v.handle) voices_.push_back(std::move(v));
}

void AudioSystem::PlayMusic(const std::shared_ptr<AudioClip>& clip, const std::shared_ptr<AudioMixerGroup>& group,
                            float crossfadeSeconds, float volumeScale) {
    const float seconds = crossfadeSeconds < 0 ? settings_.musicCrossfadeSeconds : crossfadeSeconds;
    const float rate = seconds > 0 ? 1.0f / seconds : 0.0f;  // 0: at once
    // The current music is the music voice that is not fading out.
    auto current = std::find_if(voices_.begin(), voices_.end(),
                                [](const Voice& v) { return v.music && v.fadeTarget > 0; });
    // The new group and volume reach the backend at the next UpdateVoices. A fade-in under way
    // keeps its old rate, and older music goes on fading out.
    if (current != voices_.end() && clip && current->clip == clip) {
        current->group = group;
        current->volumeScale = volumeScale;
        return;
    }
    Voice* revived = nullptr;  // the same music fading out: bring it back rather than restart it
    // Turns every music voice but the revived one towards silence, the current one included. With
    // a rate above 0, the revived voice climbs from the fade it had reached.
    for (Voice& v : voices_) {
        if (!v.music) continue;
        if (clip && v.clip == clip && !revived) {
            revived = &v;
            v.fadeTarget = 1;
            v.group = group;
            v.volumeScale = volumeScale;
        } else {
            v.fadeTarget = 0;
        }
        v.fadeRate = rate;
    }
    if (!clip || revived) {
        // A rate of 0 makes UpdateVoices take a full step of 1 even though no time has passed, so
        // the switch is complete on return.
        if (rate == 0) UpdateVoices(0);
        return;
    }
    Voice v;
    v.clip = clip;
    v.group = group;
    v.volumeScale = volumeScale;
    v.music = true;
    v.fade = rate > 0 ? 0.0f : 1.0f;
    v.fadeTarget = 1;
    v.fadeRate = rate;
    v.handle = backend_->Play(clip, v.Gain(), true);
    Remember(*clip, volumeScale, group.get(), true);
    if (v.handle) voices_.push_back(std::move(v));
    if (rate == 0) UpdateVoices(0);  // no fade: the old music stops now
}

VoiceHandle AudioSystem::PlayLoop(const std::shared_ptr<AudioClip>& clip, float volumeScale,
                                  const std::shared_ptr<AudioMixerGroup>& group) {
    if (!clip) return 0;
    Voice v;
    v.clip = clip;
    v.group = group;
    v.volumeScale = volumeScale;
    v.loop = true;
    v.handle = backend_->Play(clip, v.Gain(), true);
    Remember(*clip, volumeScale, group.get(), false);
    if (!v.handle) return 0;
    voices_.push_back(std::move(v));
    return voices_.back().handle;
}

void AudioSystem::SetLoopVolume(VoiceHandle loop, float volumeScale) {
    for (Voice& v : voices_)
        if (v.loop && v.handle == loop) {
            v.volumeScale = volumeScale;
            backend_->SetGain(v.handle, v.Gain());
        }
}

void AudioSystem::StopLoop(VoiceHandle loop) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (!v.loop || v.handle != loop) return false;
        backend_->Stop(v.handle);
        return true;
    });
}

bool AudioSystem::IsPlaying(VoiceHandle voice) const {
    // A voice can end in the backend before UpdateVoices drops its record, so both must agree.
    return voice != 0 && std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.handle == voice; }) &&
           backend_->IsPlaying(voice);
}

const AudioClip* AudioSystem::music() const {
    for (const Voice& v : voices_)
        if (v.music && v.fadeTarget > 0) return v.clip.get();
    return nullptr;
}

std::vector<AudioSystem::VoiceInfo> AudioSystem::Voices() const {
    std::vector<VoiceInfo> out;
    for (const Voice& v : voices_) out.push_back({v.clip->name(), v.music, v.loop, v.fade, v.Gain()});
    return out;
}

void AudioSystem::LateFrame() {
    // Advance comes first so that voices it ends are dropped in the same frame.
    backend_->Advance(Time::unscaledDeltaTime);
    UpdateVoices(Time::unscaledDeltaTime);
}

void AudioSystem::UpdateVoices(float dt) {
    std::erase_if(voices_, [&](Voice& v) {
        if (v.fade != v.fadeTarget) {
            // At a rate of 0.5 and a dt of 0.1 the fade moves by 0.05. The min and max below land
            // it exactly on the target, which the equality tests here rely on.
            const float step = v.fadeRate > 0 ? v.fadeRate * dt : 1.0f;
            v.fade = v.fade < v.fadeTarget ? std::min(v.fadeTarget, v.fade + step)
                                           : std::max(v.fadeTarget, v.fade - step);
        }
        if (v.music && v.fadeTarget == 0 && v.fade == 0) {
            backend_->Stop(v.handle);
            return true;
        }
        // Erasing the record also releases its hold on the clip and group.
        if (!backend_->IsPlaying(v.handle)) return true;
        backend_->SetGain(v.handle, v.Gain());
        return false;
    });
}

}  // namespace engine
