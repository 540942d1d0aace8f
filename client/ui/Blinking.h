#pragma once
// A sparkle that orbits its parent: it spins 2 degrees a frame and circles the parent
// clockwise at degreesPerSecond, at its starting distance times multiple.
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace finshot {

class Blinking : public engine::Component {
public:
    engine::Ref<engine::GameObject> central;  // its parent, taken when it starts
    float multiple = 1;
    float degreesPerSecond = 120;
    engine::Vec3 v;  // offset from the parent

    void Start() override;
    void Update() override;
};

}  // namespace finshot
