#pragma once
// CameraView: where the camera is and what it sees, as plain data, with the view and
// projection maths the renderer and the tests share.
//
// World axes follow the engine: +x right, +y up, +z forward. The camera looks along its
// rotated +z. OpenGL's view space looks down -z, so the view matrix mirrors z; that mirror
// turns outward counter-clockwise faces clockwise on screen, which the renderer accounts for.
// Screen points are in pixels from the top-left corner, like the UI and screenshots.
//
// The lens is given by its vertical field of view; a minimum horizontal one keeps a tall,
// narrow window from closing in on the sides: below it the vertical angle widens instead.
//
//   dv::CameraView cam{.position = {0, 3, -6}, .rotation = dv::QuaternionFromEuler({15, 0, 0})};
//   dv::Vector3 screen = cam.WorldToScreen(target, 1280, 720);

#include "platform/engine/Math.h"

namespace dv {

struct CameraView {
    Vector3 position{0.0f};
    Quaternion rotation = QuaternionIdentity();
    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float minHorizontalFieldOfView = 0.0f;  // degrees; 0: none

    // The vertical field of view drawn at this width-to-height ratio, in degrees.
    float VerticalFieldOfView(float aspect) const;

    Vector3 Forward() const { return rotation * Vector3(0.0f, 0.0f, 1.0f); }
    Vector3 Up() const { return rotation * Vector3(0.0f, 1.0f, 0.0f); }
    Vector3 Right() const { return rotation * Vector3(1.0f, 0.0f, 0.0f); }

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;

    // x, y in pixels from the top-left corner; z is the distance along the view direction
    // (negative behind the camera, where x and y mean nothing).
    Vector3 WorldToScreen(const Vector3& world, int width, int height) const;
    // The world point at the given distance along the ray through a screen pixel.
    Vector3 ScreenToWorld(const Vector2& screen, float distance, int width, int height) const;
};

}  // namespace dv
