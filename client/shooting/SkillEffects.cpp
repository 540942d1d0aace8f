/*
 * Turns a room's skill, target-pick and fish-death events into visible effects: fish tints, hidden
 * bolts, a turning gun and the shared fish speed multiplier. SkillSceneListener subscribes private
 * forwarders on enable, and each forwarder calls a virtual hook that a derived effect overrides.
 * RotateGunToTargetDuringSkill extends a gun instead, so it keeps its own subscriptions and runs a
 * routine between start and end. Effects on fish and guns look the scene up again at each call and
 * do nothing without one.
 */
#include "client/shooting/SkillEffects.h"

#include "client/core/Game.h"
#include "client/shooting/SkillTrigger.h"
#include "client/world/FishMovement.h"
#include "engine/object/Transform.h"

#include <cmath>

namespace finshot {

namespace {

using TriggerHandler = SkillTriggerEvent::HandlerType;
using IdHandler = engine::Handler<const std::string&>;

void Tint(FishMovement* fish, const engine::Color& color) {
    if (fish && fish->ske) fish->ske->skeleton().color = color;
}

// Looks at direct children only; if several are active, the lowest index wins.
engine::GameObject* FirstActiveChild(engine::GameObject* go) {
    if (!go) return nullptr;
    for (std::size_t i = 0; i < go->childCount(); ++i)
        if (go->child(i)->activeSelf()) return go->child(i);
    return nullptr;
}

// Depth first, testing the object itself before its children. Inactive objects match too.
engine::GameObject* FindNamed(engine::GameObject* go, const std::string& name) {
    if (!go) return nullptr;
    if (go->name() == name) return go;
    for (std::size_t i = 0; i < go->childCount(); ++i)
        if (auto* found = FindNamed(go->child(i), name)) return found;
    return nullptr;
}

// Goes from user to seat to gun, giving null when there is no scene or the user is not in it.
ShootingGun* GunOfUser(const std::string& user) {
    ShootingScene* scene = Game::Shooting.Get();
    const UserInRoom* u = scene ? scene->User(user) : nullptr;
    return u ? scene->GunOfSeat(u->Position) : nullptr;
}

void HideBolt(ShootingGun* gun) {
    if (gun && gun->SkillLightning) gun->SkillLightning->gameObject().SetActive(false);
}

}  // namespace

// Sets the colour once, on the fish in the table now. Fish that join later are untouched unless
// something watches the table, as DarkenAllFishDuringSkill does.
void TintAllFish(const engine::Color& color) {
    if (ShootingScene* scene = Game::Shooting.Get())
        for (const auto& [id, fish] : scene->Fishes) Tint(fish, color);
}

// Searched again each tick because the active gun model can change. When no tip is found the bolt
// keeps its previous start object.
void BindSkillLightningStartToGunTip::FixedUpdate() {
    engine::anim::LightningBolt* bolt = BaseComp();
    if (!bolt) return;
    if (engine::GameObject* tip = FindNamed(FirstActiveChild(GunContainer.Get()), "Gun Tip")) bolt->SetStartObject(tip);
}

// ---- scene listeners ----

ShootingScene* SkillSceneListener::Scene() { return Game::Shooting.Get(); }

// Without a scene or its events nothing is subscribed, and the next attempt comes only with the
// next enable.
void SkillSceneListener::OnEnable() {
    ShootingScene* scene = Scene();
    ShootingSceneEvents* e = scene ? scene->Events.Get() : nullptr;
    if (!e) return;
    e->OnSkillStart.Add(TriggerHandler::Bind<&SkillSceneListener::Start_>(this));
    e->OnSkillEnd.Add(TriggerHandler::Bind<&SkillSceneListener::End_>(this));
    e->OnPickTargetModeEnd.Add(IdHandler::Bind<&SkillSceneListener::Pick_>(this));
    e->OnFishDie.Add(IdHandler::Bind<&SkillSceneListener::Die_>(this));
    // Remembers which emitter was used, so OnDisable detaches from that one even if Game::Shooting
    // has since moved to another scene.
    events_ = e;
}

void SkillSceneListener::OnDisable() {
    if (ShootingSceneEvents* e = events_.Get()) {
        // Handlers are bound afresh here, so each must name the same method and object as its Add
        // in OnEnable. Change the two lists together.
        e->OnSkillStart.Remove(TriggerHandler::Bind<&SkillSceneListener::Start_>(this));
        e->OnSkillEnd.Remove(TriggerHandler::Bind<&SkillSceneListener::End_>(this));
        e->OnPickTargetModeEnd.Remove(IdHandler::Bind<&SkillSceneListener::Pick_>(this));
        e->OnFishDie.Remove(IdHandler::Bind<&SkillSceneListener::Die_>(this));
    }
    events_ = nullptr;
}

// Several guns may follow the same fish, so the loop does not stop at the first match.
void DisableLightningBoltOnFishDie::OnFishDie(const std::string& fishID) {
    if (ShootingScene* scene = Scene())
        for (const auto& gun : scene->Guns)
            if (gun && gun->FollowTargetID == fishID) HideBolt(gun.Get());
}

void DisableUserLightningBoltOnSkillEnd::OnSkillEnd(const SkillTrigger& trigger) {
    if (trigger.SkillID() == AffectedSkillID) HideBolt(GunOfUser(trigger.TriggeringUser));
}

void DarkenAllFishDuringSkill::OnSkillStart(const SkillTrigger& trigger) {
    if (trigger.SkillID() != AffectedSkillID) return;
    // Watching starts along with the tint so that fish entering during the skill are darkened as
    // well.
    Watch(true);
    if (ShootingScene* scene = Scene()) TintAllFish(scene->DarkenedFishColor);
}

void DarkenAllFishDuringSkill::OnSkillEnd(const SkillTrigger& trigger) {
    if (trigger.SkillID() != AffectedSkillID) return;
    // Must stop before the colours are restored for good; a fish added while still watched would
    // turn dark again.
    Watch(false);
    if (ShootingScene* scene = Scene()) TintAllFish(scene->NormalFishColor());
}

void DarkenAllFishDuringSkill::OnDisable() {
    Watch(false);
    SkillSceneListener::OnDisable();
}

// Safe to repeat: watching_ makes a call that changes nothing return early. Start, start, end adds
// the handler once and removes it once.
void DarkenAllFishDuringSkill::Watch(bool on) {
    using H = ShootingScene::FishTable::ChangedEvent::HandlerType;
    ShootingScene* scene = Scene();
    if (!scene || on == watching_) return;
    if (on)
        scene->Fishes.CollectionChanged.Add(H::Bind<&DarkenAllFishDuringSkill::OnFishesChanged>(this));
    else
        scene->Fishes.CollectionChanged.Remove(H::Bind<&DarkenAllFishDuringSkill::OnFishesChanged>(this));
    watching_ = on;
}

// Only an added or replaced entry brings a fish that still needs the dark colour; other changes
// are ignored.
void DarkenAllFishDuringSkill::OnFishesChanged(const ShootingScene::FishTable&, const ShootingScene::FishTable::Change& change) {
    using A = DictionaryChangeAction;
    if ((change.Action == A::Add || change.Action == A::Replace) && change.NewItem)
        if (ShootingScene* scene = Scene()) Tint(change.NewItem->second, scene->DarkenedFishColor);
}

void HighlightTargetFishOnPickTargetModeEnd::OnPickTargetModeEnd(const std::string& targetID) {
    ShootingScene* scene = Scene();
    if (!scene) return;
    // Darkening comes first, since the reverse order would darken the picked fish too.
    TintAllFish(scene->DarkenedFishColor);
    Tint(scene->Fish(targetID), scene->NormalFishColor());
}

// ---- the gun following its target ----

void RotateGunToTargetDuringSkill::OnEnable() {
    ShootingScene* scene = Game::Shooting.Get();
    ShootingSceneEvents* e = scene ? scene->Events.Get() : nullptr;
    if (!e) return;
    e->OnSkillStart.Add(TriggerHandler::Bind<&RotateGunToTargetDuringSkill::Started>(this));
    e->OnSkillEnd.Add(TriggerHandler::Bind<&RotateGunToTargetDuringSkill::Ended>(this));
    events_ = e;
}

void RotateGunToTargetDuringSkill::OnDisable() {
    if (ShootingSceneEvents* e = events_.Get()) {
        e->OnSkillStart.Remove(TriggerHandler::Bind<&RotateGunToTargetDuringSkill::Started>(this));
        e->OnSkillEnd.Remove(TriggerHandler::Bind<&RotateGunToTargetDuringSkill::Ended>(this));
    }
    events_ = nullptr;
}

bool RotateGunToTargetDuringSkill::Mine(const SkillTrigger& trigger) const {
    // BaseComp() is tested before the comparison because GunOfUser can return null, and two nulls
    // would otherwise count as a match.
    return trigger.SkillID() == TriggeringSkillID && BaseComp() && GunOfUser(trigger.TriggeringUser) == BaseComp();
}

void RotateGunToTargetDuringSkill::Started(const SkillTrigger& trigger) {
    if (!Mine(trigger)) return;
    // A repeated start replaces the running routine, so two Follow loops never turn the same
    // barrel.
    StopAllRoutines();
    StartRoutine(Follow());
}

void RotateGunToTargetDuringSkill::Ended(const SkillTrigger& trigger) {
    if (!Mine(trigger)) return;
    StopAllRoutines();
    // Back in line with the seat's own aim.
    if (engine::GameObject* model = FirstActiveChild(GunContainer.Get()); model && model->childCount() > 0)
        model->child(0)->transform().SetLocalRotation(0);
}

// Scene, target, model and barrel are looked up every tick because any of them can change during
// the skill. A tick that lacks one leaves the barrel at its last angle. The loop has no exit of
// its own; Ended stops it.
engine::Routine RotateGunToTargetDuringSkill::Follow() {
    for (;;) {
        ShootingScene* scene = Game::Shooting.Get();
        ShootingGun* gun = BaseComp();
        FishMovement* fish = scene && gun ? scene->Fish(gun->FollowTargetID) : nullptr;
        engine::GameObject* model = FirstActiveChild(GunContainer.Get());
        engine::GameObject* barrel = model && model->childCount() > 0 ? model->child(0) : nullptr;
        if (fish && barrel && OriginAnchor) {
            // A fish straight above the anchor, d = (0, 5), gives 90 - 90 = 0 degrees; one to the
            // right, d = (5, 0), gives 0 - 90 = -90. A zero offset has no heading and is skipped.
            const engine::Vec3 d = fish->transform().position() - OriginAnchor->transform().position();
            // Up (+y) along the direction: the heading minus a quarter turn.
            if (d.x != 0 || d.y != 0)
                barrel->transform().SetRotation(std::atan2(d.y, d.x) * 57.29578f - 90.0f);
        }
        co_await engine::NextFixedTick();
    }
}

// ---- speed ----

void ChangeSpeedMultiplierDuringSkill::OnSkillStart(const SkillTrigger& trigger) {
    // A trigger with SpeedTick >= 0 carries the room's own speed and is left to
    // FollowAnnouncedFishSpeed, whose test is the exact opposite, so the two never both act on one
    // event.
    if (trigger.SkillID() != AffectedSkillID || trigger.SpeedTick >= 0) return;
    // Must be read before the override below replaces it; OnSkillEnd puts this value back.
    _originalValue = FishMovement::SpeedMultiplier;
    FishMovement::SetSpeedMultiplier(ValueDuringSkill);
}

void ChangeSpeedMultiplierDuringSkill::OnSkillEnd(const SkillTrigger& trigger) {
    if (trigger.SkillID() != AffectedSkillID || trigger.SpeedTick >= 0) return;
    FishMovement::SetSpeedMultiplier(_originalValue);
}

// Takes no account of the skill id, and passes the tick on so that the speed applies from there.
void FollowAnnouncedFishSpeed::Follow(const SkillTrigger& trigger) {
    if (trigger.SpeedTick >= 0) FishMovement::SetSpeedMultiplier(trigger.Speed, trigger.SpeedTick);
}

}  // namespace finshot
