#pragma once
// VorbisStream: an Ogg Vorbis clip decoded a block at a time from its encoded bytes, so a
// long music loop holds one block of samples rather than its whole length in floats.
//
// The stream keeps its clip alive (it reads the clip's bytes as it goes). Not thread-safe:
// one thread at a time (a backend opens it on the main thread and reads it on its audio
// thread while the voice plays).

#include <memory>

namespace engine {

class AudioClip;

class VorbisStream {
public:
    /// A stream at the start of `clip`, or null when the clip is not decodable Ogg Vorbis.
    static std::unique_ptr<VorbisStream> Open(std::shared_ptr<const AudioClip> clip, bool loop);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Decodes up to `frames` sample frames into `out` (interleaved, channels() per frame).
    /// A looping stream goes on from the clip's start when it reaches its end, without a gap.
    /// The frames written: 0 only at the end of a stream that does not loop, or when the
    /// clip cannot be decoded further.
    int Read(float* out, int frames);

private:
    struct File;
    VorbisStream() = default;

    std::shared_ptr<const AudioClip> clip_;
    std::unique_ptr<File> file_;
    int channels_ = 0;
    int frequency_ = 0;
    bool loop_ = false;
};

}  // namespace engine
