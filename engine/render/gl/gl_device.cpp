#include "engine/render/gl/gl_device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>  // WebGL 2, which is OpenGL ES 3.0: no loader needed
// Named by the desktop paths only (srgbTargets is off on OpenGL ES).
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#define GL_TEXTURE_SRGB_DECODE_EXT 0x8A48
#define GL_SKIP_DECODE_EXT 0x8A4A
#else
#include <epoxy/gl.h>
#endif
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/frame_hash.h"
#include "engine/render/frustum.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/shadow_cache.h"

namespace engine::gl {
namespace {

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

Vec3 Linear(Color c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint U(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        const GLint loc = glGetUniformLocation(id, name);
        locations.emplace(name, loc);
        return loc;
    }
};

GLuint Compile(GLenum type, const char* body, const std::string& defines, bool es, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const char* parts[3] = {VersionHeader(es), defines.c_str(), body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool Build(Program& p, const char* vs, const char* fs, bool es, std::string& error, const std::string& defines = {}) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, es, error);
    if (!v) return false;
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, es, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    return true;
}

bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

// How many screens the overlay's triangles cover together (what blending them costs).
float CoveredScreens(const OverlayBatch& batch) {
    double area = 0;
    const auto& v = batch.vertices();
    const auto& ix = batch.indices();
    for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
        const Vec2 a = v[ix[i]].position, b = v[ix[i + 1]].position, c = v[ix[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return static_cast<float>(area / (static_cast<double>(batch.width()) * batch.height()));
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::uint64_t revision = ~0ull;
    GLsizei count = 0;
    std::uint64_t lastUsed = 0;
};
void DeleteMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
}
struct GpuTexture {
    GLuint tex = 0;
    std::uint64_t revision = ~0ull;
    std::uint64_t lastUsed = 0;
};
struct GpuProbe {
    GLuint cube = 0, fbo = 0, depth = 0;
    int resolution = 0;
    int nextFace = 0;
    bool complete = false;  // all six faces drawn at least once
    std::uint64_t lastUsed = 0;
};

// A lit variant with the frame's shared uniforms set once per pass.
struct LitProgram {
    Program program;
    std::uint64_t passSerial = 0;
};

// Where the scene is drawn from, for one pass.
struct PassView {
    Mat4 viewProj{1.0f};
    Vec3 eye{0, 0, 0};
    bool mirrored = false;  // winding seen flipped (cube faces are drawn without the z flip)
    float pixelSpan = 0;    // one pixel in world units one unit ahead of the eye; 0: thin things as they are
};

// An interface of about two screens' worth of triangles is kept aside once it has stayed the
// same for a frame; a light or changing one is drawn directly.
constexpr float kKeepOverlayScreens = 2.0f;

// A framebuffer drawn into a colour and a depth renderbuffer of `samples` samples (0: one);
// whether the driver takes it. It is left bound.
bool MakeRenderbufferTarget(GLuint& fbo, GLuint& color, GLuint& depth, GLsizei samples, GLenum colorFormat,
                            GLsizei w, GLsizei h) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
}  // namespace

struct GlDevice::Impl {
    GlDeviceOptions options;
    bool ok = false;
    bool abandoned = false;  // the context is gone: its names are dead and never deleted
    Program shadow, sky, overlay, maskOverlay, plainOverlay, composite;
    // The view can be sampled as the bytes it stores (ES targets are not sRGB; desktop ones
    // need EXT_texture_sRGB_decode), so a kept interface is laid over it as it is copied
    // (then `composite` does that in one pass; otherwise it blends the kept interface over
    // the copied view).
    bool viewSampledRaw = false;
    std::unordered_map<LitFeatures, LitProgram> litPrograms;
    bool failed = false;  // a variant failed to build (logged once)
    std::uint64_t passSerial = 0;
    GLuint emptyVao = 0, whiteTex = 0, dummyDepth = 0, dummyCube = 0;
    GLint maxSamples = 0, maxTextureSize = 0;
    std::string rendererName;

    int width = 0, height = 0, samples = -1;
    // The 3D view's own size: the window's times the level's render scale.
    int viewWidth = 0, viewHeight = 0;
    // The 3D view is drawn into msaaFbo (when multisampled) and resolved into sceneFbo, or
    // drawn into sceneFbo directly; it is kept there so a frame that changes only the
    // overlay copies it instead of drawing it again. Each frame copies it to the window and
    // draws the overlay there: one full-screen copy a frame. The picture as shown is put
    // together again only when it is read (pictureFbo, made on the first read), from the
    // kept view and the overlay last drawn.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint pictureFbo = 0, pictureColor = 0;
    OverlayBatch lastOverlay;
    bool hasFrame = false, hasScene = false;
    // An interface that covers the screen a few times over (the title's veils, panels and
    // cards) and stays the same while the 3D view moves is drawn once into its own target
    // (premultiplied alpha) and laid over each new view in one pass.
    GLuint overlayFbo = 0, overlayColor = 0;
    bool overlayKept = false;     // overlayColor holds the overlay last drawn
    bool overlayFromKept = false;  // the last frame laid the kept one over the view
    float overlayScreens = 0;     // the last overlay's area over the screen's
    // Desktop targets store sRGB and convert on write; OpenGL ES cannot turn that off for
    // the overlay, so there the shaders encode.
    bool srgbTargets = false;
    GLuint probeTarget = 0;  // the cube map a probe pass is drawing into, 0 outside one

    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowResolution = 0;
    bool shadowValid = false;
    Mat4 lightViewProj{1.0f};
    float shadowTexelWorld = 0, shadowDepthRange = 1;
    std::uint64_t shadowDraws = 0;
    // The casters that stand still, drawn once; the live map starts from them.
    GLuint staticShadowFbo = 0, staticShadowTex = 0;
    ShadowCasterCache shadowCache;
    std::vector<ShadowCaster> casters;
    std::vector<const engine::DrawItem*> casterItems;

    GLuint overlayVao = 0, overlayVbo = 0, overlayEbo = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::unordered_map<std::uint64_t, GpuProbe> probes;
    std::uint64_t frameNo = 0;
    DeviceWork work;
    // A few pixels of the view's own formats (and samples): the first draw of a program into
    // it makes the driver finish that program for the view without touching the kept one.
    GLuint prepareFbo = 0, prepareColor = 0, prepareDepth = 0;
    int prepareShadowPasses = 0;
    // The ways a frame reaches the window that have been drawn once into its unshown back
    // buffer (see RehearseCompose).
    bool composedDirect = false, composedKept = false;
    bool skyPrepared = false;  // the sky has been drawn into the preparing target
    bool dropBeforePreparing = false;  // a scene was just loaded: see DropWhatIsNotDrawn

    std::string Init();
    ~Impl();
    void EnsureTargets(int w, int h, int wantSamples, float scale);
    void DestroyTargets();
    void EnsurePicture();
    void ComposeOnto(GLuint fbo, const OverlayBatch& batch);
    void KeepOverlay(const OverlayBatch& batch);
    void EnsureShadow(int resolution);
    void EnsureStaticShadow();
    GpuMesh& Upload(const Mesh& mesh);
    GLuint TextureFor(const Texture& texture);
    /// True when the map was drawn whole (not kept, not just patched where things moved).
    bool ShadowPass(const FrameData& f);
    bool Prepare(const FrameData& f, const OverlayBatch& batch, double budgetSeconds);
    void DropWhatIsNotDrawn(const FrameData& f, const OverlayBatch& batch);
    bool FirstDraw(const FrameData& f, const engine::DrawItem& item) const;
    void EnsurePrepareTarget();
    bool RehearseCompose(const OverlayBatch& batch);
    void DrawSky(const FrameData& f, const Mat4& viewProj);
    void DrawScene(const FrameData& f, const PassView& view, bool withTransparent, float reach = 0);
    void DrawItem(const FrameData& f, const engine::DrawItem& item, const PassView& view);
    LitFeatures FeaturesFor(const FrameData& f, const engine::DrawItem& item) const;
    Program* UseLit(LitFeatures features, const FrameData& f, const PassView& view);
    void SetPassUniforms(Program& p, const FrameData& f, const PassView& view);
    /// The main camera's pass at the view's size.
    PassView CameraView(const FrameData& f) const;
    void DrawOverlay(const OverlayBatch& batch, bool intoOwnTarget = false);
    void Sweep();
};

std::string GlDevice::Impl::Init() {
    std::string error;
    srgbTargets = !options.es;
    const std::string encode = srgbTargets ? "" : LitDefines(kLitEncodeSrgb);
    if (!Build(shadow, kShadowVertex, kShadowFragment, options.es, error)) return "shadow program: " + error;
    if (!Build(sky, kSkyVertex, kSkyFragment, options.es, error, encode)) return "sky program: " + error;
    if (!Build(overlay, kOverlayVertex, kOverlayFragment, options.es, error, LitDefines(kLitTexture)))
        return "overlay program: " + error;
    if (!Build(maskOverlay, kOverlayVertex, kOverlayFragment, options.es, error, kOverlayMaskDefines))
        return "overlay program: " + error;
    if (!Build(plainOverlay, kOverlayVertex, kOverlayFragment, options.es, error)) return "overlay program: " + error;
    // Only the program that lays a kept interface over the view the way this device can: each
    // program built costs the software renderer memory for its code, used or not.
    viewSampledRaw = !srgbTargets || HasExtension("GL_EXT_texture_sRGB_decode");
    if (!Build(composite, kCompositeVertex, viewSampledRaw ? kViewCompositeFragment : kCompositeFragment, options.es, error))
        return "composite program: " + error;
    if (viewSampledRaw) {
        glUseProgram(composite.id);
        glUniform1i(composite.U("uView"), 1);
    }
    // The plainest lit variant proves the shared source builds here; the scenes draw other
    // variants, so it goes again (a scene that draws it builds it anew).
    if (!UseLit(kLitLighting | kLitVertexColor, FrameData{}, PassView{})) return "lit program: see the log";
    if (const auto proof = litPrograms.find(kLitLighting | kLitVertexColor); proof != litPrograms.end()) {
        glDeleteProgram(proof->second.program.id);
        litPrograms.erase(proof);
    }

    for (Program* p : {&overlay, &maskOverlay, &composite}) {
        glUseProgram(p->id);
        glUniform1i(p->U("uTexture"), 0);
    }
    glUseProgram(0);

    glGenVertexArrays(1, &emptyVao);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Samplers that a draw does not use still need complete textures of their type.
    glGenTextures(1, &dummyDepth);
    glBindTexture(GL_TEXTURE_2D, dummyDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glGenTextures(1, &dummyCube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, dummyCube);
    for (int i = 0; i < 6; ++i)
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glGenBuffers(1, &overlayEbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayEbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);

    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (const auto* name = glGetString(GL_RENDERER)) rendererName = reinterpret_cast<const char*>(name);
    return {};
}

GlDevice::Impl::~Impl() {
    if (abandoned) return;
    DestroyTargets();
    for (auto& [id, m] : meshes) DeleteMesh(m);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
    for (auto& [id, p] : probes) {
        glDeleteTextures(1, &p.cube);
        glDeleteFramebuffers(1, &p.fbo);
        glDeleteRenderbuffers(1, &p.depth);
    }
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &staticShadowFbo);
    glDeleteTextures(1, &staticShadowTex);
    glDeleteVertexArrays(1, &overlayVao);
    glDeleteBuffers(1, &overlayVbo);
    glDeleteBuffers(1, &overlayEbo);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteTextures(1, &whiteTex);
    glDeleteTextures(1, &dummyDepth);
    glDeleteTextures(1, &dummyCube);
    for (Program* p : {&shadow, &sky, &overlay, &maskOverlay, &plainOverlay, &composite})
        if (p->id) glDeleteProgram(p->id);
    for (auto& [features, p] : litPrograms)
        if (p.program.id) glDeleteProgram(p.program.id);
}

void GlDevice::Impl::DestroyTargets() {
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteTextures(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    glDeleteFramebuffers(1, &pictureFbo);
    glDeleteRenderbuffers(1, &pictureColor);
    glDeleteFramebuffers(1, &overlayFbo);
    glDeleteTextures(1, &overlayColor);
    glDeleteFramebuffers(1, &prepareFbo);
    glDeleteRenderbuffers(1, &prepareColor);
    glDeleteRenderbuffers(1, &prepareDepth);
    prepareFbo = prepareColor = prepareDepth = 0;
    msaaFbo = msaaColor = msaaDepth = sceneFbo = sceneColor = sceneDepth = pictureFbo = pictureColor = 0;
    overlayFbo = overlayColor = 0;
    hasFrame = hasScene = overlayKept = overlayFromKept = false;
}

void GlDevice::Impl::EnsureTargets(int w, int h, int wantSamples, float scale) {
    int s = wantSamples <= 1 ? 0 : std::min(wantSamples, static_cast<int>(maxSamples));
    if (s == 1) s = 0;
    scale = std::clamp(scale, 0.25f, 1.0f);
    const int vw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    const int vh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    if (w == width && h == height && vw == viewWidth && vh == viewHeight && s == samples && sceneFbo) return;
    DestroyTargets();
    width = w;
    height = h;
    viewWidth = vw;
    viewHeight = vh;
    samples = s;

    const GLenum sceneFormat = srgbTargets ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    if (samples > 0) {
        if (!MakeRenderbufferTarget(msaaFbo, msaaColor, msaaDepth, samples, sceneFormat, vw, vh)) {
            Log::Warning("Render: multisampled target incomplete; drawing without MSAA");
            glDeleteFramebuffers(1, &msaaFbo);
            glDeleteRenderbuffers(1, &msaaColor);
            glDeleteRenderbuffers(1, &msaaDepth);
            msaaFbo = msaaColor = msaaDepth = 0;
            samples = 0;
        }
    }
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glGenTextures(1, &sceneColor);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(sceneFormat), vw, vh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Sampled only by the pass that lays a kept interface over it, which stretches it as
    // the copy does and reads its bytes as they are.
    const GLint filter = vw != w || vh != h ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (srgbTargets && viewSampledRaw) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    // With MSAA the view is drawn (with depth) into the multisampled target and only its
    // colours land here: a depth buffer of the window's size would sit unused.
    if (!msaaFbo) {
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, vw, vh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("Render: view target incomplete");

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::Impl::EnsurePicture() {
    if (pictureFbo) return;
    glGenFramebuffers(1, &pictureFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo);
    glGenRenderbuffers(1, &pictureColor);
    glBindRenderbuffer(GL_RENDERBUFFER, pictureColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, pictureColor);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("Render: picture target incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::Impl::ComposeOnto(GLuint fbo, const OverlayBatch& batch) {
    // A WebGL page clears the window's buffer after showing it, lazily: at the frame's first
    // clear or draw call, and a blit is not one. A frame that only copies the kept view there
    // would have it wiped by the overlay's first draw. A clear of our own takes that clear
    // first; it is also what a tiled phone GPU wants before a buffer is written whole.
    if (fbo == 0 && options.es) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (overlayFromKept && viewSampledRaw) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(composite.id);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, overlayColor);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        return;
    }
    // With the conversion off, copies from the sRGB view move bytes as they are; the
    // overlay blends in sRGB, as its colours are given. A view drawn smaller is stretched
    // with filtering.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    const bool scaled = viewWidth != width || viewHeight != height;
    glBlitFramebuffer(0, 0, viewWidth, viewHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    if (!overlayFromKept) {
        DrawOverlay(batch);
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(composite.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, overlayColor);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlDevice::Impl::KeepOverlay(const OverlayBatch& batch) {
    if (!overlayFbo) {
        glGenFramebuffers(1, &overlayFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, overlayFbo);
        glGenTextures(1, &overlayColor);
        glBindTexture(GL_TEXTURE_2D, overlayColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, overlayColor, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("Render: overlay target incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, overlayFbo);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawOverlay(batch, true);
    // Sampled from here on: nothing may still draw into it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    overlayKept = true;
}

namespace {

// A depth texture that the lit shaders read with hardware comparison, and its framebuffer.
void MakeShadowMap(int resolution, GLuint& fbo, GLuint& tex) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // 16 bits of depth over the few tens of metres a map spans are finer than its bias; half
    // the memory of 24 (stored in 32) bits: 8 MB less at 2048 texels, 32 MB at 4096.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("Render: shadow map incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

void GlDevice::Impl::EnsureShadow(int resolution) {
    if (resolution == shadowResolution && shadowTex) return;
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &staticShadowFbo);
    glDeleteTextures(1, &staticShadowTex);
    staticShadowFbo = staticShadowTex = 0;
    shadowCache.Reset();
    shadowResolution = resolution;
    MakeShadowMap(resolution, shadowFbo, shadowTex);
}

// Made when something first moves in front of a steady light: a still world needs one map.
void GlDevice::Impl::EnsureStaticShadow() {
    if (!staticShadowTex) MakeShadowMap(shadowResolution, staticShadowFbo, staticShadowTex);
}

GpuMesh& GlDevice::Impl::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.id()];
    g.lastUsed = frameNo;
    if (g.revision == mesh.revision()) return g;
    ++(g.vao ? work.meshesRenewed : work.meshesAdded);
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh.indices.size());
    g.revision = mesh.revision();
    return g;
}

GLuint GlDevice::Impl::TextureFor(const Texture& t) {
    GpuTexture& g = textures[t.id()];
    g.lastUsed = frameNo;
    if (g.revision == t.revision()) return g.tex;
    ++(g.tex ? work.texturesRenewed : work.texturesAdded);
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::span<const std::uint8_t> pixels = t.data();
    const bool whole = pixels.size() >= static_cast<std::size_t>(t.width()) * t.height() * t.bytesPerPixel();
    if (!whole) Log::Error("Render: a texture has fewer pixels than its size; drawn blank");
    if (t.format() == TextureFormat::Alpha8) {
        // One channel, a quarter of the memory of white RGBA; the overlay's mask program reads
        // the red channel as the alpha of white (WebGL 2 has no swizzle to do it here).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width(), t.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     whole ? pixels.data() : nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     whole ? pixels.data() : nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint filter = t.filterLinear ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.revision = t.revision();
    return g.tex;
}

namespace {

bool ShadowsDrawn(const FrameData& f) { return f.sunShadows && f.hasCamera && !f.opaque.empty(); }

// A course's sun turns a fraction of a degree a second. Its map is drawn for the direction
// rounded to a quarter of a degree of elevation and of compass bearing, so the map stays the
// same (kept, or patched only where something moved) for about a second at a time instead
// of being drawn again every frame. A shadow is then off by at most 5 mm per metre of height
// under even a low sun, well under a texel. Rounding keeps the map a function of the sun
// alone: a fresh device draws the same picture.
Vec3 ShadowSunDirection(Vec3 toSun) {
    constexpr float kStep = 0.25f * math::kDeg2Rad;
    auto round = [](float angle) { return std::round(angle / kStep) * kStep; };
    const float elevation = round(std::asin(std::clamp(toSun.y, -1.0f, 1.0f)));
    const float bearing = round(std::atan2(toSun.x, toSun.z));
    return {std::cos(elevation) * std::sin(bearing), std::sin(elevation), std::cos(elevation) * std::cos(bearing)};
}

}  // namespace

bool GlDevice::Impl::ShadowPass(const FrameData& f) {
    shadowValid = false;
    if (!ShadowsDrawn(f)) return false;
    EnsureShadow(std::max(256, f.quality.shadowResolution));
    const Vec3 toSun = ShadowSunDirection(f.toSun);

    // The map covers what the camera sees (out to shadowDistance) of the part of the world
    // in play, so its texels are spent where the player looks. Its size moves in whole
    // steps and its centre in whole texels, so a still picture's shadow edges stay put as
    // long as the camera does, and crawl as little as they can while it turns.
    const Quat lightRotation = math::LookRotation(-toSun, std::abs(toSun.y) > 0.99f ? Vec3(0, 0, 1) : math::kUp);
    const Quat toLight = math::Inverse(lightRotation);
    const Bounds focus = glm::length(f.shadowFocus.size()) > 0 ? f.shadowFocus : f.sceneBounds;
    auto lightBox = [&](const Bounds& b) {
        Bounds out{Vec3(math::kInfinity), Vec3(-math::kInfinity)};
        for (int i = 0; i < 8; ++i) {
            const Vec3 p = toLight * Vec3((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                          (i & 4) ? b.max.z : b.min.z);
            out.min = glm::min(out.min, p);
            out.max = glm::max(out.max, p);
        }
        return out;
    };
    const Bounds focusLight = lightBox(focus);
    const Bounds sceneLight = lightBox(f.sceneBounds);

    // The camera's view as far as shadows are drawn, in light space.
    Bounds viewLight{Vec3(math::kInfinity), Vec3(-math::kInfinity)};
    const Mat4 inverseViewProj = glm::inverse(f.projection * f.view);
    const float reach = std::min(f.shadowDistance, f.farPlane);
    for (int i = 0; i < 4; ++i) {
        const Vec2 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f);
        const Vec4 n = inverseViewProj * Vec4(ndc, -1, 1), fa = inverseViewProj * Vec4(ndc, 1, 1);
        const Vec3 nearPoint = Vec3(n) / n.w, farPoint = Vec3(fa) / fa.w;
        Vec3 dir = farPoint - f.eye;
        const float along = glm::dot(dir, f.forward);
        if (along > 1e-4f) dir *= std::min(1.0f, reach / along);
        for (const Vec3& p : {nearPoint, f.eye + dir}) {
            const Vec3 l = toLight * p;
            viewLight.min = glm::min(viewLight.min, l);
            viewLight.max = glm::max(viewLight.max, l);
        }
    }
    // A focus small enough for fine texels is covered whole, so the map does not depend on
    // the camera and is kept while the camera moves; a bigger one is cut to the view.
    constexpr float kWholeFocusSide = 40.0f;
    Vec2 lo(focusLight.min), hi(focusLight.max);
    if (std::max(hi.x - lo.x, hi.y - lo.y) > kWholeFocusSide) {
        lo = glm::max(lo, Vec2(viewLight.min));
        hi = glm::min(hi, Vec2(viewLight.max));
        if (hi.x <= lo.x || hi.y <= lo.y) {  // looking away from the focus: cover the focus
            lo = Vec2(focusLight.min);
            hi = Vec2(focusLight.max);
        }
    }
    constexpr float kMargin = 1.0f, kSizeStep = 4.0f;
    const float side = std::ceil((std::max(hi.x - lo.x, hi.y - lo.y) + 2 * kMargin) / kSizeStep) * kSizeStep;
    const float texel = side / static_cast<float>(shadowResolution);
    Vec2 centre = (lo + hi) * 0.5f;
    centre = glm::floor(centre / texel) * texel;
    // Depth: from the casters nearest the sun to the far side of the focus, in whole steps
    // too: drifting clouds reach furthest towards the sun, and a range that followed them
    // would make every frame's map a new one.
    const float zNear = std::floor((std::min(focusLight.min.z, sceneLight.min.z) - kMargin) / kSizeStep) * kSizeStep;
    const float zFar = std::ceil((focusLight.max.z + kMargin) / kSizeStep) * kSizeStep;
    shadowDepthRange = std::max(zFar - zNear, 1.0f);

    const Vec3 lightPos = lightRotation * Vec3(centre.x, centre.y, zNear);
    const Mat4 lightWorld = math::Compose(lightPos, lightRotation, Vec3(1));
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(lightWorld);
    const float half = side * 0.5f;
    const Mat4 proj = glm::ortho(-half, half, -half, half, 0.0f, shadowDepthRange);
    lightViewProj = proj * view;
    shadowTexelWorld = texel;
    shadowValid = true;

    // Only what moved since the last pass is drawn again (see ShadowCasterCache).
    const Frustum lightFrustum(lightViewProj);
    casterItems.clear();
    casters.clear();
    for (const engine::DrawItem& item : f.opaque) {
        if (!item.castShadows || !lightFrustum.Intersects(item.bounds)) continue;
        Hasher key;
        key.Add(item.mesh->id());
        key.Add(item.mesh->revision());
        key.Add(item.model);
        casterItems.push_back(&item);
        casters.push_back({key.value(), item.bounds});
    }
    const ShadowPlan plan = shadowCache.Next(lightViewProj, shadowResolution, casters);
    if (plan.keep) return false;
    ++shadowDraws;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, shadowResolution, shadowResolution);
    glUseProgram(shadow.id);
    auto draw = [&](const std::vector<std::size_t>& which) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        for (std::size_t i : which) {
            const engine::DrawItem& item = *casterItems[i];
            GpuMesh& g = Upload(*item.mesh);
            const Mat4 mvp = lightViewProj * item.model;
            glUniformMatrix4fv(shadow.U("uLightMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    };
    if (plan.bakeStatic) {
        EnsureStaticShadow();
        glBindFramebuffer(GL_FRAMEBUFFER, staticShadowFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        draw(plan.statics);
    }
    if (plan.fromStatic) {
        if (!plan.restore.empty()) {
            const TexelRect& r = plan.restore;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
            glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        draw(plan.statics);
    }
    draw(plan.dynamics);
    const bool whole = plan.bakeStatic || !plan.fromStatic;
    if (whole) ++work.wholeShadowMaps;
    return whole;
}

void GlDevice::Impl::DrawSky(const FrameData& f, const Mat4& viewProj) {
    // After the opaque things, at the far plane: only the pixels they leave are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky.id);
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(sky.U("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    const Vec3 top = Linear(f.skyTop), horizon = Linear(f.skyHorizon), below = Linear(f.skyBelow);
    glUniform3fv(sky.U("uSkyTop"), 1, glm::value_ptr(top));
    glUniform3fv(sky.U("uSkyHorizon"), 1, glm::value_ptr(horizon));
    glUniform3fv(sky.U("uSkyBelow"), 1, glm::value_ptr(below));
    glUniform3fv(sky.U("uToSun"), 1, glm::value_ptr(f.toSun));
    const Vec3 sunColor = f.hasSun ? Linear(f.sunColor) * f.sunIntensity : Vec3(0);
    glUniform3fv(sky.U("uSunColor"), 1, glm::value_ptr(sunColor));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

LitFeatures GlDevice::Impl::FeaturesFor(const FrameData& f, const engine::DrawItem& item) const {
    const Material& m = *item.material;
    LitFeatures features = srgbTargets ? 0u : LitFeatures{kLitEncodeSrgb};
    if (m.texture) features |= kLitTexture;
    if (m.vertexColors) features |= kLitVertexColor;
    if (!m.unlit) {
        features |= kLitLighting;
        if (shadowValid && item.receiveShadows) {
            switch (f.quality.shadows) {
            case ShadowQuality::Off: break;
            case ShadowQuality::Hard: features |= kLitShadowHard; break;
            case ShadowQuality::Soft: features |= kLitShadowSoft; break;
            case ShadowQuality::VerySoft: features |= kLitShadowVerySoft; break;
            }
        }
        if (m.specular > 0) features |= kLitSpecular;
        if (m.reflectivity > 0) {
            features |= kLitReflection;
            // Never the cube map being drawn into: WebGL refuses such a draw as a feedback loop
            // (desktop GL leaves its result undefined).
            const auto probe = item.probe ? probes.find(item.probe->id()) : probes.end();
            if (probe != probes.end() && item.probe->renderCount() > 0 && probe->second.cube != probeTarget)
                features |= kLitProbe;
        }
    }
    if (f.fog) features |= kLitFog;
    if (item.dashLength > 0) features |= kLitDash;
    if (m.transparent) features |= kLitTransparent;
    if (m.seeThrough && f.seeThroughRadius > 0) features |= kLitSeeThrough;
    if (m.thinWidth > 0) features |= kLitThin;
    return features;
}

Program* GlDevice::Impl::UseLit(LitFeatures features, const FrameData& f, const PassView& view) {
    auto it = litPrograms.find(features);
    if (it == litPrograms.end()) {
        LitProgram p;
        std::string error;
        if (!Build(p.program, kLitVertex, kLitFragment, options.es, error, LitDefines(features))) {
            if (!failed) Log::Error("Render: lit program " + LitDefines(features) + ": " + error);
            failed = true;
            if (p.program.id) glDeleteProgram(p.program.id);
            return nullptr;
        }
        glUseProgram(p.program.id);
        glUniform1i(p.program.U("uTexture"), 0);
        glUniform1i(p.program.U("uShadowMap"), 1);
        glUniform1i(p.program.U("uProbe"), 2);
        it = litPrograms.emplace(features, std::move(p)).first;
        ++work.programsBuilt;
    }
    LitProgram& lp = it->second;
    glUseProgram(lp.program.id);
    if (lp.passSerial != passSerial) {
        lp.passSerial = passSerial;
        SetPassUniforms(lp.program, f, view);
    }
    return &lp.program;
}

void GlDevice::Impl::SetPassUniforms(Program& p, const FrameData& f, const PassView& view) {
    glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(p.U("uEye"), 1, glm::value_ptr(view.eye));
    glUniform3fv(p.U("uToSun"), 1, glm::value_ptr(f.toSun));
    const Vec3 sunColor = f.hasSun ? Linear(f.sunColor) * f.sunIntensity : Vec3(0);
    glUniform3fv(p.U("uSunColor"), 1, glm::value_ptr(sunColor));
    const Vec3 ambSky = Linear(f.ambientSky) * f.ambientIntensity, ambGround = Linear(f.ambientGround) * f.ambientIntensity;
    glUniform3fv(p.U("uAmbientSky"), 1, glm::value_ptr(ambSky));
    glUniform3fv(p.U("uAmbientGround"), 1, glm::value_ptr(ambGround));
    const Vec3 top = Linear(f.skyTop), horizon = Linear(f.skyHorizon), below = Linear(f.skyBelow);
    glUniform3fv(p.U("uSkyTop"), 1, glm::value_ptr(top));
    glUniform3fv(p.U("uSkyHorizon"), 1, glm::value_ptr(horizon));
    glUniform3fv(p.U("uSkyBelow"), 1, glm::value_ptr(below));
    glUniform2f(p.U("uFogRange"), f.fogStart, 1.0f / std::max(f.fogEnd - f.fogStart, 0.001f));
    glUniformMatrix4fv(p.U("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // Pushing the receiving point along its normal by a texel and a half, and its depth by
    // a texel, keeps a surface from shadowing itself (stripes) at any sun angle.
    glUniform1f(p.U("uShadowNormalOffset"), shadowTexelWorld * 1.5f);
    glUniform1f(p.U("uShadowBias"), shadowTexelWorld / shadowDepthRange);
    glUniform1f(p.U("uShadowTexel"), shadowResolution > 0 ? 1.0f / static_cast<float>(shadowResolution) : 0.0f);
    glUniform1f(p.U("uShadowStrength"), f.shadowStrength);
    glUniform4f(p.U("uSeeThrough"), f.seeThroughTarget.x, f.seeThroughTarget.y, f.seeThroughTarget.z,
                f.seeThroughRadius);
    glUniform1f(p.U("uPixelSpan"), view.pixelSpan);
}

PassView GlDevice::Impl::CameraView(const FrameData& f) const {
    // A pixel's height one unit ahead: the projection's vertical scale over the view's rows
    // (perspective or orthographic alike, whose w is then 1).
    const float span = f.projection[1][1] != 0 ? 2.0f / (std::abs(f.projection[1][1]) * static_cast<float>(viewHeight)) : 0;
    return {f.projection * f.view, f.eye, false, span};
}

void GlDevice::Impl::DrawScene(const FrameData& f, const PassView& view, bool withTransparent, float reach) {
    ++passSerial;
    const Frustum frustum(view.viewProj);
    auto visible = [&](const engine::DrawItem& item) {
        if (!frustum.Intersects(item.bounds)) return false;
        if (reach <= 0) return true;
        const Vec3 nearest = glm::clamp(view.eye, item.bounds.min, item.bounds.max);
        return glm::distance(nearest, view.eye) <= reach;
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowValid ? shadowTex : dummyDepth);
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_BLEND);
    for (const engine::DrawItem& item : f.opaque)
        if (visible(item)) DrawItem(f, item, view);
    DrawSky(f, view.viewProj);
    if (withTransparent) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        for (const engine::DrawItem& item : f.transparent)
            if (visible(item)) DrawItem(f, item, view);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void GlDevice::Impl::DrawItem(const FrameData& f, const engine::DrawItem& item, const PassView& view) {
    const Material& m = *item.material;
    const LitFeatures features = FeaturesFor(f, item);
    Program* lit = UseLit(features, f, view);
    if (!lit) return;
    GpuMesh& g = Upload(*item.mesh);
    glUniformMatrix4fv(lit->U("uModel"), 1, GL_FALSE, glm::value_ptr(item.model));
    if (features & (kLitLighting | kLitShadowHard | kLitShadowSoft | kLitShadowVerySoft | kLitThin)) {
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(lit->U("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    }
    const Vec3 base = Linear(m.color);
    glUniform4f(lit->U("uBaseColor"), base.x, base.y, base.z, m.color.a);
    if (features & kLitSpecular) {
        glUniform1f(lit->U("uSpecular"), m.specular);
        constexpr float kLog2E = 1.44269504f;
        glUniform1f(lit->U("uShininess"), (6.0f + 250.0f * m.smoothness * m.smoothness) * kLog2E);
    }
    if (features & kLitReflection) glUniform1f(lit->U("uReflectivity"), m.reflectivity);
    if (features & kLitDash) glUniform2f(lit->U("uDash"), item.dashLength, item.gapLength);
    if (features & kLitThin) {
        const float scale = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])),
                                      glm::length(Vec3(item.model[2]))});
        glUniform1f(lit->U("uThinHalfWidth"), 0.5f * m.thinWidth * scale);
    }
    if (features & kLitProbe) {
        GpuProbe& probe = probes.find(item.probe->id())->second;
        probe.lastUsed = frameNo;
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_CUBE_MAP, probe.cube);
        glActiveTexture(GL_TEXTURE0);
    }
    if (features & kLitTexture) glBindTexture(GL_TEXTURE_2D, TextureFor(*m.texture));

    if (m.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Engine triangles run clockwise seen from their front; a mirrored view flips that.
        glFrontFace(view.mirrored ? GL_CCW : GL_CW);
    }
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
}

void GlDevice::Impl::DrawOverlay(const OverlayBatch& batch, bool intoOwnTarget) {
    if (batch.commands().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Over the picture: straight alpha, the picture's alpha kept. Into its own cleared
    // target: the same "over" steps leave the premultiplied colour and the coverage, which
    // one later pass lays over any picture with the same result.
    if (intoOwnTarget)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    for (Program* p : {&overlay, &maskOverlay, &plainOverlay}) {
        glUseProgram(p->id);
        glUniform2f(p->U("uScreen"), static_cast<float>(batch.width()), static_cast<float>(batch.height()));
    }
    GLuint inUse = plainOverlay.id;
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(OverlayVertex)),
                 batch.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices().size() * sizeof(std::uint32_t)),
                 batch.indices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& cmd : batch.commands()) {
        if (cmd.scissored) {
            glEnable(GL_SCISSOR_TEST);
            const auto x = static_cast<GLint>(std::floor(cmd.scissor.x)), y = static_cast<GLint>(std::floor(cmd.scissor.y));
            glScissor(x, y, std::max(0, static_cast<GLint>(std::ceil(cmd.scissor.x + cmd.scissor.width)) - x),
                      std::max(0, static_cast<GLint>(std::ceil(cmd.scissor.y + cmd.scissor.height)) - y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const GLuint program = !cmd.texture ? plainOverlay.id
                               : cmd.texture->format() == TextureFormat::Alpha8 ? maskOverlay.id
                                                                                : overlay.id;
        if (program != inUse) glUseProgram(inUse = program);
        if (cmd.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(*cmd.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       Offset(cmd.firstIndex * sizeof(std::uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlDevice::Impl::Sweep() {
    // Meshes and textures not drawn for a few seconds are gone or hidden: free their copies.
    constexpr std::uint64_t kKeepFrames = 300;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameNo - it->second.lastUsed > kKeepFrames) {
            DeleteMesh(it->second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frameNo - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.tex);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// [SECTION] preparing a scene before it is shown

void GlDevice::Impl::EnsurePrepareTarget() {
    if (prepareFbo) return;
    constexpr int kSide = 4;
    const GLenum format = srgbTargets ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    if (!MakeRenderbufferTarget(prepareFbo, prepareColor, prepareDepth, samples, format, kSide, kSide))
        Log::Error("Render: preparing target incomplete");
}

// Whether drawing `item` would build a program or upload its mesh or texture for the first
// time. Later uploads of a changed mesh (the aim line, say) are an ordinary frame's work.
bool GlDevice::Impl::FirstDraw(const FrameData& f, const engine::DrawItem& item) const {
    const LitFeatures features = FeaturesFor(f, item);
    if (!litPrograms.contains(features) || !meshes.contains(item.mesh->id())) return true;
    return (features & kLitTexture) && !textures.contains(item.material->texture->id());
}

bool GlDevice::Impl::Prepare(const FrameData& f, const OverlayBatch& batch, double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int pieces = 0;
    // At least one piece a frame, so a slow device still gets there.
    auto more = [&] {
        return pieces == 0 || std::chrono::duration<double>(Clock::now() - start).count() < budgetSeconds;
    };
    auto done = [&] {
        glFlush();  // the driver's threads draw this frame's pieces now, not in the first shown frame
        return false;
    };
    if (dropBeforePreparing) {
        dropBeforePreparing = false;
        DropWhatIsNotDrawn(f, batch);
    }

    // The interface's pictures, and the glyphs its new text added to a font's atlas.
    for (const auto& cmd : batch.commands()) {
        if (!cmd.texture) continue;
        const auto known = textures.find(cmd.texture->id());
        if (known != textures.end() && known->second.revision == cmd.texture->revision()) continue;
        if (!more()) return done();
        TextureFor(*cmd.texture);
        ++pieces;
    }

    if (f.hasCamera) {
        EnsureTargets(f.width, f.height, f.quality.antiAliasing, f.quality.renderScale);
        // The variants are picked as the frame will pick them, shadows included.
        shadowValid = ShadowsDrawn(f);
        if (shadowValid) EnsureShadow(std::max(256, f.quality.shadowResolution));
        const PassView view = CameraView(f);
        bool bound = false;
        bool stopped = false;
        auto bind = [&] {
            if (bound) return;
            EnsurePrepareTarget();
            glBindFramebuffer(GL_FRAMEBUFFER, prepareFbo);
            glViewport(0, 0, 4, 4);
            if (srgbTargets) glEnable(GL_FRAMEBUFFER_SRGB);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowValid ? shadowTex : dummyDepth);
            glActiveTexture(GL_TEXTURE0);
            ++passSerial;
            bound = true;
        };
        auto prepare = [&](const std::vector<engine::DrawItem>& items, bool transparent) {
            for (const engine::DrawItem& item : items) {
                if (stopped || !FirstDraw(f, item)) continue;
                if (!more()) {
                    stopped = true;
                    return;
                }
                bind();
                // The state the view's pass draws it with (see DrawScene).
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                if (transparent) {
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
                DrawItem(f, item, view);
                ++pieces;
            }
        };
        prepare(f.opaque, false);
        // The sky, drawn after the opaque things in every view.
        if (!stopped && !skyPrepared && more()) {
            bind();
            DrawSky(f, view.viewProj);
            skyPrepared = true;
            ++pieces;
        }
        prepare(f.transparent, true);
        if (bound) {
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            if (srgbTargets) glDisable(GL_FRAMEBUFFER_SRGB);
            glBindVertexArray(0);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
    if (pieces > 0) return done();

    // The shadow map in frames of its own: drawn whole, then (when something is still
    // moving) the still casters' map. A fit that follows the camera would be drawn whole
    // every frame; that is an ordinary frame's cost, so it is not waited for.
    constexpr int kMostShadowPasses = 3;
    if (prepareShadowPasses < kMostShadowPasses && ShadowPass(f)) {
        ++prepareShadowPasses;
        return done();
    }
    if (RehearseCompose(batch)) return done();
    return true;
}

// A scene has just been loaded: what the frames before drew and its first frame does not (the
// scene left behind, its interface, a kept copy of an interface heavier than the new one) is
// given back before the new scene's uploads, so the two are never held at once. Whatever is
// drawn again later is uploaded again then, as after a sweep.
void GlDevice::Impl::DropWhatIsNotDrawn(const FrameData& f, const OverlayBatch& batch) {
    std::unordered_set<std::uint64_t> drawnMeshes, drawnTextures;
    for (const std::vector<engine::DrawItem>* items : {&f.opaque, &f.transparent})
        for (const engine::DrawItem& item : *items) {
            drawnMeshes.insert(item.mesh->id());
            if (item.material->texture) drawnTextures.insert(item.material->texture->id());
        }
    for (const auto& cmd : batch.commands())
        if (cmd.texture) drawnTextures.insert(cmd.texture->id());
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (drawnMeshes.contains(it->first)) {
            ++it;
            continue;
        }
        DeleteMesh(it->second);
        it = meshes.erase(it);
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (drawnTextures.contains(it->first)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.tex);
        it = textures.erase(it);
    }
    if (overlayFbo && CoveredScreens(batch) < kKeepOverlayScreens) {
        glDeleteFramebuffers(1, &overlayFbo);
        glDeleteTextures(1, &overlayColor);
        overlayFbo = overlayColor = 0;
        overlayKept = overlayFromKept = false;
        composedKept = false;  // rehearsed again should a heavy interface come back
    }
}

// The copy of the view to the window and the interface drawn over it, once each way a frame
// may take (the interface drawn directly, or kept aside and laid over the view), drawn into
// the window's back buffer without showing it. A software driver builds the code of each
// program for each target format at its first draw there: 100 ms and more for these, which
// would otherwise land in the first frames shown. The next frame shown covers the whole
// back buffer again. Not in the browser, which shows whatever is drawn into its canvas.
bool GlDevice::Impl::RehearseCompose(const OverlayBatch& batch) {
#if defined(__EMSCRIPTEN__)
    (void)batch;
    return false;
#else
    if (!sceneFbo) return false;
    if (!composedDirect) {
        composedDirect = true;
        overlayFromKept = false;
        ComposeOnto(0, batch);
        return true;
    }
    if (!composedKept && CoveredScreens(batch) >= kKeepOverlayScreens) {
        composedKept = true;
        KeepOverlay(batch);
        overlayFromKept = true;
        ComposeOnto(0, batch);
        // Drawn again from the frame's own interface when one is kept.
        overlayKept = overlayFromKept = false;
        return true;
    }
    return false;
#endif
}

// [SECTION] GlDevice

GlDevice::GlDevice(GlDeviceOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    const std::string error = impl_->Init();
    impl_->ok = error.empty();
    if (!impl_->ok) Log::Error("Render: " + error);
}

GlDevice::~GlDevice() = default;

bool GlDevice::ok() const { return impl_->ok; }
int GlDevice::samples() const { return std::max(0, impl_->samples); }
int GlDevice::viewWidth() const { return impl_->viewWidth; }
int GlDevice::viewHeight() const { return impl_->viewHeight; }

const std::string& GlDevice::rendererName() const { return impl_->rendererName; }

bool GlDevice::software() const {
    std::string name = impl_->rendererName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software", "lavapipe"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

bool GlDevice::weak() const { return impl_->maxTextureSize < 4096 || impl_->maxSamples < 4; }

void GlDevice::DrawFrame(const FrameData& f, const OverlayBatch& overlay) {
    Impl& d = *impl_;
    if (!d.ok) return;
    ++d.frameNo;
    d.EnsureTargets(f.width, f.height, f.quality.antiAliasing, f.quality.renderScale);

    if (f.sceneChanged || !d.hasScene) {
        d.ShadowPass(f);
        glBindFramebuffer(GL_FRAMEBUFFER, d.msaaFbo ? d.msaaFbo : d.sceneFbo);
        glViewport(0, 0, d.viewWidth, d.viewHeight);
        glDepthMask(GL_TRUE);
        glClearColor(f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (d.srgbTargets) glEnable(GL_FRAMEBUFFER_SRGB);
        if (f.hasCamera) d.DrawScene(f, d.CameraView(f), true);
        if (d.srgbTargets) glDisable(GL_FRAMEBUFFER_SRGB);
        if (d.msaaFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.sceneFbo);
            glBlitFramebuffer(0, 0, d.viewWidth, d.viewHeight, 0, 0, d.viewWidth, d.viewHeight, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        d.hasScene = true;
    }
    if (f.overlayChanged || !d.hasFrame) {
        d.overlayKept = false;
        d.overlayScreens = CoveredScreens(overlay);
    }
    d.overlayFromKept = !f.overlayChanged && d.overlayScreens >= kKeepOverlayScreens;
    if (d.overlayFromKept && !d.overlayKept) d.KeepOverlay(overlay);
    d.ComposeOnto(0, overlay);
    d.lastOverlay = overlay;
    d.hasFrame = true;
    if (d.options.present) d.options.present();
    if (d.frameNo % 60 == 0) d.Sweep();
}

void GlDevice::RenderProbe(const ReflectionProbe& probe, Vec3 position, const FrameData& f) {
    Impl& d = *impl_;
    if (!d.ok) return;
    const int res = std::clamp(probe.resolution > 0 ? probe.resolution : f.quality.probeResolution, 8, 1024);
    GpuProbe& p = d.probes[probe.id()];
    p.lastUsed = d.frameNo;
    if (p.resolution != res) {
        if (!p.cube) {
            glGenTextures(1, &p.cube);
            glGenFramebuffers(1, &p.fbo);
            glGenRenderbuffers(1, &p.depth);
        }
        const GLint format = d.srgbTargets ? GL_SRGB8_ALPHA8 : GL_RGBA8;
        glBindTexture(GL_TEXTURE_CUBE_MAP, p.cube);
        for (int i = 0; i < 6; ++i)
            glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, format, res, res, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, res, res);
        p.resolution = res;
        p.complete = false;
        p.nextFace = 0;
    }
    // The cube map's own face layout: each face looks down one axis with these up vectors.
    static const std::array<Vec3, 6> kDirections = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                                    Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
    static const std::array<Vec3, 6> kUps = {Vec3(0, -1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1),
                                             Vec3(0, 0, -1), Vec3(0, -1, 0), Vec3(0, -1, 0)};
    // A reflection on a ball shows its surroundings small: only what is near is drawn, and
    // after the first whole render a moving probe renews one face per request.
    constexpr float kReach = 25.0f;
    const Mat4 proj = glm::perspective(90.0f * math::kDeg2Rad, 1.0f, 0.05f, std::min(f.farPlane, kReach * 4));
    glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
    glViewport(0, 0, res, res);
    if (d.srgbTargets) glEnable(GL_FRAMEBUFFER_SRGB);
    const int faces = p.complete ? 1 : 6;
    d.probeTarget = p.cube;
    for (int k = 0; k < faces; ++k) {
        const int i = p.complete ? p.nextFace : k;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i),
                               p.cube, 0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const Mat4 view = glm::lookAt(position, position + kDirections[static_cast<std::size_t>(i)],
                                      kUps[static_cast<std::size_t>(i)]);
        d.DrawScene(f, {proj * view, position, true}, false, kReach);
    }
    d.probeTarget = 0;
    d.work.probeFaces += static_cast<std::uint64_t>(faces);
    if (p.complete) p.nextFace = (p.nextFace + 1) % 6;
    p.complete = true;
    if (d.srgbTargets) glDisable(GL_FRAMEBUFFER_SRGB);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlDevice::ReadLastFrame(PixelImage& out) {
    Impl& d = *impl_;
    if (!d.ok || !d.hasFrame) return false;
    out.width = d.width;
    out.height = d.height;
    out.rgba.assign(static_cast<std::size_t>(d.width * d.height * 4), 0);
    d.EnsurePicture();
    d.ComposeOnto(d.pictureFbo, d.lastOverlay);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.pictureFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

bool GlDevice::Prepare(const FrameData& frame, const OverlayBatch& overlay, double budgetSeconds) {
    return !impl_->ok || impl_->Prepare(frame, overlay, budgetSeconds);
}

void GlDevice::StartPreparing() {
    impl_->prepareShadowPasses = 0;
    impl_->dropBeforePreparing = true;
}

GlDevice::Held GlDevice::held() const {
    return {impl_->meshes.size(), impl_->textures.size(), impl_->overlayFbo != 0};
}

DeviceWork GlDevice::work() const { return impl_->work; }

void GlDevice::DrawCover(Color color, int width, int height, const QualityLevel& quality) {
    Impl& d = *impl_;
    if (!d.ok) return;
    ++d.frameNo;
    // The targets the next frames draw into: made once, at their size and samples. (Made at
    // the window's size here, they were made again at the first frame: both pairs at once
    // were the start-up's peak of memory.)
    d.EnsureTargets(width, height, quality.antiAliasing, quality.renderScale);
    // Kept in the view's target too, so a screenshot meanwhile shows what is on screen;
    // both targets store the colour as given (no sRGB conversion while clearing).
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, 1);
    for (GLuint fbo : {d.sceneFbo, GLuint{0}}) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    d.lastOverlay = OverlayBatch();
    d.hasScene = false;  // the next frame draws its view whatever it holds
    d.hasFrame = true;
    d.overlayKept = d.overlayFromKept = false;
    if (d.options.present) d.options.present();
}

void GlDevice::Finish() {
    if (impl_->ok) glFinish();
}

void GlDevice::Abandon() {
    impl_->abandoned = true;
    impl_->ok = false;
}

std::string CheckShaders(bool es) {
    const std::pair<const char*, const char*> programs[] = {
        {kShadowVertex, kShadowFragment}, {kSkyVertex, kSkyFragment}, {kOverlayVertex, kOverlayFragment},
        {kCompositeVertex, kCompositeFragment}, {kCompositeVertex, kViewCompositeFragment}};
    for (const auto& [vs, fs] : programs) {
        Program p;
        std::string error;
        const bool ok = Build(p, vs, fs, es, error, LitDefines(es ? kLitEncodeSrgb | kLitTexture : kLitTexture));
        if (p.id) glDeleteProgram(p.id);
        if (!ok) return error;
    }
    {
        Program p;
        std::string error;
        const bool ok = Build(p, kOverlayVertex, kOverlayFragment, es, error, kOverlayMaskDefines);
        if (p.id) glDeleteProgram(p.id);
        if (!ok) return "overlay mask: " + error;
    }
    // Each feature on its own, unlit and lit, and all of them at once with each shadow filter.
    const LitFeatures encode = es ? LitFeatures{kLitEncodeSrgb} : 0u;
    const LitFeatures all = kLitLighting | kLitTexture | kLitVertexColor | kLitSpecular | kLitReflection | kLitProbe |
                            kLitFog | kLitDash | kLitTransparent | kLitSeeThrough | kLitThin | encode;
    std::vector<LitFeatures> variants = {encode, kLitLighting | encode};
    for (const auto& f : kLitFeatureNames)
        if (f.feature != kLitEncodeSrgb) variants.push_back(kLitLighting | f.feature | encode);
    for (LitFeatures shadow : {kLitShadowHard, kLitShadowSoft, kLitShadowVerySoft}) variants.push_back(all | shadow);
    variants.push_back(kLitTexture | kLitVertexColor | kLitFog | kLitDash | kLitTransparent | encode);
    for (LitFeatures features : variants) {
        Program p;
        std::string error;
        const bool ok = Build(p, kLitVertex, kLitFragment, es, error, LitDefines(features));
        if (p.id) glDeleteProgram(p.id);
        if (!ok) return LitDefines(features) + error;
    }
    return {};
}

}  // namespace engine::gl
