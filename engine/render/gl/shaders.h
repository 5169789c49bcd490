#pragma once
// GLSL sources of the OpenGL device. Each is written in the common subset of GLSL 3.30
// and GLSL ES 3.00; the version line (and ES precision lines) are put in front at run time.
//
// The lit program comes in variants: each feature a draw needs is a #define in front of
// the source, so a pixel pays only for what its material and the quality level use
// (no branches on uniforms). A new feature is a new bit below, a row in kLitFeatureNames
// and an #ifdef in the source.

#include <cstdint>
#include <string>

namespace engine::gl {

/// "#version 330 core" or "#version 300 es" with precision lines.
const char* VersionHeader(bool es);

using LitFeatures = std::uint32_t;
enum LitFeature : LitFeatures {
    kLitLighting = 1u << 0,          // sun and ambient (without: the colour as is)
    kLitTexture = 1u << 1,           // the material's texture
    kLitVertexColor = 1u << 2,       // times the mesh's vertex colours
    kLitShadowHard = 1u << 3,        // one hardware-filtered shadow read
    kLitShadowSoft = 1u << 4,        // four hardware-filtered reads
    kLitShadowVerySoft = 1u << 5,    // nine hardware-filtered reads
    kLitSpecular = 1u << 6,          // the sun's highlight
    kLitReflection = 1u << 7,        // mixes in the sky's colour (or the probe's)
    kLitProbe = 1u << 8,             // the reflection is a rendered cube map
    kLitFog = 1u << 9,               // distance fog towards the sky's colour
    kLitDash = 1u << 10,             // ribbons: dashes along uv.x
    kLitTransparent = 1u << 11,      // keeps the colour's alpha
    kLitEncodeSrgb = 1u << 12,       // the target cannot encode sRGB itself (OpenGL ES)
    kLitSeeThrough = 1u << 13,       // screen door near the line from the eye to a target
    kLitThin = 1u << 14,             // widened along its normals to a pixel where it is thinner
};
struct LitFeatureName {
    LitFeature feature;
    const char* define;
};
extern const LitFeatureName kLitFeatureNames[15];

/// The #define lines that select `features`, put between the version line and the source.
std::string LitDefines(LitFeatures features);

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
/// The overlay's program for one-channel (Alpha8) textures.
extern const char* const kOverlayMaskDefines;
extern const char* const kCompositeVertex;
extern const char* const kCompositeFragment;
extern const char* const kViewCompositeFragment;

}  // namespace engine::gl
