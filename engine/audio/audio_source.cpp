#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"

namespace engine {

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    if (AudioSystem* audio = AudioSystem::Current()) audio->PlayOneShot(clip, volume_ * volumeScale, group_);
}

void MusicTrack::Start() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->PlayMusic(clip, outputAudioMixerGroup, crossfadeSeconds, volume);
}

}  // namespace engine
