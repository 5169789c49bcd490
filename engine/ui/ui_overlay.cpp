/*
 * Carries the interface's draw list to the renderer and wires the toolkit into the engine.
 * InstallUi adds the system, registers an overlay pass if there is a renderer, and points scripted
 * input at interface objects. When the pass runs, it reports the picture size, has the current
 * UISystem build its list, and replays the commands in order, fetching textures through a cache
 * indexed by TextureId.
 */
#include "engine/ui/ui_overlay.h"

#include <algorithm>
#include <limits>

#include "engine/input/input_script.h"
#include "engine/render/overlay.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_target.h"

namespace engine {

std::shared_ptr<Texture> UiOverlayUploader::TextureFor(TextureId id, const TextureStore& textures) {
    if (id == kWhiteTexture) return nullptr;  // plain colour
    const Bitmap* bmp = textures.Get(id);
    if (!bmp || bmp->width <= 0 || bmp->height <= 0) return nullptr;
    // Ids serve as indices, so id 5 needs 6 entries. The resize has to come before the reference
    // is taken, because growing can move the entries.
    if (cache_.size() <= id) cache_.resize(id + 1);
    Entry& e = cache_[id];
    const TextureFormat format = bmp->format == PixelFormat::Alpha8 ? TextureFormat::Alpha8 : TextureFormat::RGBA8;
    if (!e.texture || e.texture->width() != bmp->width || e.texture->height() != bmp->height ||
        e.texture->format() != format) {
        e.texture = Texture::Create(bmp->width, bmp->height, format);
        e.texture->repeat = false;
        // Makes the comparison below mark the new texture as changed for a bitmap at any version
        // but 0.
        e.version = 0;
    }
    // The bitmap's own pixels are uploaded where they are (no copy of them is kept here); the
    // pointer is renewed at every draw, as the store may move or replace them.
    if (bmp->pixels.size() < static_cast<std::size_t>(bmp->width) * bmp->height * bmp->BytesPerPixel()) return nullptr;
    e.texture->BorrowPixels(bmp->pixels.data());
    if (e.version != bmp->version) {
        e.texture->filterLinear = bmp->smooth;
        e.texture->MarkChanged();
        e.version = bmp->version;
    }
    return e.texture;
}

void UiOverlayUploader::Draw(const DrawList& list, const TextureStore& textures, OverlayBatch& batch) {
    std::vector<OverlayVertex> verts;
    std::vector<std::uint32_t> idx;
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0) continue;
        // A command's vertices are contiguous: hand over just that range.
        std::uint32_t lo = std::numeric_limits<std::uint32_t>::max(), hi = 0;
        for (std::uint32_t i = 0; i < cmd.indexCount; ++i) {
            const std::uint32_t v = list.indices[cmd.firstIndex + i];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        verts.clear();
        for (std::uint32_t v = lo; v <= hi; ++v) {
            const DrawVertex& d = list.vertices[v];
            // Undoes PackColor: red is the lowest byte, alpha the highest.
            const std::uint32_t c = d.color;
            verts.push_back({d.position, d.uv,
                             Color(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                                   static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                                   static_cast<float>((c >> 24) & 0xFF) / 255.0f)});
        }
        idx.clear();
        // The copied range starts at 0, so indices are shifted to match: with lo = 40, index 43
        // becomes 3.
        for (std::uint32_t i = 0; i < cmd.indexCount; ++i) idx.push_back(list.indices[cmd.firstIndex + i] - lo);
        if (cmd.scissor)
            batch.PushScissor({cmd.scissorRect.x, cmd.scissorRect.y, cmd.scissorRect.width, cmd.scissorRect.height});
        batch.DrawTriangles(verts, idx, TextureFor(cmd.texture, textures));
        if (cmd.scissor) batch.PopScissor();
    }
}

int AddUiOverlay(RenderSystem& renderer, int overlayOrder) {
    // The pass's function shares ownership of the uploader, which keeps the texture cache alive
    // from one draw to the next.
    auto uploader = std::make_shared<UiOverlayUploader>();
    return renderer.AddOverlayPass(overlayOrder, [uploader](OverlayBatch& batch) {
        // Looked up at every draw rather than captured, so the pass does nothing once the system
        // is gone.
        UISystem* current = UISystem::Current();
        if (!current) return;
        // Has to come before BuildDrawList, which sizes the root canvases from this value.
        current->FollowPictureSize({static_cast<float>(batch.width()), static_cast<float>(batch.height())});
        uploader->Draw(current->BuildDrawList(), current->textures(), batch);
    });
}

UISystem& InstallUi(Engine& engine, int overlayOrder) {
    UISystem& ui = engine.AddSystem<UISystem>();
    // A RenderSystem added after this call gets no pass from here; AddUiOverlay must then be
    // called for it.
    if (RenderSystem* renderer = engine.GetSystem<RenderSystem>()) AddUiOverlay(*renderer, overlayOrder);
    ScriptPlayer::SetTargetResolver([](std::string_view path) { return ResolveUiTarget(path); });
    return ui;
}

}  // namespace engine
