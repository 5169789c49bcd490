#pragma once
// Camera: a view into the world from its object's placement, looking along the object's
// forward axis. The picture is drawn from the main camera: the enabled camera on an
// object tagged "MainCamera", else the first enabled camera. Switching cameras is
// enabling one and disabling the other.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Cloneable<Camera> {
public:
    /// Vertical field of view in degrees (default 60), kept within 1..179.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = math::Clamp(degrees, 1.0f, 179.0f); }
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    /// World units; near > 0 and far > near.
    void SetClipPlanes(float nearPlane, float farPlane);

    /// Screens narrower than this aspect (width / height) widen the view: the vertical
    /// field of view grows so that part of the lost width comes back (a portrait phone
    /// sees the width of a track, not a slit of it). 0: the field of view is used as it is.
    float narrowScreenAspect = 0;
    /// The vertical field of view drawn for `aspect` (degrees).
    float EffectiveFieldOfView(float aspect) const;

    /// What the view must not lose behind things: materials marked `seeThrough` are left
    /// out, in a screen-door pattern, within `seeThroughRadius` of the line from the camera
    /// to this world point (a radius that widens towards the camera, to 2.5 times at it).
    /// A radius of 0 leaves everything whole.
    Vec3 seeThroughTarget{0, 0, 0};
    float seeThroughRadius = 0;

    /// The camera the picture is drawn from, or null when no camera is enabled.
    static Camera* main();

    /// World to OpenGL eye space (the engine's z flipped to OpenGL's -z).
    Mat4 ViewMatrix() const;
    /// OpenGL perspective projection for the screen's aspect ratio.
    Mat4 ProjectionMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    /// Pixels from the screen's bottom-left corner; z is the distance in front of the
    /// camera along its forward axis (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.1f;
    float far_ = 400.0f;
};

}  // namespace engine
