#pragma once
// The notice that slides in from the top when a mission reaches its target, in the lobby and
// in the rooms. One per run, kept across scene loads; a later copy removes itself. A notice
// asked for while one is moving is dropped, not queued.
#include "client/world/IMissionCompleteNotice.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <string>

namespace finshot {

class MissionComplete : public engine::Component, public IMissionCompleteNotice {
public:
    static inline MissionComplete* instance = nullptr;

    // Child 0 -> 0 is its text, child 0 -> 1 the emblem that pops in.
    engine::GameObject* misComPanel = nullptr;
    bool isButtonMoving = false;

    static constexpr float kStartY = 90.5f;   // hidden above the top edge
    static constexpr float kShownY = -90.5f;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(misComPanel); }

    void ShowMissionComplete(const std::string& _content) override;

private:
    engine::Routine Run();
};

}  // namespace finshot
