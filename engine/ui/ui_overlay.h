#pragma once
// Where the toolkit meets the renderer and the input module.
//
// InstallUi is the one call the app makes at start-up, after the InputSystem and the
// RenderSystem are installed:
//   engine::InstallUi(engine);
// It adds the UISystem (which then reads the InputSystem's touches every frame), adds an
// overlay pass that paints every canvas over the 3D picture (when a RenderSystem exists;
// headless runs keep the pass and draw nothing), and makes the scripted input's "target"
// steps press interface elements by object path.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_texture.h"

namespace engine {

class OverlayBatch;
class RenderSystem;
class Texture;
class UISystem;

/// Order of the interface among the renderer's overlay passes (higher draws later).
inline constexpr int kUiOverlayOrder = 100;

UISystem& InstallUi(Engine& engine, int overlayOrder = kUiOverlayOrder);

/// The overlay pass alone, for a renderer added after InstallUi (tests that draw a game
/// built headless). Returns the pass's id.
int AddUiOverlay(RenderSystem& renderer, int overlayOrder = kUiOverlayOrder);

/// Copies a draw list into an overlay batch, turning UI textures into renderer textures
/// (each uploaded again only when its bitmap's version changed).
class UiOverlayUploader {
public:
    void Draw(const DrawList& list, const TextureStore& textures, OverlayBatch& batch);

private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        std::uint64_t version = 0;
    };
    std::shared_ptr<Texture> TextureFor(TextureId id, const TextureStore& textures);
    std::vector<Entry> cache_;  // by TextureId
};

}  // namespace engine
