#include "engine/render/gl/shaders.h"

namespace engine::gl {

const char* VersionHeader(bool es) {
    return es ? "#version 300 es\n"
                "precision highp float;\n"
                "precision highp int;\n"
                "precision highp sampler2D;\n"
                "precision highp sampler2DShadow;\n"
                "precision mediump samplerCube;\n"
              : "#version 330 core\n";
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

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadowPos;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vWorldPos = world.xyz;
    vNormal = n;
    vColor = aColor;
    vUv = aUv;
    vShadowPos = uLightViewProj * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = SKY_FUNCTION R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowPos;
layout(location = 0) out vec4 fragColor;
uniform vec4 uBaseColor;
uniform float uUseVertexColor;
uniform sampler2D uTexture;
uniform float uSpecular;
uniform float uShininess;
uniform float uUnlit;
uniform float uReflectivity;
uniform float uTransparent;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uFogOn;
uniform float uFogStart;
uniform float uFogEnd;
uniform sampler2DShadow uShadowMap;
uniform int uShadowMode;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform samplerCube uProbe;
uniform float uHasProbe;
uniform vec2 uDash;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

float sunVisibility() {
    if (uShadowMode == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    p.z -= 0.0008;
    if (uShadowMode == 1) return texture(uShadowMap, p);
    int r = uShadowMode == 2 ? 1 : 2;
    float sum = 0.0;
    float count = 0.0;
    for (int x = -r; x <= r; ++x) {
        for (int y = -r; y <= r; ++y) {
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
            count += 1.0;
        }
    }
    return sum / count;
}

void main() {
    if (uDash.x > 0.0 && mod(vUv.x, uDash.x + uDash.y) > uDash.x) discard;
    vec4 base = uBaseColor * texture(uTexture, vUv);
    if (uUseVertexColor > 0.5) base *= vColor;
    vec3 albedo = toLinear(base.rgb);
    vec3 color;
    if (uUnlit > 0.5) {
        color = albedo;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uEye - vWorldPos);
        float ndl = max(dot(n, uToSun), 0.0);
        float visible = mix(1.0, sunVisibility(), uShadowStrength);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(uToSun + v);
        float highlight = ndl > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) * uSpecular : 0.0;
        color = albedo * (ambient + uSunColor * ndl * visible) + uSunColor * highlight * visible;
        if (uReflectivity > 0.0) {
            vec3 r = reflect(-v, n);
            vec3 env = uHasProbe > 0.5 ? toLinear(texture(uProbe, r).rgb) : skyColor(r);
            float fresnel = uReflectivity + (1.0 - uReflectivity) * pow(1.0 - max(dot(n, v), 0.0), 5.0) * uReflectivity;
            color = mix(color, env * (0.6 + 0.4 * visible), clamp(fresnel, 0.0, 1.0));
        }
    }
    if (uFogOn > 0.5) {
        vec3 toFrag = vWorldPos - uEye;
        float d = length(toFrag);
        float f = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        color = mix(color, skyColor(toFrag / max(d, 0.0001)), f * f * (3.0 - 2.0 * f));
    }
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), uTransparent > 0.5 ? base.a : 1.0);
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightMvp;
void main() { gl_Position = uLightMvp * vec4(aPosition, 1.0); }
)";

const char* const kShadowFragment = R"(
void main() {}
)";

const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kSkyFragment = SKY_FUNCTION R"(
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
    color += uSunColor * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.08);
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), 1.0);
}
)";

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

const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace engine::gl
