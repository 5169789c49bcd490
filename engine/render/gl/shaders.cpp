/*
 * Keeps the GLSL text of the device's programs and builds the lines that go in front of it. A lit
 * program is VersionHeader, then LitDefines, then the source; both stages need the same defines,
 * because what the vertex stage hands over sits behind the same #ifdefs as what the fragment stage
 * reads. SKY_FUNCTION and ENCODE_FUNCTION are string literals joined to the sources at compile
 * time, so the sky, the fog and the reflections compute one and the same gradient. The sky and
 * composite passes read no vertex attributes: gl_VertexID 0, 1 and 2 give one triangle that covers
 * the screen.
 */
#include "engine/render/gl/shaders.h"

namespace engine::gl {

// The result must come first in the joined source, since GLSL lets nothing but blanks and comments
// stand before #version; the defines follow it. The string is a literal, so the caller does not
// free it.
const char* VersionHeader(bool es) {
    // Fragment shaders in GLSL ES have no default precision for float, nor does either stage for
    // sampler2DShadow, so the sources would not compile there without these lines. Desktop GLSL
    // needs none of them.
    return es ? "#version 300 es\n"
                "precision highp float;\n"
                "precision highp int;\n"
                "precision highp sampler2D;\n"
                "precision highp sampler2DShadow;\n"
                "precision mediump samplerCube;\n"
              : "#version 330 core\n";
}

// One row for each LitFeature bit, and the strings must match the #ifdef names in the sources
// letter for letter: a misspelt one still compiles and merely leaves the feature out. The size is
// repeated in the header and has to grow with the enum. A row left out at the end would be
// zero-filled, its feature 0 would match no mask, and that bit would silently do nothing.
const LitFeatureName kLitFeatureNames[15] = {
    {kLitLighting, "LIGHTING"},         {kLitTexture, "TEXTURE"},
    {kLitVertexColor, "VERTEX_COLOR"},  {kLitShadowHard, "SHADOW_HARD"},
    {kLitShadowSoft, "SHADOW_SOFT"},    {kLitShadowVerySoft, "SHADOW_VERY_SOFT"},
    {kLitSpecular, "SPECULAR"},         {kLitReflection, "REFLECTION"},
    {kLitProbe, "PROBE"},               {kLitFog, "FOG"},
    {kLitDash, "DASH"},                 {kLitTransparent, "TRANSPARENT"},
    {kLitEncodeSrgb, "ENCODE_SRGB"},    {kLitSeeThrough, "SEE_THROUGH"},
    {kLitThin, "THIN"},
};

// Walks the table in its own order, so equal masks give equal text. For example, kLitLighting |
// kLitShadowSoft gives the lines LIGHTING, SHADOW_SOFT and SHADOWS, each defined as 1. A mask of 0
// gives an empty string, which leaves a plain unlit colour.
std::string LitDefines(LitFeatures features) {
    std::string out;
    for (const auto& f : kLitFeatureNames)
        if (features & f.feature) out += std::string("#define ") + f.define + " 1\n";
    // SHADOWS has no bit of its own. It switches on what the three shadow kinds share, the light
    // matrix, the shadow position and sunVisibility(), while the single names pick the number of
    // reads. Without this line a shadow bit would change nothing.
    if (features & (kLitShadowHard | kLitShadowSoft | kLitShadowVerySoft)) out += "#define SHADOWS 1\n";
    return out;
}

// Sky colour for a world direction, shared by the sky, the fog and reflections. Colours
// arrive in linear space. The gradient is squeezed towards the horizon because the game's
// cameras look down at the table and see only the lowest part of the sky.
#define SKY_FUNCTION                                                              \
    "uniform vec3 uSkyTop;\n"                                                     \
    "uniform vec3 uSkyHorizon;\n"                                                 \
    "uniform vec3 uSkyBelow;\n"                                                   \
    "vec3 skyColor(vec3 d) {\n"                                                   \
    "    if (d.y >= 0.0) return mix(uSkyHorizon, uSkyTop, pow(clamp(d.y, 0.0, 1.0), 0.45));\n" \
    "    return mix(uSkyHorizon, uSkyBelow, pow(clamp(-d.y, 0.0, 1.0), 0.4));\n"  \
    "}\n"

// Where the target stores sRGB itself (desktop), the shader writes linear colour; OpenGL ES
// cannot switch the conversion off for the overlay, so there the shader encodes.
#define ENCODE_FUNCTION                                                           \
    "vec3 encodeOutput(vec3 c) {\n"                                               \
    "#ifdef ENCODE_SRGB\n"                                                        \
    "    return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));\n"                       \
    "#else\n"                                                                     \
    "    return c;\n"                                                             \
    "#endif\n"                                                                    \
    "}\n"

// Vertex colours are sRGB; they are taken to linear here, per vertex, so the per-pixel
// work is a multiply. The fog's colour varies slowly over a surface and is found here too;
// only its amount, which changes quickly with distance near the camera, is per pixel.
const char* const kLitVertex = SKY_FUNCTION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec3 uEye;
out vec3 vWorldPos;
#ifdef LIGHTING
out vec3 vNormal;
#endif
#ifdef VERTEX_COLOR
out vec4 vColor;
#endif
#if defined(TEXTURE) || defined(DASH)
out vec2 vUv;
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec4 vShadowPos;
#endif
#ifdef FOG
out vec3 vFogColor;
#endif
#ifdef THIN
uniform float uThinHalfWidth;  // half the thing's own width, in world units
uniform float uPixelSpan;      // one of the view's pixels, in world units, one unit ahead of the eye
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
#if defined(LIGHTING) || defined(SHADOWS) || defined(THIN)
    vec3 n = normalize(uNormalMatrix * aNormal);
#endif
#ifdef THIN
    // Pushed out along its normals until it is a little over a pixel wide where it stands:
    // a pixel's centre then falls inside it on every row it crosses.
    float depth = (uViewProj * world).w;
    world.xyz += n * max(0.0, 0.55 * uPixelSpan * depth - uThinHalfWidth);
#endif
    vWorldPos = world.xyz;
#ifdef LIGHTING
    vNormal = n;
#endif
#ifdef VERTEX_COLOR
    vColor = vec4(pow(max(aColor.rgb, vec3(0.0)), vec3(2.2)), aColor.a);
#endif
#if defined(TEXTURE) || defined(DASH)
    vUv = aUv;
#endif
#ifdef SHADOWS
    vShadowPos = uLightViewProj * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
#endif
#ifdef FOG
    vFogColor = skyColor(normalize(world.xyz - uEye + vec3(0.0, 1e-5, 0.0)));
#endif
    gl_Position = uViewProj * world;
}
)";

// Discards come first, so skipped pixels pay for no lighting. On the see-through line the share is
// 0.8, which skips 13 of the 16 pattern cells, so some of the obstacle stays visible. Points
// outside the shadow map count as sunlit. Shadows, specular and reflection sit inside LIGHTING and
// PROBE inside REFLECTION, so those bits do nothing without the outer one. Fog comes after
// lighting and before encoding, as it mixes linear colours: with uFogRange (20, 0.025), a point 30
// units away has f = 0.25 and takes about 16% fog.
const char* const kLitFragment = SKY_FUNCTION ENCODE_FUNCTION R"(
in vec3 vWorldPos;
#ifdef LIGHTING
in vec3 vNormal;
#endif
#ifdef VERTEX_COLOR
in vec4 vColor;
#endif
#if defined(TEXTURE) || defined(DASH)
in vec2 vUv;
#endif
#ifdef SHADOWS
in vec4 vShadowPos;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform float uShadowBias;
#endif
#ifdef FOG
in vec3 vFogColor;
uniform vec2 uFogRange;  // start, 1 / (end - start)
#endif
layout(location = 0) out vec4 fragColor;
uniform vec4 uBaseColor;  // linear
#ifdef TEXTURE
uniform sampler2D uTexture;
#endif
uniform vec3 uEye;
#ifdef LIGHTING
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#endif
#ifdef SPECULAR
uniform float uSpecular;
uniform float uShininess;  // the highlight's exponent times log2(e)
#endif
#ifdef REFLECTION
uniform float uReflectivity;
#endif
#ifdef PROBE
uniform samplerCube uProbe;
#endif
#ifdef DASH
uniform vec2 uDash;
#endif
#ifdef SEE_THROUGH
uniform vec4 uSeeThrough;  // target (world), radius

// Between the eye and the target, near the line of sight, a growing share of the pixels is
// skipped in an ordered 4x4 pattern: what stands in the way turns see-through with no
// sorting and no blending, and the skipped share eases in over the radius's outer half.
// The radius widens towards the eye (two and a half times at it): something close to the
// camera fills much of the picture even off the line.
bool seeThroughSkips() {
    vec3 toTarget = uSeeThrough.xyz - uEye;
    float len2 = dot(toTarget, toTarget);
    if (len2 < 1e-6) return false;
    float t = dot(vWorldPos - uEye, toTarget) / len2;
    if (t <= 0.0 || t >= 1.0) return false;
    float d = length(vWorldPos - uEye - toTarget * t);
    float r = uSeeThrough.w * (1.0 + 1.5 * (1.0 - t));
    float share = 0.8 * (1.0 - smoothstep(0.5 * r, r, d));
    const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                      3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 c = ivec2(gl_FragCoord.xy) & 3;
    return (bayer[c.y * 4 + c.x] + 0.5) / 16.0 < share;
}
#endif

#ifdef SHADOWS
// Hardware-filtered reads: each read already blends the four nearest texels' comparisons.
float sunVisibility() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    p.z -= uShadowBias;
#if defined(SHADOW_HARD)
    return texture(uShadowMap, p);
#elif defined(SHADOW_SOFT)
    float o = 0.75 * uShadowTexel;
    return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z)));
#else
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * (1.5 * uShadowTexel), p.z));
    return sum / 9.0;
#endif
}
#endif

void main() {
#ifdef DASH
    if (uDash.x > 0.0 && mod(vUv.x, uDash.x + uDash.y) > uDash.x) discard;
#endif
#ifdef SEE_THROUGH
    if (seeThroughSkips()) discard;
#endif
    vec4 base = uBaseColor;
#ifdef TEXTURE
    vec4 texel = texture(uTexture, vUv);
    base *= vec4(pow(texel.rgb, vec3(2.2)), texel.a);
#endif
#ifdef VERTEX_COLOR
    base *= vColor;
#endif
    vec3 color = base.rgb;
#ifdef LIGHTING
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToSun), 0.0);
#ifdef SHADOWS
    float visible = mix(1.0, sunVisibility(), uShadowStrength);
#else
    float visible = 1.0;
#endif
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    color = base.rgb * (ambient + uSunColor * (ndl * visible));
#if defined(SPECULAR) || defined(REFLECTION)
    vec3 v = normalize(uEye - vWorldPos);
#endif
#ifdef SPECULAR
    vec3 h = normalize(uToSun + v);
    // x^s = e^(s ln x), and ln x ~ x - 1 where a highlight is seen at all (x near 1):
    // one exp2 instead of pow's log2 and exp2, a software renderer's dearest step here.
    float highlight = ndl > 0.0 ? exp2(uShininess * (min(dot(n, h), 1.0) - 1.0)) * uSpecular : 0.0;
    color += uSunColor * (highlight * visible);
#endif
#ifdef REFLECTION
    vec3 r = reflect(-v, n);
#ifdef PROBE
    vec3 env = texture(uProbe, r).rgb;
#ifdef ENCODE_SRGB
    env = pow(env, vec3(2.2));
#endif
#else
    vec3 env = skyColor(r);
#endif
    float edge = 1.0 - max(dot(n, v), 0.0);
    float edge2 = edge * edge;
    float fresnel = uReflectivity + (1.0 - uReflectivity) * (edge2 * edge2 * edge) * uReflectivity;
    color = mix(color, env * (0.6 + 0.4 * visible), clamp(fresnel, 0.0, 1.0));
#endif
#endif
#ifdef FOG
    float f = clamp((length(vWorldPos - uEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    color = mix(color, vFogColor, f * f * (3.0 - 2.0 * f));
#endif
#ifdef TRANSPARENT
    fragColor = vec4(encodeOutput(color), base.a);
#else
    fragColor = vec4(encodeOutput(color), 1.0);
#endif
}
)";

// Needs only the position, at the same location 0 as in kLitVertex, so one vertex layout serves
// both. Nothing is shifted here against self-shadowing: that is done when the map is read, by
// uShadowNormalOffset in kLitVertex and uShadowBias in kLitFragment.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightMvp;
void main() { gl_Position = uLightMvp * vec4(aPosition, 1.0); }
)";

// Only depth is wanted, and that is written without any code here. The empty stage still has to
// exist, because OpenGL ES does not link a program without a fragment shader. With no discard,
// dashes and see-through patterns leave no holes in a shadow.
const char* const kShadowFragment = R"(
void main() {}
)";

// Drawn after the opaque things, at the far plane, so only the pixels they leave pay.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Finds each pixel's view ray by taking its near and far plane points back to world space;
// dividing by w undoes the perspective, and the difference needs no eye position. The sun is added
// to the gradient in two parts. The power of 900 makes a small disc that falls to half a little
// over 2 degrees from the centre, and the power of 12 a faint glow that reaches half at about 19
// degrees. The clamp at 0 keeps both out of the half of the sky facing away from the sun.
const char* const kSkyFragment = SKY_FUNCTION ENCODE_FUNCTION R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
uniform mat4 uInverseViewProj;
uniform vec3 uToSun;
uniform vec3 uSunColor;
void main() {
    vec4 nearPoint = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 color = skyColor(d);
    float s = max(dot(d, uToSun), 0.0);
    float s2 = s * s, s4 = s2 * s2, s12 = s4 * s4 * s4;
    color += uSunColor * (pow(s, 900.0) * 2.0 + s12 * 0.08);
    fragColor = vec4(encodeOutput(color), 1.0);
}
)";

// A kept interface (premultiplied alpha) laid over the picture in one full-screen pass.
const char* const kCompositeVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texel goes out unchanged, alpha included, so the blend state has to lay it over the picture,
// with a source factor of one. Half-transparent white is stored as 0.5 in all four channels;
// multiplied by its alpha again it would add 0.25 instead of 0.5 and darken soft edges.
const char* const kCompositeFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUv); }
)";

// The view and a kept interface laid over it in the same pass that copies the view to the
// picture: one full-screen pass instead of two (the view is sampled as stored, sRGB bytes).
const char* const kViewCompositeFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;  // the kept interface, premultiplied
uniform sampler2D uView;
void main() {
    vec4 ui = texture(uTexture, vUv);
    fragColor = vec4(texture(uView, vUv).rgb * (1.0 - ui.a) + ui.rgb, 1.0);
}
)";

// Positions share uScreen's units and start at the bottom-left corner, so y is not flipped. With
// uScreen (800, 600), (0, 0) lands on (-1, -1) and (400, 300) on the centre. Neither part of
// uScreen may be 0. Every vertex gets the same depth, so overlapping panels are ordered by the
// order they are drawn in.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Most of the interface is plain colour (panels, veils, buttons): that variant reads no
// texture, which on a software renderer is most of a pixel's cost.
const char* const kOverlayMaskDefines = "#define TEXTURE 1\n#define ALPHA_MASK 1\n";

// Three variants: no define for plain colour, TEXTURE for pictures, and both defines for masks,
// since ALPHA_MASK is only looked at inside TEXTURE. A mask value of 0.5 under the colour (1, 0,
// 0, 0.8) gives (1, 0, 0, 0.4): the mask thins the alpha and leaves the colour alone. Nothing is
// converted to linear or encoded here, so vertex colours reach the target as given.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
#ifdef TEXTURE
uniform sampler2D uTexture;
#ifdef ALPHA_MASK
// One-channel masks (glyph atlases): white with the red channel as alpha.
void main() { fragColor = vec4(1.0, 1.0, 1.0, texture(uTexture, vUv).r) * vColor; }
#else
void main() { fragColor = texture(uTexture, vUv) * vColor; }
#endif
#else
void main() { fragColor = vColor; }
#endif
)";

}  // namespace engine::gl
