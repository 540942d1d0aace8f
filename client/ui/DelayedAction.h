#pragma once
// Runs an action once after a delay of game time, then removes its own object. Usually
// made on a fresh object: GameObject::Create()->AddComponent<DelayedAction>()->Call(f, s).
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <functional>

namespace finshot {

class DelayedAction : public engine::Component {
public:
    float delaySeconds = 0;
    std::function<void()> action;

    DelayedAction* Call(std::function<void()> _action, float _delaySeconds) {
        action = std::move(_action);
        delaySeconds = _delaySeconds;
        return this;
    }

    void Start() override;

private:
    engine::Routine Run();
};

}  // namespace finshot
