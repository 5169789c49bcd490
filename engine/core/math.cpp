/*
 * Supplies rotation, interpolation and smoothing arithmetic on top of glm. Angles come in and go
 * out as degrees and become radians only around the trigonometry. Nothing is stored between calls,
 * so the smoothing functions carry their motion in the caller's velocity argument. Zero-length
 * directions are caught before the division that would turn them into NaN.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine::math {
namespace {

// fmod keeps the sign of its input, so -90 stays -90 and the first correction lifts it to 270.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;  // fmod of tiny negatives can round up to 360
    return d;
}

}  // namespace

Quat Euler(float x, float y, float z) {
    const Quat qx = glm::angleAxis(x * kDeg2Rad, kRight);
    const Quat qy = glm::angleAxis(y * kDeg2Rad, kUp);
    const Quat qz = glm::angleAxis(z * kDeg2Rad, kForward);
    // EulerAngles reads matrix entries that hold for this order alone, so both must change
    // together.
    return qy * qx * qz;
}

Vec3 EulerAngles(const Quat& q) {
    // With R = Ry Rx Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
    // Rounding can push the entry past 1, where asin gives NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Past about 89.74 degrees of pitch, cos x is too small for the atan2 arguments that contain
    // it.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z folds into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // At x = 90 the matrix shows only y - z, so Euler(90, 30, 10) reads back as about (90, 20,
        // 0), the same rotation.
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-9f) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-9f) return Identity();
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // A zero up vector also lands here, since its cross product has no length.
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right that is perpendicular.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where x, y and z go
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-9f || lt < 1e-9f) return Identity();
    return glm::rotation(from / lf, to / lt);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }
Quat Inverse(const Quat& q) { return glm::inverse(q); }

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the abs; min keeps rounding from taking acos out of
    // its domain.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // The dot is the cosine of half the angle. Differences below about 0.16 degrees read as 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float Repeat(float t, float length) {
    if (length <= 0) return 0;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a sawtooth of twice the length: PingPong(4, 3) gives 3 - |4 - 3| = 2.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

// 350 to 10 gives Repeat(-340, 360) = 20; 10 to 350 gives 340, which becomes -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Closed-form critically damped spring (Game Programming Gems 4, ch. 1.10).
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates e^-x: at x = 1 it is 1 / 2.715, about 0.368. It only shrinks as dt grows, so
    // long steps stay stable.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance still to cover limits the speed; an infinite maxSpeed leaves it
    // unchanged.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {  // never overshoot
        output = originalTarget;
        velocity = dt > 0 ? (output - originalTarget) / dt : 0.0f;
    }
    return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    const Vec3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Scales the whole vector, so the cap keeps its direction.
    if (len > maxChange && len > 0) change *= maxChange / len;
    const Vec3 clampedTarget = current - change;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    Vec3 output = clampedTarget + (change + temp) * exp;
    // Positive when output lies beyond the target as seen from current.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0) {
        output = originalTarget;
        velocity = dt > 0 ? (output - originalTarget) / dt : Vec3(0);
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // From 350 to 10 the target becomes 370, so the result may leave [0, 360).
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, dt);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

bool Approximately(float a, float b) {
    // The tolerance is relative above magnitude 8 and a fixed 0.000008 below it, where a relative
    // one would vanish near zero.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns equals rotation times scale, so scale acts along the local axes before
    // the rotation.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

}  // namespace engine::math
