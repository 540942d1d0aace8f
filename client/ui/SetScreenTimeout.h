#pragma once
// Sets the device's screen sleep timeout once per launch.
#include "client/core/PlatformHooks.h"
#include "client/ui/RunFixedTimePerLaunchBehaviour.h"

namespace finshot {

class SetScreenTimeout : public RunFixedTimePerLaunchBehaviour {
public:
    std::int32_t SecondsUntilTimeout = -1;  // never sleep

    void Awake() override {
        // In place before the first StartEvent.
        StartEvent.Add(engine::Handler<>::Bind<&SetScreenTimeout::Apply>(this));
        RunFixedTimePerLaunchBehaviour::Awake();
    }

private:
    void Apply() {
        if (PlatformHooks::SetScreenSleepTimeout) PlatformHooks::SetScreenSleepTimeout(SecondsUntilTimeout);
    }
};

}  // namespace finshot
