#pragma once
// The components that hear one skill command themselves: the list of uses, the starts and
// ends turned into the room's events, the target lost with its fish, the bolt to a chosen
// target.
#include "client/net/CommandListener.h"
#include "client/shooting/ShootingSceneEvents.h"

namespace finshot {

// "res_listSkill": fills or updates Session::Skills in place. Lives with the kept objects so
// the list that comes at sit-down is there before the room's menu is built.
class UpdateSkillList : public CommandListener {
public:
    UpdateSkillList() : CommandListener("res_listSkill") {}

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

// "res_StartSkill" -> OnSkillStart {skill, user, duration}.
class TriggerSkillStartOnReceivingCommand : public CommandListener {
public:
    TriggerSkillStartOnReceivingCommand() : CommandListener("res_StartSkill") {}

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

// "res_EndSkill" -> OnSkillEnd {skill, user, 0}.
class TriggerSkillEndOnReceivingCommand : public CommandListener {
public:
    TriggerSkillEndOnReceivingCommand() : CommandListener("res_EndSkill") {}

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

// "fish_die" of the local player's target: pick-target mode starts again. A target that
// swims off the field is lost the same way.
class StartPickTargetModeOnCurrentTargetDie : public CommandListener {
public:
    StartPickTargetModeOnCurrentTargetDie() : CommandListener("fish_die") {}
    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnCommand(const platform::typed::Object& params) override;

private:
    void Lost(const std::string& fishID);
    void OnFishLeft(const std::string& fishID);
    engine::Ref<ShootingSceneEvents> events_;
};

// "res_chooseTarget" {"user", "fishId"}: that user's seat gun aims its bolt at the fish and
// shows it.
class ShowLightningBoltOnUserChooseTarget : public CommandListener {
public:
    ShowLightningBoltOnUserChooseTarget() : CommandListener("res_chooseTarget") {}

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

// "res_chooseTarget" refused for the local player's pick (the fish had gone, or no lock
// runs): while that pick is still the target, the picking starts again, so the use is not
// lost to a fish that cannot be locked.
class RepickOnRefusedTarget : public CommandListener {
public:
    RepickOnRefusedTarget() : CommandListener("res_chooseTarget") {}

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

}  // namespace finshot
