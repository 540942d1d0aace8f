#pragma once
// An orthographic camera looking along +z. orthographicSize is half the view's height in
// world units; the width follows the screen's aspect. The camera's position (and rotation
// about z) is its transform's, so a shake only moves the transform.
#include "engine/core/Math.h"
#include "engine/object/Component.h"

namespace engine::render {

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::Black();

    // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* Main();

    float aspect() const;
    float pixelsPerUnit() const;
    // Screen pixels from the bottom-left; z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // z of the result is the camera's z plus screen.z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Viewport: (0, 0) bottom-left to (1, 1) top-right.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
