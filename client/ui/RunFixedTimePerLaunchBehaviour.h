#pragma once
// Raises its events when created, enabled and first active, but only while it has run fewer
// than RunTimesPerGameLaunch times (counted at each first activation).
#include "engine/core/Event.h"
#include "engine/object/Component.h"

#include <cstdint>

namespace finshot {

class RunFixedTimePerLaunchBehaviour : public engine::Component {
public:
    std::int16_t RunTimesPerGameLaunch = 1;
    engine::Event<> AwakeEvent;
    engine::Event<> EnableEvent;
    engine::Event<> StartEvent;

    void Awake() override {
        if (MayRun()) AwakeEvent.Invoke();
    }
    void OnEnable() override {
        if (MayRun()) EnableEvent.Invoke();
    }
    void Start() override {
        if (!MayRun()) return;
        StartEvent.Invoke();
        ++_timesRan;
    }

    std::int16_t timesRan() const { return _timesRan; }

protected:
    bool MayRun() const { return _timesRan != RunTimesPerGameLaunch; }

private:
    std::int16_t _timesRan = 0;
};

}  // namespace finshot
