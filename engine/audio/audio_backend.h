#pragma once
// AudioBackend: what the AudioSystem needs from a sound device. Two exist: SdlAudioBackend
// (SDL2_mixer) and NullAudioBackend (no device: sounds "play" for their length in silence).
//
// Voices are identified by handles that are never reused; a finished or stopped voice's
// handle simply reads as not playing. Gains are linear (1 = unity, above 1 amplifies).
// Main thread only (a backend may mix on its own audio thread).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class AudioClip;

using VoiceHandle = std::uint64_t;  // 0 names no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// "sdl" or "null".
    virtual std::string_view name() const = 0;
    /// Decodes the clip now rather than at its first play. False when it cannot be played.
    virtual bool Prepare(const std::shared_ptr<AudioClip>& clip) = 0;
    /// Starts the clip at `gain`, once or looping until stopped; 0 when it cannot play.
    virtual VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, float gain, bool loop) = 0;
    /// Changes a playing voice's gain (smoothly, over a few milliseconds).
    virtual void SetGain(VoiceHandle voice, float gain) = 0;
    virtual void Stop(VoiceHandle voice) = 0;
    virtual bool IsPlaying(VoiceHandle voice) const = 0;
    /// Bytes of decoded samples the backend holds now: decoded clips and streaming buffers.
    virtual std::size_t DecodedBytes() const { return 0; }
    /// Called once a frame with the real time that passed.
    virtual void Advance(double /*realSeconds*/) {}
    /// Holds every voice where it is (the program went to the background), or lets them go on.
    virtual void SetSuspended(bool /*suspended*/) {}
};

/// Opens the default sound device through SDL2_mixer. Null (with one warning line giving
/// SDL's reason) when there is no device or it cannot be opened. Ogg Vorbis clips of at
/// least `streamSeconds` are decoded as they play instead of whole.
std::unique_ptr<AudioBackend> CreateSdlAudioBackend(int frequency, int chunkFrames, int effectChannels,
                                                    double streamSeconds);
/// The silent backend.
std::unique_ptr<AudioBackend> CreateNullAudioBackend();

}  // namespace engine
