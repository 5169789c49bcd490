/*
 * Decodes an in-memory Ogg Vorbis clip on demand by giving libvorbisfile callbacks that read, seek
 * and tell over a byte span. Open validates the clip, opens the decoder and copies its first
 * format into the stream; Read then pulls planar float blocks and interleaves them into the
 * caller's buffer. The File holds the read position and decoder state shared by the callbacks, so
 * its address must stay fixed while the decoder is open.
 */
#include "engine/audio/vorbis_stream.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "engine/audio/audio_clip.h"

namespace engine {

// libvorbisfile reads through callbacks; these read the clip's bytes in memory.
struct VorbisStream::File {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    OggVorbis_File vf{};
    bool open = false;

    static std::size_t ReadBytes(void* into, std::size_t size, std::size_t count, void* self) {
        auto* f = static_cast<File*>(self);
        const std::size_t want = size * count;
        // The copy is cut to what is left of the clip, so a request at the end copies nothing and
        // returns 0, which the decoder takes as end of file.
        const std::size_t n = std::min(want, f->bytes.size() - f->at);
        std::memcpy(into, f->bytes.data() + f->at, n);
        f->at += n;
        return size ? n / size : 0;
    }
    static int Seek(void* self, ogg_int64_t offset, int whence) {
        auto* f = static_cast<File*>(self);
        const auto size = static_cast<ogg_int64_t>(f->bytes.size());
        ogg_int64_t to = offset;
        if (whence == SEEK_CUR) to += static_cast<ogg_int64_t>(f->at);
        if (whence == SEEK_END) to += size;
        if (to < 0 || to > size) return -1;
        f->at = static_cast<std::size_t>(to);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<File*>(self)->at); }

    ~File() {
        // The flag is set after a successful open, so a File whose open failed does not clear a
        // decoder that was not set up.
        if (open) ov_clear(&vf);
    }
};

std::unique_ptr<VorbisStream> VorbisStream::Open(std::shared_ptr<const AudioClip> clip, bool loop) {
    if (!clip || clip->format() != AudioFormat::OggVorbis) return nullptr;
    std::unique_ptr<VorbisStream> stream(new VorbisStream());
    stream->file_ = std::make_unique<File>();
    File& f = *stream->file_;
    f.bytes = clip->bytes();
    // There is no close callback because the bytes belong to the clip, which the stream holds.
    const ov_callbacks callbacks{&File::ReadBytes, &File::Seek, nullptr, &File::Tell};
    if (ov_open_callbacks(&f, &f.vf, nullptr, 0, callbacks) != 0) return nullptr;
    f.open = true;
    const vorbis_info* info = ov_info(&f.vf, -1);
    if (!info || info->channels < 1 || info->rate < 1) return nullptr;
    stream->channels_ = info->channels;
    stream->frequency_ = static_cast<int>(info->rate);
    stream->loop_ = loop;
    stream->clip_ = std::move(clip);
    return stream;
}

// Defaulted here, where File is complete. Members go in reverse order, so file_ clears the decoder
// before clip_ releases the bytes.
VorbisStream::~VorbisStream() = default;

int VorbisStream::Read(float* out, int frames) {
    int written = 0;
    bool restarted = false;  // a clip that yields nothing after a restart would spin forever
    while (written < frames) {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&file_->vf, &pcm, frames - written, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (got < 0) break;
        if (got == 0) {
            if (!loop_ || restarted || ov_raw_seek(&file_->vf, 0) != 0) break;
            restarted = true;
            continue;
        }
        // A later link of a chained stream may have fewer channels: those read as silence.
        const vorbis_info* info = ov_info(&file_->vf, section);
        const int have = info ? std::min(info->channels, channels_) : 0;
        for (long i = 0; i < got; ++i) {
            // With 2 channels, 100 frames written and i at 5, the frame starts at float 210.
            float* frame = out + static_cast<std::size_t>(written + i) * static_cast<std::size_t>(channels_);
            for (int c = 0; c < channels_; ++c) frame[c] = c < have ? pcm[c][i] : 0.0f;
        }
        written += static_cast<int>(got);
        restarted = false;
    }
    return written;
}

}  // namespace engine
