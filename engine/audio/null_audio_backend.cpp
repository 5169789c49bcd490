// The silent backend: voices last as long as their clip (looping ones until stopped) and
// make no sound, so timing-dependent game logic behaves as with a device.

#include <iterator>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

class NullAudioBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }
    bool Prepare(const std::shared_ptr<AudioClip>& clip) override { return clip != nullptr; }
    VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, float /*gain*/, bool loop) override {
        if (!clip) return 0;
        const VoiceHandle handle = next_++;
        voices_[handle] = Voice{clip->length(), loop};
        return handle;
    }
    void SetGain(VoiceHandle, float) override {}
    void Stop(VoiceHandle voice) override { voices_.erase(voice); }
    bool IsPlaying(VoiceHandle voice) const override { return voices_.contains(voice); }
    void Advance(double realSeconds) override {
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            if (!v.loop) v.remaining -= realSeconds;
            it = !v.loop && v.remaining <= 0 ? voices_.erase(it) : std::next(it);
        }
    }

private:
    struct Voice {
        double remaining;
        bool loop;
    };
    std::unordered_map<VoiceHandle, Voice> voices_;
    VoiceHandle next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace engine
