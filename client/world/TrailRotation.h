#pragma once
// Circles an ornament around a point of its fish.
#include "engine/object/Component.h"

namespace engine {
class GameObject;
}

namespace finshot {

class TrailRotation : public engine::Component {
public:
    float Mult = 0.0f;      // radius
    float TimeMult = 0.0f;  // angular speed, radians a second
    engine::GameObject* defaultPos = nullptr;

    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(defaultPos); }
};

}  // namespace finshot
