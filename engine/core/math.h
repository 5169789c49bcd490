#pragma once
// Vector and rotation math on glm, with the game's conventions in one place.
//
// World axes: x right, y up, z forward. A positive yaw about up turns forward towards
// right: Euler(0, 90, 0) * (0, 0, 1) == (1, 0, 0). A positive pitch about right turns
// forward downwards, so a camera looking 10 degrees up reads pitch 350.
// Euler angles are degrees, applied z first, then x, then y (q = Ry * Rx * Rz).
// Quaternions are (x, y, z, w); `q * v` rotates v. Angles read back lie in [0, 360).
// Only the renderer converts to OpenGL's own axes, at its view/projection.

#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA, float channels 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    /// From 0xRRGGBB.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

inline Quat Identity() { return Quat(1, 0, 0, 0); }  // glm's constructor order is (w, x, y, z)
inline Quat MakeQuat(float x, float y, float z, float w) { return Quat(w, x, y, z); }

/// Rotation from Euler angles in degrees (z, then x, then y).
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
/// Euler angles in degrees, each in [0, 360).
Vec3 EulerAngles(const Quat& q);

Quat AngleAxis(float degrees, const Vec3& axis);
/// The rotation whose forward is `forward` and whose up is as close to `up` as it can be.
/// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat Inverse(const Quat& q);
/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

inline Vec3 Forward(const Quat& q) { return q * kForward; }
inline Vec3 Right(const Quat& q) { return q * kRight; }
inline Vec3 Up(const Quat& q) { return q * kUp; }

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);          // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);   // clamped to [0, 1]; 0 when a == b
/// Wraps t into [0, length).
float Repeat(float t, float length);
/// Bounces t between 0 and length.
float PingPong(float t, float length);
/// Shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowards(float current, float target, float maxDelta);
/// Critically damped spring towards target; `velocity` carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float dt);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
bool Approximately(float a, float b);

/// Local-to-parent matrix from position, rotation and scale (engine axes).
Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace math
}  // namespace engine
