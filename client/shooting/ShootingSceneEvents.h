#pragma once
// The room's event hub: jackpot, skills, target picking and fish leaving play.
#include "client/core/StringEvent.h"
#include "engine/core/Event.h"
#include "engine/object/Component.h"

namespace finshot {

class SkillTrigger;
using SkillTriggerEvent = engine::Event<const SkillTrigger&>;

class ShootingSceneEvents : public engine::Component {
public:
    engine::Event<> OnJackpot;
    SkillTriggerEvent OnSkillStart;
    SkillTriggerEvent OnSkillEnd;
    engine::Event<> OnPickTargetModeStart;
    StringEvent OnPickTargetModeEnd;
    StringEvent OnFishDie;

    // Needs the scene's ShootingScene to exist already.
    void Awake() override;
    void StartPickTargetMode() { OnPickTargetModeStart.Invoke(); }
};

}  // namespace finshot
