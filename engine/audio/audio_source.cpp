/*
 * Turns a source's own volume and mixer group into requests to the current AudioSystem, which
 * holds the voices. Of what plays, a source remembers just the handle and clip of its loop, which
 * lets PlayLoop tell a repeated request from a new one. MusicTrack keeps no handle, so its music
 * outlives it.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"

namespace engine {

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    if (AudioSystem* audio = AudioSystem::Current()) audio->PlayOneShot(clip, volume_ * volumeScale, group_);
}

void AudioSource::PlayLoop(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !isActiveAndEnabled() || !clip) return;
    // The voice may have ended since it was started, so a matching clip alone is not enough; in
    // that case the loop starts afresh.
    if (loop_.clip == clip && audio->IsPlaying(loop_.voice)) {
        audio->SetLoopVolume(loop_.voice, volume_ * volumeScale);
        return;
    }
    StopLoop();
    loop_.voice = audio->PlayLoop(clip, volume_ * volumeScale, group_);
    loop_.clip = loop_.voice ? clip : nullptr;
}

void AudioSource::StopLoop() {
    if (loop_.voice == 0) return;
    if (AudioSystem* audio = AudioSystem::Current()) audio->StopLoop(loop_.voice);
    loop_.voice = 0;
    loop_.clip.reset();
}

bool AudioSource::looping() const {
    const AudioSystem* audio = AudioSystem::Current();
    return audio && audio->IsPlaying(loop_.voice);
}

void MusicTrack::Start() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->PlayMusic(clip, outputAudioMixerGroup, crossfadeSeconds, volume);
}

}  // namespace engine
