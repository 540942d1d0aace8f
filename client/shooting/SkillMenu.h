#pragma once
// The room's row of skill buttons, built once from the listed skills, and the per-skill
// event relay the room's reactions hang on.
#include "client/core/ExtensionBehaviour.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/shooting/SkillDisplayGroup.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

#include <string>
#include <vector>

namespace finshot {

class SkillTrigger;

class SkillMenu : public engine::Component {
public:
    std::vector<engine::Ref<SkillDisplayGroup>> SkillDisplays;

    void EnableSkillButtonInteractable(const std::string& skillID) { SetInteractable(skillID, true); }
    void DisableSkillButtonInteractable(const std::string& skillID) { SetInteractable(skillID, false); }
    // The cool-down of the display bound to the trigger's skill runs for the skill's listed
    // duration.
    void StartCooldown(const SkillTrigger& trigger);
    // The first display showing that skill, or null.
    SkillDisplayGroup* DisplayOf(const std::string& skillID) const;

    void RemapReferences(const engine::CloneMap& map) override {
        for (auto& d : SkillDisplays) map.Remap(d);
    }

private:
    void SetInteractable(const std::string& skillID, bool on);
};

class LoadSkillDisplayGroupsOnStart : public ExtensionBehaviour<SkillMenu> {
public:
    engine::Ref<engine::GameObject> SkillDisplayGroupTemplate;
    engine::Ref<engine::GameObject> Container;
    // Called for each button made, with its skill id (the layout's extra bindings).
    std::function<void(SkillDisplayGroup&, const std::string&)> OnDisplayBuilt;

    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(SkillDisplayGroupTemplate);
        map.Remap(Container);
    }
};

// Relays the starts and ends of one skill: ...ForAll for every player's use, OnStart /
// OnEnd for the local player's own.
class SkillSpecificEvents : public ExtensionBehaviour<SkillMenu> {
public:
    std::string SkillIDToTrigger;
    SkillTriggerEvent OnStart;
    SkillTriggerEvent OnEnd;
    SkillTriggerEvent OnStartForAll;
    SkillTriggerEvent OnEndForAll;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Started(const SkillTrigger& trigger);
    void Ended(const SkillTrigger& trigger);
    const void* events_ = nullptr;
};

}  // namespace finshot
