#pragma once
// How skills look in a room: the bolt from a gun's tip to its user's target, bolts hidden
// when their fish goes or their skill ends, fish darkened while a skill runs with the
// picked target in normal colours, guns turning to follow their target, and the fish speed
// changed for a skill's duration. Each attaches its listeners while enabled.
#include "client/core/ExtensionBehaviour.h"
#include "client/shooting/ShootingGun.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "engine/anim/LightningBolt.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

#include <string>

namespace finshot {

class SkillTrigger;

// The extended bolt starts at "Gun Tip" of whichever gun model the seat shows now.
class BindSkillLightningStartToGunTip : public ExtensionBehaviour<engine::anim::LightningBolt> {
public:
    engine::Ref<engine::GameObject> GunContainer;
    void FixedUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(GunContainer); }
};

// A base for the components below: attaches to the scene's events while enabled.
class SkillSceneListener : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void OnSkillStart(const SkillTrigger&) {}
    virtual void OnSkillEnd(const SkillTrigger&) {}
    virtual void OnPickTargetModeEnd(const std::string&) {}
    virtual void OnFishDie(const std::string&) {}
    static ShootingScene* Scene();

private:
    void Start_(const SkillTrigger& t) { OnSkillStart(t); }
    void End_(const SkillTrigger& t) { OnSkillEnd(t); }
    void Pick_(const std::string& id) { OnPickTargetModeEnd(id); }
    void Die_(const std::string& id) { OnFishDie(id); }
    engine::Ref<ShootingSceneEvents> events_;
};

class DisableLightningBoltOnFishDie : public SkillSceneListener {
protected:
    void OnFishDie(const std::string& fishID) override;
};

class DisableUserLightningBoltOnSkillEnd : public SkillSceneListener {
public:
    std::string AffectedSkillID;

protected:
    void OnSkillEnd(const SkillTrigger& trigger) override;
};

class DarkenAllFishDuringSkill : public SkillSceneListener {
public:
    std::string AffectedSkillID;
    void OnDisable() override;

protected:
    void OnSkillStart(const SkillTrigger& trigger) override;
    void OnSkillEnd(const SkillTrigger& trigger) override;

private:
    void Watch(bool on);
    void OnFishesChanged(const ShootingScene::FishTable& table, const ShootingScene::FishTable::Change& change);
    bool watching_ = false;
};

class HighlightTargetFishOnPickTargetModeEnd : public SkillSceneListener {
protected:
    void OnPickTargetModeEnd(const std::string& targetID) override;
};

// The extended gun turns to its FollowTargetID each tick while its user's skill runs.
class RotateGunToTargetDuringSkill : public ExtensionBehaviour<ShootingGun> {
public:
    std::string TriggeringSkillID;
    engine::Ref<engine::GameObject> GunContainer;
    engine::Ref<engine::GameObject> OriginAnchor;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(GunContainer);
        map.Remap(OriginAnchor);
    }

private:
    bool Mine(const SkillTrigger& trigger) const;
    void Started(const SkillTrigger& trigger);
    void Ended(const SkillTrigger& trigger);
    engine::Routine Follow();
    engine::Ref<ShootingSceneEvents> events_;
};

// The fish speed while the skill runs, for a start or end that names no room speed: the
// layout's value, then the remembered one.
class ChangeSpeedMultiplierDuringSkill : public SkillSceneListener {
public:
    std::string AffectedSkillID;
    float ValueDuringSkill = 1.0f;

    void OnSkillStart(const SkillTrigger& trigger) override;
    void OnSkillEnd(const SkillTrigger& trigger) override;

private:
    float _originalValue = 1.0f;
};

// The room's fish speed as the server announces it with every skill start and end, from
// the tick it names: whoever uses whichever skill, the fish follow the server's steps.
class FollowAnnouncedFishSpeed : public SkillSceneListener {
protected:
    void OnSkillStart(const SkillTrigger& trigger) override { Follow(trigger); }
    void OnSkillEnd(const SkillTrigger& trigger) override { Follow(trigger); }

private:
    static void Follow(const SkillTrigger& trigger);
};

// Tints every live fish.
void TintAllFish(const engine::Color& color);

}  // namespace finshot
