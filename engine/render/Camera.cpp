/*
 * Keeps a process-wide list of enabled cameras and converts points between world, screen pixel and
 * viewport space. The viewport conversions go through the screen ones, and they read the current
 * screen size at each call, so a resize needs no notification here.
 */
#include "engine/render/Camera.h"

#include "engine/object/GameObject.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <vector>

namespace engine::render {

namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::Main() {
    auto& all = Enabled();
    for (Camera* c : all)
        if (c->gameObject().tag() == "MainCamera") return c;
    return all.empty() ? nullptr : all.front();
}

float Camera::aspect() const {
    Vec2 s = Screen::size();
    return s.y > 0 ? s.x / s.y : 1;
}

float Camera::pixelsPerUnit() const {
    // With a 720 pixel high screen and orthographicSize 5, this gives 720 / 10 = 72 pixels per
    // world unit.
    return orthographicSize > 0 ? Screen::height() / (2 * orthographicSize) : 1;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 cam = t.position();
    // Turning the offset by minus the camera's angle undoes the camera's own rotation, leaving it
    // in camera axes but still in world units.
    Vec2 view = (world.xy() - cam.xy()).Rotated(-t.rotation());
    // Adding half the screen puts the camera's position at the centre: at 1280 x 720 and 72 pixels
    // per unit, a point one unit to the right lands at (712, 360).
    Vec2 screen = view * pixelsPerUnit() + Screen::size() / 2;
    return {screen, world.z - cam.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Transform& t = transform();
    Vec3 cam = t.position();
    Vec2 view = (screen.xy() - Screen::size() / 2) / pixelsPerUnit();
    return {cam.xy() + view.Rotated(t.rotation()), cam.z + screen.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 s = WorldToScreenPoint(world);
    Vec2 size = Screen::size();
    return {size.x > 0 ? s.x / size.x : 0, size.y > 0 ? s.y / size.y : 0, s.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Vec2 size = Screen::size();
    return ScreenToWorldPoint({viewport.x * size.x, viewport.y * size.y, viewport.z});
}

}  // namespace engine::render
