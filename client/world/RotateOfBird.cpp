#include "client/world/RotateOfBird.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace finshot {

void RotateOfBird::LateUpdate() {
    float a = std::fmod(transform().rotation(), 360.0f);
    if (a < 0.0f) a += 360.0f;
    birdAngle = a;
    if (!bird) return;
    // Leftwards as seen: a turned view turns the heading with it.
    const auto* camera = engine::render::Camera::Main();
    float seen = std::fmod(a - (camera ? camera->transform().rotation() : 0.0f), 360.0f);
    if (seen < 0.0f) seen += 360.0f;
    bird->transform().SetLocalScale(seen < 90.0f || seen > 270.0f ? rotaDefault : rotaY);
}

}  // namespace finshot
