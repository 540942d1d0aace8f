#pragma once
// Pick-target mode of the room: while on, taps on the field name a fish (the hint shows);
// the picked fish becomes the local player's target. The local player's use of the target
// skill ending ends the mode and the target.
#include "client/shooting/SkillEffects.h"

namespace finshot {

class PickTargetMode : public SkillSceneListener {
public:
    std::string TargetSkillID;
    engine::Ref<engine::GameObject> Hint;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(Hint); }

protected:
    void OnPickTargetModeEnd(const std::string& fishID) override;
    void OnSkillEnd(const SkillTrigger& trigger) override;

private:
    void Started();
    void Show(bool on);
    engine::Ref<ShootingSceneEvents> events_;
};

}  // namespace finshot
