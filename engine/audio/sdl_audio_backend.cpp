// SDL2_mixer backend.
//
// Gain is applied in float, never through SDL_mixer's integer channel volumes: the device is
// opened in 32-bit float, every channel carries an effect that multiplies its samples by
// the voice's gain times kHeadroom, SDL_mixer sums the channels, and the post-mix hook
// undoes the headroom through the peak limiter. SDL clamps each sum to [-1, 1]; with the
// headroom that clamp sits 30 dB above full scale, far beyond what +20 dB voices reach, so
// the limiter (not a clamp, and never an integer overflow) decides how loud peaks come out.
//
// Threads: the effect and post-mix callbacks run on SDL's audio thread. They read each
// channel's target gain from an atomic and keep the gain they last applied to themselves;
// everything else is main-thread state. SDL_mixer removes a channel's effects when the
// channel stops, so Play registers the effect again each time, before starting the channel.

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <memory>
#include <iterator>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/limiter.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float kHeadroom = 1.0f / 32.0f;  // about -30 dB

struct Channel {
    std::atomic<float> target{0.0f};
    float applied = 0.0f;  // audio thread, except while the channel is stopped
    VoiceHandle voice = 0;
    std::uint64_t started = 0;  // play order, to steal the oldest
    bool loop = false;
};

void ApplyGain(int /*channel*/, void* stream, int bytes, void* userData) {
    auto* ch = static_cast<Channel*>(userData);
    auto* samples = static_cast<float*>(stream);
    const int count = bytes / static_cast<int>(sizeof(float));
    const int frames = count / 2;
    const float from = ch->applied;
    const float to = ch->target.load(std::memory_order_relaxed);
    if (frames <= 0) return;
    // A linear ramp across the buffer: gain changes (fades, mixer settings) never click.
    const float step = (to - from) / static_cast<float>(frames);
    for (int f = 0; f < frames; ++f) {
        const float g = (from + step * static_cast<float>(f + 1)) * kHeadroom;
        samples[2 * f] *= g;
        samples[2 * f + 1] *= g;
    }
    ch->applied = to;
}

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend(int frequency, int channelCount)
        : channelCount_(channelCount),
          channels_(std::make_unique<Channel[]>(static_cast<std::size_t>(channelCount))),
          limiter_(static_cast<float>(frequency)) {
        Mix_AllocateChannels(channelCount_);
        Mix_SetPostMix(&SdlAudioBackend::PostMix, this);
    }

    ~SdlAudioBackend() override {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        for (auto& [id, decoded] : chunks_)
            if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string_view name() const override { return "sdl"; }

    bool Prepare(const std::shared_ptr<AudioClip>& clip) override { return clip && Chunk(clip) != nullptr; }

    VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, float gain, bool loop) override {
        if (!clip) return 0;
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) return 0;
        const int index = ChooseChannel(loop);
        Channel& ch = channels_[static_cast<std::size_t>(index)];
        Mix_HaltChannel(index);  // stops a stolen voice; its effect goes with it
        ch.target.store(gain, std::memory_order_relaxed);
        ch.applied = gain;
        ch.voice = nextVoice_++;
        ch.started = ++playCount_;
        ch.loop = loop;
        Mix_RegisterEffect(index, &ApplyGain, nullptr, &ch);
        if (Mix_PlayChannel(index, chunk, loop ? -1 : 0) < 0) {
            Log::Warning("Audio: cannot play " + clip->name() + ": " + Mix_GetError());
            Mix_UnregisterAllEffects(index);
            ch.voice = 0;
            return 0;
        }
        return ch.voice;
    }

    void SetGain(VoiceHandle voice, float gain) override {
        if (Channel* ch = Find(voice)) ch->target.store(gain, std::memory_order_relaxed);
    }

    void Stop(VoiceHandle voice) override {
        if (Channel* ch = Find(voice)) {
            Mix_HaltChannel(static_cast<int>(ch - channels_.get()));
            ch->voice = 0;
        }
    }

    bool IsPlaying(VoiceHandle voice) const override { return Find(voice) != nullptr; }

    void SetSuspended(bool suspended) override {
        if (suspended)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }

    void Advance(double /*realSeconds*/) override {
        // Free the decoded copies of clips nobody holds any more (no voice holds them either:
        // voices keep their clip alive until they have stopped).
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (!it->second.clip.expired()) {
                ++it;
                continue;
            }
            if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        }
    }

private:
    struct Decoded {
        std::weak_ptr<AudioClip> clip;
        Mix_Chunk* chunk = nullptr;  // null: the clip could not be decoded (warned once)
    };

    static void PostMix(void* self, Uint8* stream, int bytes) {
        auto* backend = static_cast<SdlAudioBackend*>(self);
        const int frames = bytes / static_cast<int>(2 * sizeof(float));
        backend->limiter_.Process(reinterpret_cast<float*>(stream), frames, 2, 1.0f / kHeadroom);
    }

    Mix_Chunk* Chunk(const std::shared_ptr<AudioClip>& clip) {
        auto it = chunks_.find(clip->id());
        if (it != chunks_.end()) return it->second.chunk;
        auto bytes = clip->bytes();
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) Log::Warning("Audio: cannot decode " + clip->name() + ": " + Mix_GetError());
        chunks_[clip->id()] = Decoded{clip, chunk};
        return chunk;
    }

    Channel* Find(VoiceHandle voice) const {
        if (voice == 0) return nullptr;
        for (int i = 0; i < channelCount_; ++i) {
            Channel& ch = channels_[static_cast<std::size_t>(i)];
            if (ch.voice == voice) return Mix_Playing(i) ? &ch : nullptr;
        }
        return nullptr;
    }

    // A free channel, else the oldest one-shot, else the oldest voice of all.
    int ChooseChannel(bool /*loop*/) const {
        int oldestShot = -1, oldest = 0;
        for (int i = 0; i < channelCount_; ++i) {
            const Channel& ch = channels_[static_cast<std::size_t>(i)];
            if (!Mix_Playing(i)) return i;
            if (!ch.loop && (oldestShot < 0 || ch.started < channels_[static_cast<std::size_t>(oldestShot)].started))
                oldestShot = i;
            if (ch.started < channels_[static_cast<std::size_t>(oldest)].started) oldest = i;
        }
        return oldestShot >= 0 ? oldestShot : oldest;
    }

    int channelCount_;
    std::unique_ptr<Channel[]> channels_;
    PeakLimiter limiter_;  // audio thread
    std::unordered_map<std::uint64_t, Decoded> chunks_;
    VoiceHandle nextVoice_ = 1;
    std::uint64_t playCount_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend(int frequency, int chunkFrames, int effectChannels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning(std::string("Audio: no Ogg Vorbis decoder: ") + Mix_GetError());
    // Float samples at our own format: SDL converts for the hardware.
    if (Mix_OpenAudioDevice(frequency, AUDIO_F32SYS, 2, chunkFrames, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        Log::Warning(std::string("Audio: cannot open the sound device (") + Mix_GetError() +
                     "); the game runs silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int obtained = frequency;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&obtained, &format, &channels);
    if (format != AUDIO_F32SYS || channels != 2) {
        Log::Warning("Audio: the sound device did not accept float stereo; the game runs silent");
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioBackend>(obtained, effectChannels);
}

}  // namespace engine
