#pragma once
// Glides its object to a destination over TransitionSeconds each time it is enabled, then
// disables itself. Each fixed tick moves from where the object is, so it eases in.
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

namespace finshot {

class TransitionToTransformDuringLifeTime : public engine::Component {
public:
    engine::Ref<engine::GameObject> DestinationTransform;
    float TransitionSeconds = 0;
    engine::Vec3 startingPosition;  // recorded when enabled

    void SetDestination(engine::GameObject* newDestination) { DestinationTransform = newDestination; }

    void OnEnable() override;

private:
    engine::Routine Glide();
};

}  // namespace finshot
