#pragma once
// Sets the device's screen sleep timeout once per launch.
#include "client/core/PlatformHooks.h"
#include "client/ui/RunFixedTimePerLaunchBehaviour.h"

namespace finshot {

class SetScreenTimeout : public RunFixedTimePerLaunchBehaviour {
public:
    std::int32_t SecondsUntilTimeout = -1;  // never sleep

    SetScreenTimeout() = default;
    // A copy keeps the scene's listeners but not the original's own one: it adds its own
    // when created, and the original may be gone by then.
    SetScreenTimeout(const SetScreenTimeout& o)
        : RunFixedTimePerLaunchBehaviour(o), SecondsUntilTimeout(o.SecondsUntilTimeout) {
        StartEvent.Remove(ApplyOf(&o));
    }

    void Awake() override {
        // In place before the first StartEvent.
        StartEvent.Add(ApplyOf(this));
        RunFixedTimePerLaunchBehaviour::Awake();
    }

private:
    static engine::Handler<> ApplyOf(const SetScreenTimeout* self) {
        return engine::Handler<>::Bind<&SetScreenTimeout::Apply>(const_cast<SetScreenTimeout*>(self));
    }
    void Apply() {
        if (PlatformHooks::SetScreenSleepTimeout) PlatformHooks::SetScreenSleepTimeout(SecondsUntilTimeout);
    }
};

}  // namespace finshot
