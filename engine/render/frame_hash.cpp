/*
 * Folds the inputs of a frame's 3D view and of its overlay into two separate 64-bit values. Both
 * start a fresh hasher and feed it fields in a fixed order, which matters because each word is
 * mixed into the state left by the one before. Meshes and textures enter by id and revision, not
 * by content, so an edit to their data shows here only through a new revision.
 */
#include "engine/render/frame_hash.h"

#include "engine/render/reflection_probe.h"
#include "engine/render/render_system.h"

namespace engine {

void Hasher::Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        Word(w);
        p += 8;
        size -= 8;
    }
    // The 0 to 7 bytes left over are packed below their own count: 01 02 03 gives 0x03010203. The
    // count keeps trailing zero bytes from vanishing, and this word is mixed in even when nothing
    // is left.
    std::uint64_t tail = size;
    for (std::size_t i = 0; i < size; ++i) tail = (tail << 8) | p[i];
    Word(tail ^ 0xA5A5A5A5ull);
}

namespace {

void AddTexture(Hasher& h, const Texture* t) {
    // No texture hashes as id 0 and revision 0.
    h.Add(t ? t->id() : 0);
    h.Add(t ? t->revision() : 0);
    if (t) {
        h.Add(t->filterLinear);
        h.Add(t->repeat);
    }
}

// Taken by value, so a material edited in place changes the hash; a new field that affects drawing
// must be added here.
void AddMaterial(Hasher& h, const Material& m) {
    h.Add(m.color);
    AddTexture(h, m.texture.get());
    h.Add(m.vertexColors);
    h.Add(m.specular);
    h.Add(m.smoothness);
    h.Add(m.reflectivity);
    h.Add(m.unlit);
    h.Add(m.transparent);
    h.Add(m.doubleSided);
    h.Add(m.seeThrough);
    h.Add(m.thinWidth);
}

void AddItem(Hasher& h, const DrawItem& d) {
    h.Add(d.mesh->id());
    h.Add(d.mesh->revision());
    AddMaterial(h, *d.material);
    h.Add(d.model);
    h.Add(d.castShadows);
    h.Add(d.receiveShadows);
    h.Add(d.probe ? d.probe->id() : 0);
    // A probe drawn again changes the reflection even when the item itself stands still.
    h.Add(d.probe ? d.probe->renderCount() : 0);
    h.Add(d.dashLength);
    h.Add(d.gapLength);
}

}  // namespace

std::uint64_t HashScene(const FrameData& f) {
    Hasher h;
    h.Add(f.hasCamera);
    h.Add(f.view);
    h.Add(f.projection);
    h.Add(f.eye);
    h.Add(f.width);
    h.Add(f.height);
    h.Add(f.seeThroughTarget);
    h.Add(f.seeThroughRadius);
    h.Add(f.hasSun);
    h.Add(f.toSun);
    h.Add(f.sunColor);
    h.Add(f.sunIntensity);
    h.Add(f.sunShadows);
    h.Add(f.shadowStrength);
    h.Add(f.shadowDistance);
    for (const Color& c : {f.skyTop, f.skyHorizon, f.skyBelow, f.ambientSky, f.ambientGround}) h.Add(c);
    h.Add(f.ambientIntensity);
    h.Add(f.fog);
    h.Add(f.fogStart);
    h.Add(f.fogEnd);
    h.Bytes(f.quality.name.data(), f.quality.name.size());
    h.Add(f.quality.realtimeReflectionProbes);
    h.Add(f.quality.shadows);
    h.Add(f.quality.shadowResolution);
    h.Add(f.quality.antiAliasing);
    h.Add(f.quality.probeResolution);
    h.Add(f.quality.renderScale);
    h.Add(f.shadowFocus);
    // The counts mark where each list ends, so an item moving from one list to the other changes
    // the hash.
    h.Add(f.opaque.size());
    for (const DrawItem& d : f.opaque) AddItem(h, d);
    h.Add(f.transparent.size());
    for (const DrawItem& d : f.transparent) AddItem(h, d);
    return h.value();
}

std::uint64_t HashOverlay(const OverlayBatch& b) {
    Hasher h;
    h.Add(b.width());
    h.Add(b.height());
    h.Add(b.vertices().size());
    h.Bytes(b.vertices().data(), b.vertices().size() * sizeof(OverlayVertex));
    h.Add(b.indices().size());
    h.Bytes(b.indices().data(), b.indices().size() * sizeof(std::uint32_t));
    for (const auto& c : b.commands()) {
        AddTexture(h, c.texture.get());
        h.Add(c.scissored);
        h.Add(c.scissor);
        h.Add(c.firstIndex);
        h.Add(c.indexCount);
    }
    return h.value();
}

}  // namespace engine
