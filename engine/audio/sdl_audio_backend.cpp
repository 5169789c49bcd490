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
//
// Long Ogg Vorbis clips (the music loops) are streamed rather than decoded whole: decoded
// whole, a half-minute loop is 10 MB of floats. A streamed voice plays a short silent chunk
// (looping) on an ordinary channel, and an effect registered before the gain overwrites each
// buffer with the next decoded block, converted to the device's rate and channels. So the
// streamed voice is a channel like any other: gain, fades, stealing and stopping all work
// the same, and the voice's stream is only touched by the audio thread while it plays
// (Mix_HaltChannel waits for the audio thread, after which the main thread may drop it).

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/limiter.h"
#include "engine/audio/vorbis_stream.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float kHeadroom = 1.0f / 32.0f;  // about -30 dB
constexpr int kSilentFrames = 4096;       // the chunk a streamed voice plays under its stream
constexpr int kStreamBlockFrames = 2048;  // decoded at a time

// A clip decoded as it plays, converted to the device's float stereo.
class StreamedVoice {
public:
    static std::unique_ptr<StreamedVoice> Open(const std::shared_ptr<AudioClip>& clip, bool loop, int deviceRate) {
        auto source = VorbisStream::Open(clip, loop);
        if (!source) return nullptr;
        SDL_AudioStream* convert = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(source->channels()),
                                                      source->frequency(), AUDIO_F32SYS, 2, deviceRate);
        if (!convert) return nullptr;
        return std::unique_ptr<StreamedVoice>(new StreamedVoice(std::move(source), convert));
    }
    ~StreamedVoice() { SDL_FreeAudioStream(convert_); }
    StreamedVoice(const StreamedVoice&) = delete;
    StreamedVoice& operator=(const StreamedVoice&) = delete;

    // Audio thread: fills `bytes` of float stereo; silence past the end.
    void Fill(Uint8* out, int bytes) {
        while (!ended_ && SDL_AudioStreamAvailable(convert_) < bytes) {
            const int frames = source_->Read(block_.data(), kStreamBlockFrames);
            if (frames <= 0) {
                SDL_AudioStreamFlush(convert_);
                ended_ = true;
                break;
            }
            SDL_AudioStreamPut(convert_, block_.data(), frames * source_->channels() * static_cast<int>(sizeof(float)));
        }
        const int got = std::max(0, SDL_AudioStreamGet(convert_, out, bytes));
        if (got < bytes) std::memset(out + got, 0, static_cast<std::size_t>(bytes - got));
    }

    // What it holds in decoded samples: its block, and about as much again in conversion.
    std::size_t DecodedBytes() const { return 2 * block_.size() * sizeof(float); }

private:
    StreamedVoice(std::unique_ptr<VorbisStream> source, SDL_AudioStream* convert)
        : source_(std::move(source)),
          convert_(convert),
          block_(static_cast<std::size_t>(kStreamBlockFrames * source_->channels())) {}

    std::unique_ptr<VorbisStream> source_;
    SDL_AudioStream* convert_;
    std::vector<float> block_;
    bool ended_ = false;
};

struct Channel {
    std::atomic<float> target{0.0f};
    std::unique_ptr<StreamedVoice> stream;  // set while a streamed voice plays here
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

void StreamInto(int /*channel*/, void* stream, int bytes, void* userData) {
    auto* ch = static_cast<Channel*>(userData);
    if (ch->stream) ch->stream->Fill(static_cast<Uint8*>(stream), bytes);
}

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend(int frequency, int channelCount, double streamSeconds)
        : frequency_(frequency),
          streamSeconds_(streamSeconds),
          silence_(static_cast<std::size_t>(kSilentFrames * 2), 0.0f),
          silentChunk_(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                         static_cast<Uint32>(silence_.size() * sizeof(float)))),
          channelCount_(channelCount),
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
        if (silentChunk_) Mix_FreeChunk(silentChunk_);  // the struct only: the samples are ours
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string_view name() const override { return "sdl"; }

    bool Prepare(const std::shared_ptr<AudioClip>& clip) override {
        if (!clip) return false;
        if (Streamed(*clip)) return Stream(clip, false) != nullptr;
        return Chunk(clip) != nullptr;
    }

    VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, float gain, bool loop) override {
        if (!clip) return 0;
        std::unique_ptr<StreamedVoice> stream;
        Mix_Chunk* chunk = nullptr;
        int loops = loop ? -1 : 0;
        if (Streamed(*clip)) {
            stream = Stream(clip, loop);
            chunk = silentChunk_;
            // Enough silent passes to cover the clip once; it ends within one pass of its end.
            if (!loop) loops = static_cast<int>(clip->length() * frequency_ / kSilentFrames);
        } else {
            chunk = Chunk(clip);
        }
        if (!chunk || (Streamed(*clip) && !stream)) return 0;
        const int index = ChooseChannel(loop);
        Channel& ch = channels_[static_cast<std::size_t>(index)];
        Mix_HaltChannel(index);  // stops a stolen voice; its effects go with it
        ch.stream = std::move(stream);
        ch.target.store(gain, std::memory_order_relaxed);
        ch.applied = gain;
        ch.voice = nextVoice_++;
        ch.started = ++playCount_;
        ch.loop = loop;
        if (ch.stream) Mix_RegisterEffect(index, &StreamInto, nullptr, &ch);
        Mix_RegisterEffect(index, &ApplyGain, nullptr, &ch);
        if (Mix_PlayChannel(index, chunk, loops) < 0) {
            Log::Warning("Audio: cannot play " + clip->name() + ": " + Mix_GetError());
            Mix_UnregisterAllEffects(index);
            ch.voice = 0;
            ch.stream.reset();
            return 0;
        }
        return ch.voice;
    }

    std::size_t DecodedBytes() const override {
        std::size_t bytes = silence_.size() * sizeof(float);
        for (const auto& [id, decoded] : chunks_)
            if (decoded.chunk) bytes += decoded.chunk->alen;
        for (int i = 0; i < channelCount_; ++i)
            if (const auto& s = channels_[static_cast<std::size_t>(i)].stream) bytes += s->DecodedBytes();
        return bytes;
    }

    void SetGain(VoiceHandle voice, float gain) override {
        if (Channel* ch = Find(voice)) ch->target.store(gain, std::memory_order_relaxed);
    }

    void Stop(VoiceHandle voice) override {
        if (Channel* ch = Find(voice)) {
            Mix_HaltChannel(static_cast<int>(ch - channels_.get()));
            ch->voice = 0;
            ch->stream.reset();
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
        // A streamed voice that ended on its own lets go of its decoder (its channel has stopped,
        // so the audio thread no longer reads it).
        for (int i = 0; i < channelCount_; ++i) {
            Channel& ch = channels_[static_cast<std::size_t>(i)];
            if (ch.stream && !Mix_Playing(i)) ch.stream.reset();
        }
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

    bool Streamed(const AudioClip& clip) const {
        return clip.format() == AudioFormat::OggVorbis && clip.length() >= streamSeconds_;
    }

    // A stream of the clip; a clip that cannot be decoded is warned about once.
    std::unique_ptr<StreamedVoice> Stream(const std::shared_ptr<AudioClip>& clip, bool loop) {
        auto stream = StreamedVoice::Open(clip, loop, frequency_);
        if (!stream && undecodable_.insert(clip->id()).second)
            Log::Warning("Audio: cannot decode " + clip->name() + " as Ogg Vorbis");
        return stream;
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

    int frequency_;
    double streamSeconds_;
    std::vector<float> silence_;
    Mix_Chunk* silentChunk_;
    std::unordered_set<std::uint64_t> undecodable_;  // streamed clips already warned about
    int channelCount_;
    std::unique_ptr<Channel[]> channels_;
    PeakLimiter limiter_;  // audio thread
    std::unordered_map<std::uint64_t, Decoded> chunks_;
    VoiceHandle nextVoice_ = 1;
    std::uint64_t playCount_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend(int frequency, int chunkFrames, int effectChannels,
                                                    double streamSeconds) {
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
    return std::make_unique<SdlAudioBackend>(obtained, effectChannels, streamSeconds);
}

}  // namespace engine
