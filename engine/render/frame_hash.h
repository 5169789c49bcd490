#pragma once
// Fingerprints of what a frame would draw, so a frame that would draw the picture already
// on screen can be skipped. Two frames with equal fingerprints look the same; a change to
// anything the device reads (a matrix, a colour, a mesh or texture revision, the quality
// level, the screen's size) changes the fingerprint.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

struct FrameData;
class OverlayBatch;

class Hasher {
public:
    void Bytes(const void* data, std::size_t size);
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    std::uint64_t value() const { return h_ ^ (h_ >> 29); }

private:
    void Word(std::uint64_t w) {
        h_ ^= w;
        h_ *= 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 32;
    }
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

/// The 3D part: camera, sun, sky, quality and every draw item (probes' render counts included).
std::uint64_t HashScene(const FrameData& frame);
/// The overlay: sizes, vertices, indices, textures (with their revisions) and scissors.
std::uint64_t HashOverlay(const OverlayBatch& batch);

}  // namespace engine
