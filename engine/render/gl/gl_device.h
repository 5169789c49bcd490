#pragma once
// The OpenGL device: OpenGL 3.3 core or OpenGL ES 3.0, through libepoxy.
//
// Needs a current context for its whole life (the window makes one; tests make a hidden
// one). Each frame: the sun's shadow map, then the sky, opaque and transparent things into
// an offscreen target (multisampled when the quality level asks), resolved into a kept
// single-sample view that is copied to the window, where the overlay is drawn on top. The
// view may be smaller than the window (the level's render scale): the copy stretches it,
// and the overlay is drawn at the window's own resolution.
// Screenshots read the same picture, put together again from the kept view and the
// overlay last drawn (a hidden window's own pixels cannot be read back).
//
// A device lives and dies with its context. When the context is lost, Abandon() it and make
// a new one on the fresh context: it holds nothing that cannot be made again from the
// meshes, textures and frames it is given.

#include <cstddef>
#include <functional>
#include <string>
#include <memory>

#include "engine/render/render_system.h"

namespace engine::gl {

struct GlDeviceOptions {
    bool es = false;                 // the context is OpenGL ES 3.0
    std::function<void()> present;   // shows the default framebuffer (swap); may be empty
};

class GlDevice final : public RenderDevice {
public:
    explicit GlDevice(GlDeviceOptions options);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// False when a shader failed to build (the reason is in the log).
    bool ok() const;
    const char* name() const override { return "opengl"; }
    void DrawFrame(const FrameData& frame, const OverlayBatch& overlay) override;
    void RenderProbe(const ReflectionProbe& probe, Vec3 position, const FrameData& frame) override;
    bool ReadLastFrame(PixelImage& out) override;
    void Finish() override;
    void Abandon() override;
    bool Prepare(const FrameData& frame, const OverlayBatch& overlay, double budgetSeconds) override;
    void StartPreparing() override;
    DeviceWork work() const override;
    void DrawCover(Color color, int width, int height, const QualityLevel& quality) override;
    /// The MSAA sample count in use (after clamping to what the GPU offers).
    int samples() const;
    /// The size the 3D view is drawn at (the window's, times the render scale).
    int viewWidth() const;
    int viewHeight() const;
    /// The driver's name for the GPU (GL_RENDERER).
    const std::string& rendererName() const;
    /// Pixels are drawn by the CPU (Mesa's llvmpipe/softpipe, SwiftShader, ...).
    bool software() const;
    /// A GPU that offers little: small textures or few multisample samples.
    bool weak() const;
    /// What the device holds now: meshes and textures uploaded, and whether it keeps a copy
    /// of a heavy interface.
    struct Held {
        std::size_t meshes = 0, textures = 0;
        bool keptInterface = false;
    };
    Held held() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Builds every program of the device in the current context; returns the first error
/// (empty when all compile and link). Used to check the ES sources in an ES context.
std::string CheckShaders(bool es);

}  // namespace engine::gl
