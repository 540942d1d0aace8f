#pragma once
// Keeps a fish sprite upright: while the fish heads leftwards as seen through the main
// camera its picture is mirrored vertically, so it never swims upside down.
#include "engine/core/Math.h"
#include "engine/object/Component.h"

namespace engine {
class GameObject;
}

namespace finshot {

class RotateOfBird : public engine::Component {
public:
    engine::GameObject* bird = nullptr;
    float birdAngle = 0.0f;
    engine::Vec3 rotaY{1.0f, -1.0f, 0.0f};
    engine::Vec3 rotaDefault{1.0f, 1.0f, 1.0f};

    void LateUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(bird); }
};

}  // namespace finshot
