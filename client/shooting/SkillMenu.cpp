/*
 * Fills a menu with one display per session skill and relays one skill's starts and ends to its
 * listeners. LoadSkillDisplayGroupsOnStart sets SkillDisplays in its Start, and the lookups in
 * SkillMenu search that list. SkillSpecificEvents works apart from the list, straight from the
 * scene's events.
 */
#include "client/shooting/SkillMenu.h"

#include "client/core/Game.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/SkillTrigger.h"

namespace finshot {

namespace {
using H = SkillTriggerEvent::HandlerType;

ShootingSceneEvents* Events() {
    ShootingScene* scene = Game::Shooting.Get();
    return scene ? scene->Events.Get() : nullptr;
}
}  // namespace

SkillDisplayGroup* SkillMenu::DisplayOf(const std::string& skillID) const {
    // A display may have no skill bound yet, so its value is tested before the ID is read.
    for (const auto& d : SkillDisplays)
        if (d && d->BoundSkill->Value() && d->BoundSkill->Value()->ID == skillID) return d.Get();
    return nullptr;
}

void SkillMenu::SetInteractable(const std::string& skillID, bool on) {
    if (SkillDisplayGroup* d = DisplayOf(skillID)) d->SetInteractable(on);
}

void SkillMenu::StartCooldown(const SkillTrigger& trigger) {
    for (const auto& d : SkillDisplays)
        if (d && trigger.Skill && d->BoundSkill->Value() == trigger.Skill) {
            if (d->CooldownOverlay) d->CooldownOverlay->DecreaseFillAmountOverTime(trigger.Skill->Duration->Value());
            return;
        }
}

void LoadSkillDisplayGroupsOnStart::Start() {
    SkillMenu* menu = BaseComp();
    if (!menu || !SkillDisplayGroupTemplate) return;
    std::vector<engine::Ref<SkillDisplayGroup>> displays;
    for (const auto& [id, skill] : Session::Skills) {
        engine::GameObject* copy = engine::Instantiate(*SkillDisplayGroupTemplate, Container ? Container.Get() : &gameObject());
        // Lets the template itself stay inactive while its copies show.
        copy->SetActive(true);
        auto* display = copy->GetComponent<SkillDisplayGroup>();
        if (!display) continue;
        display->Bind(id);
        // Runs after Bind but before the menu's list is replaced, so the callback should use the
        // display it is given and not look it up through the menu.
        if (OnDisplayBuilt) OnDisplayBuilt(*display, id);
        displays.emplace_back(display);
    }
    menu->SkillDisplays = std::move(displays);
}

void SkillSpecificEvents::OnEnable() {
    if (ShootingSceneEvents* e = Events()) {
        e->OnSkillStart.Add(H::Bind<&SkillSpecificEvents::Started>(this));
        e->OnSkillEnd.Add(H::Bind<&SkillSpecificEvents::Ended>(this));
        events_ = e;
    }
}

void SkillSpecificEvents::OnDisable() {
    // events_ is only compared, never followed. If the scene has changed, the remembered emitter
    // may be gone, and it is simply forgotten.
    if (ShootingSceneEvents* e = Events(); e && e == events_) {
        e->OnSkillStart.Remove(H::Bind<&SkillSpecificEvents::Started>(this));
        e->OnSkillEnd.Remove(H::Bind<&SkillSpecificEvents::Ended>(this));
    }
    events_ = nullptr;
}

void SkillSpecificEvents::Started(const SkillTrigger& trigger) {
    if (trigger.SkillID() != SkillIDToTrigger) return;
    // Listeners for every player run before those for the local player's own use.
    OnStartForAll.Invoke(trigger);
    if (trigger.TriggeringUser == UserManager::UserName.value_or("")) OnStart.Invoke(trigger);
}

void SkillSpecificEvents::Ended(const SkillTrigger& trigger) {
    if (trigger.SkillID() != SkillIDToTrigger) return;
    OnEndForAll.Invoke(trigger);
    if (trigger.TriggeringUser == UserManager::UserName.value_or("")) OnEnd.Invoke(trigger);
}

}  // namespace finshot
