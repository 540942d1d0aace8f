#pragma once
// A drop shadow that follows its fish after each frame's movement, on the ground plane.
#include "engine/core/Math.h"
#include "engine/object/Component.h"

namespace engine {
class GameObject;
class Transform;
}

namespace finshot {

class ShadowOfFish : public engine::Component {
public:
    engine::Vec3 Offset{-0.2f, -0.2f, 0.0f};
    engine::GameObject* shadow = nullptr;
    engine::Transform* fishTran = nullptr;  // this object's transform, taken when first active

    void Start() override;
    void LateUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(shadow);
        fishTran = nullptr;  // taken again from the copy's own object
    }
};

}  // namespace finshot
