#pragma once
// GLSL sources of the OpenGL device. Each is written in the common subset of GLSL 3.30
// and GLSL ES 3.00; the version line (and ES precision lines) are put in front at run time.

namespace engine::gl {

/// "#version 330 core" or "#version 300 es" with precision lines.
const char* VersionHeader(bool es);

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::gl
