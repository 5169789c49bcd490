/*
 * Carries volume changes from the settings events to the course mixer. Init hooks the single
 * instance to both events and copies the level bounds; from then on each event passes through
 * Apply, which converts the volume with LevelFor and writes it to the mixer. Init itself writes no
 * level.
 */
#include "game/persistence/audio_manager.h"

#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "game/course/game_manager.h"

namespace {
std::unique_ptr<AudioManager>& Slot() {
    static std::unique_ptr<AudioManager> instance;
    return instance;
}

constexpr float kMutedLevel = -80.0f;
constexpr float kMutedBelow = 0.001f;
}  // namespace

AudioManager& AudioManager::Instance() {
    // The constructor is private, so std::make_unique could not call it.
    if (!Slot()) Slot().reset(new AudioManager());
    return *Slot();
}

// Destroying the instance also unsubscribes it; the next Instance call builds a fresh one with
// default bounds.
void AudioManager::ResetForTests() { Slot().reset(); }

// Both handlers capture this, so they must leave the static events before the object goes.
AudioManager::~AudioManager() {
    if (onSfxVolumeChanged.IsRegistered()) SettingsManager::OnSfxVolumeChanged.Remove(onSfxVolumeChanged);
    if (onMusicVolumeChanged.IsRegistered()) SettingsManager::OnMusicVolumeChanged.Remove(onMusicVolumeChanged);
}

void AudioManager::Init() {
    // Init runs at every course start; subscribing again would run each handler twice.
    if (!onSfxVolumeChanged.IsRegistered()) {
        onSfxVolumeChanged.Set([this](float volume) { OnSfxVolumeChanged(volume); });
        SettingsManager::OnSfxVolumeChanged.Add(onSfxVolumeChanged);
    }
    if (!onMusicVolumeChanged.IsRegistered()) {
        onMusicVolumeChanged.Set([this](float volume) { OnMusicVolumeChanged(volume); });
        SettingsManager::OnMusicVolumeChanged.Add(onMusicVolumeChanged);
    }
    // The bounds are copied again on each call because a different controller may bring others.
    if (const GameManager* game = GameManager::Instance()) {
        maxVolume = game->MaxVolume();
        minVolume = game->MinVolume();
    } else {
        engine::Log::Warning("AudioManager: no course controller; keeping the volume bounds");
    }
}

// With bounds -20 and 20, 0.75 gives 10 and 0.5 gives 0. The muted case is needed because the line
// alone would end at minVolume, which is still audible.
float AudioManager::LevelFor(float volume) const {
    if (volume <= kMutedBelow) return kMutedLevel;
    return minVolume + (maxVolume - minVolume) * volume;
}

void AudioManager::OnSfxVolumeChanged(float volume) { Apply("sfxVol", volume); }

void AudioManager::OnMusicVolumeChanged(float volume) { Apply("musicVol", volume); }

void AudioManager::Apply(const char* parameter, float volume) {
    // The mixer is read afresh each time: it belongs to the course scene loaded now.
    const GameManager* game = GameManager::Instance();
    engine::AudioMixer* mixer = game ? game->MainMixer().get() : nullptr;
    // Without a course or a mixer the change is dropped here, not queued.
    if (!mixer) return;
    mixer->SetFloat(parameter, LevelFor(volume));
}
