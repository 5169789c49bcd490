#pragma once
// RenderSystem: the engine system that draws the loaded scenes from the main camera.
//
// Each frame (Engine call flow step 9, after the game's updates and scene loads):
//   LateFrame  trails sample their objects' positions (headless too)
//   Render     1. gather: main camera, the sun, every enabled MeshRenderer on an active
//                 object, LineRenderers and TrailRenderers as camera-facing ribbons
//              2. reflection probes with a pending RenderProbe() are rendered
//              3. the overlay passes fill the 2D batch, lowest order first
//              4. the device draws: shadow map, opaque, sky, transparent, overlay
//              Nothing is drawn when the gathered frame and the overlay are what is already
//              on screen (the picture stays); only the overlay when only it changed.
// The device is the OpenGL one in a window and the null one headless; game code sees
// only the components and this system, never which device runs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/overlay.h"
#include "engine/render/quality_settings.h"

namespace engine {

class ReflectionProbe;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    Bounds bounds;  // world box, for culling
    bool castShadows = true;
    bool receiveShadows = true;
    const ReflectionProbe* probe = nullptr;  // for reflective materials
    float dashLength = 0, gapLength = 0;     // ribbons: world units, 0 = solid
};

/// Everything a device needs to draw one frame; built by the RenderSystem.
struct FrameData {
    bool hasCamera = false;
    Mat4 view{1.0f}, projection{1.0f};  // OpenGL conventions (see Camera)
    Vec3 eye{0, 0, 0}, forward{0, 0, 1};
    float fieldOfView = 60, nearPlane = 0.1f, farPlane = 400;
    int width = 1, height = 1;
    Vec3 seeThroughTarget{0, 0, 0};  // the camera's; radius 0: nothing is see-through
    float seeThroughRadius = 0;

    bool hasSun = false;
    Vec3 toSun{0, 1, 0};  // unit, from the scene towards the sun
    Color sunColor{1, 1, 1, 1};
    float sunIntensity = 1;
    bool sunShadows = false;
    float shadowStrength = 0.75f, shadowDistance = 60;

    Color skyTop, skyHorizon, skyBelow, ambientSky, ambientGround;
    float ambientIntensity = 0.5f;
    bool fog = true;
    float fogStart = 30, fogEnd = 120;

    QualityLevel quality;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;  // back to front
    Bounds sceneBounds;                 // world bounds of everything drawn
    /// False when the 3D part is the one on screen and only the overlay needs drawing.
    bool sceneChanged = true;
    /// False when the overlay is the one drawn last time (only the 3D part changed).
    bool overlayChanged = true;
    /// Where shadows matter most (the part of the world in play); empty = sceneBounds.
    Bounds shadowFocus;
};

/// What a device did that a frame pays for once: the first draw of a shader program, an
/// upload, a whole shadow map. Counted from the device's start.
struct DeviceWork {
    std::uint64_t programsBuilt = 0;
    std::uint64_t meshesAdded = 0, meshesRenewed = 0;      // first uploads; a changed mesh again
    std::uint64_t texturesAdded = 0, texturesRenewed = 0;
    std::uint64_t wholeShadowMaps = 0;  // drawn whole (the still casters' map included)
    std::uint64_t probeFaces = 0;
    DeviceWork operator-(const DeviceWork& o) const {
        return {programsBuilt - o.programsBuilt, meshesAdded - o.meshesAdded,     meshesRenewed - o.meshesRenewed,
                texturesAdded - o.texturesAdded, texturesRenewed - o.texturesRenewed,
                wholeShadowMaps - o.wholeShadowMaps, probeFaces - o.probeFaces};
    }
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual const char* name() const = 0;
    virtual void DrawFrame(const FrameData& frame, const OverlayBatch& overlay) = 0;
    /// Renders the six faces around `position` into the probe's cube map.
    virtual void RenderProbe(const ReflectionProbe& /*probe*/, Vec3 /*position*/, const FrameData& /*frame*/) {}
    /// The last frame drawn, as shown on screen. False when there is no picture.
    virtual bool ReadLastFrame(PixelImage& /*out*/) { return false; }
    /// Waits until the GPU has finished the frames drawn so far (benchmarks).
    virtual void Finish() {}
    /// Does some of what drawing `frame` and `overlay` would do for the first time (builds
    /// and first draws of programs, uploads, the shadow map), for about `budgetSeconds` and
    /// at least one piece; nothing is shown. True when there was nothing left to do, so
    /// that drawing the frame now costs what an ordinary frame costs.
    virtual bool Prepare(const FrameData& /*frame*/, const OverlayBatch& /*overlay*/, double /*budgetSeconds*/) {
        return true;
    }
    /// A new run of Prepare calls begins (a scene has just been loaded).
    virtual void StartPreparing() {}
    virtual DeviceWork work() const { return {}; }
    /// Shows a plain screen of `color` (sRGB), which stays the last frame until the next one;
    /// `quality` is the level the frames after it draw at, so what it makes serves them too.
    virtual void DrawCover(Color /*color*/, int /*width*/, int /*height*/, const QualityLevel& /*quality*/) {}
    /// The context this device drew with is gone, and its objects with it: from now on the
    /// device draws nothing and, when destroyed, deletes nothing (the names are dead).
    virtual void Abandon() {}
};

/// Draws nothing: headless runs.
class NullRenderDevice final : public RenderDevice {
public:
    const char* name() const override { return "null"; }
    void DrawFrame(const FrameData&, const OverlayBatch&) override {}
};

class RenderSystem final : public EngineSystem {
public:
    /// Null `device`: the null device.
    explicit RenderSystem(std::unique_ptr<RenderDevice> device = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The installed system, or null.
    static RenderSystem* Current() { return current_; }
    RenderDevice& device() { return *device_; }

    /// A 2D pass drawn over the 3D picture every frame, lower `order` first (equal orders in
    /// the order added). `draw` runs inside Render on the main thread. Returns an id.
    int AddOverlayPass(int order, std::function<void(OverlayBatch&)> draw);
    void RemoveOverlayPass(int id);

    void LateFrame() override;
    void Render() override;

    /// The last frame drawn; false headless, before the first frame and while the device is lost.
    bool ReadLastFrame(PixelImage& out) { return !deviceLost_ && device_->ReadLastFrame(out); }
    /// Writes the last frame as a PNG; logs and returns false when there is none.
    bool SaveScreenshot(const std::filesystem::path& path);
    /// What the last Render gathered (tests and tools look at it).
    const FrameData& lastFrame() const { return frame_; }
    /// Whether the last Render drew anything (false: the picture on screen was still right).
    bool lastFramePresented() const { return presented_; }
    /// Frames that drew the 3D view, and frames that drew only the overlay over the kept one.
    std::uint64_t sceneFramesDrawn() const { return sceneFrames_; }
    std::uint64_t overlayOnlyFramesDrawn() const { return overlayOnlyFrames_; }
    /// The next Render draws everything (the window's contents were lost, say).
    void Invalidate() { sceneHash_ = overlayHash_ = 0; }

    // [SECTION] preparing a scene loaded behind a loading screen
    /// After an asynchronous load the first frame of the new scene would pay at once for
    /// every program, upload and shadow map it needs. When on, the picture on screen (the
    /// loading screen) stays while the device prepares that work, about `budgetSeconds` of
    /// it a frame, and the scene is shown once a frame finds nothing left to prepare.
    void SetPrepareAfterLoads(bool on, double budgetSeconds) {
        prepareAfterLoads_ = on;
        prepareBudget_ = budgetSeconds;
    }
    /// The first scene of a run, built and not yet run: shows at once (before any frame) a
    /// plain screen of the sky's colour at the horizon, and the scene is prepared behind it,
    /// `budgetSeconds` a frame, as after a load; then it is shown.
    void ShowCoverWhilePreparing(double budgetSeconds);
    /// Preparing: frames run (the game goes on) but nothing new is shown.
    bool preparing() const { return preparing_; }
    bool PreparingScene() const override { return preparing_; }
    void AsyncLoadBuilt(Scene& scene) override;
    /// What the device did in the last Render (uploads, program builds, ...).
    const DeviceWork& lastFrameWork() const { return lastWork_; }

    // [SECTION] a lost GPU context (a browser's WebGL context, a phone's GL context)
    /// The device's context is gone: frames go on (the game, its interface's layout) but
    /// nothing is drawn, and there is no picture, until ResetDevice.
    void DeviceLost();
    /// A fresh device on a new or restored context takes over. Meshes, textures, shaders,
    /// targets and probes are made again from their sources as they are next drawn; the
    /// next frame is drawn whole.
    void ResetDevice(std::unique_ptr<RenderDevice> device);
    bool deviceLost() const { return deviceLost_; }
    /// The part of the world whose shadows matter (the track in play); an empty box
    /// (the default) lets the shadows cover everything drawn.
    void SetShadowFocus(const Bounds& box) { shadowFocus_ = box; }

private:
    void Gather();
    bool Prepare();
    void DropUnseen(FrameData& f);
    void AddRibbon(const std::vector<Vec3>& points, const std::vector<float>& widths,
                   const std::vector<Color>& colors, float dash, float gap);

    static inline RenderSystem* current_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    FrameData frame_;
    OverlayBatch overlay_;
    struct Pass {
        int id;
        int order;
        std::function<void(OverlayBatch&)> draw;
    };
    std::vector<Pass> passes_;
    int nextPassId_ = 1;
    // Ribbon meshes are kept from frame to frame so the device can reuse their buffers.
    std::vector<std::shared_ptr<Mesh>> ribbons_;
    std::shared_ptr<Material> ribbonMaterial_;
    std::shared_ptr<Material> defaultMaterial_;
    std::size_t ribbonsUsed_ = 0;
    std::uint64_t sceneHash_ = 0, overlayHash_ = 0;
    bool presented_ = false;
    bool deviceLost_ = false;
    std::uint64_t sceneFrames_ = 0, overlayOnlyFrames_ = 0;
    Bounds shadowFocus_;
    bool prepareAfterLoads_ = false, preparing_ = false;
    double prepareBudget_ = 0;
    int prepareFrames_ = 0;
    DeviceWork lastWork_;
};

}  // namespace engine
