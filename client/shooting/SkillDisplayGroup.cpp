/*
 * Keeps a skill button in step with the skill in its BoundSkill slot and sends use and cancel
 * requests for it. Bind puts the shared session skill into the slot; the slot's change event runs
 * UpdateVisual, which sets the pictures and hands the skill's own observables to the texts. The
 * toggles listen to the room's start and end events and switch the button when the local user's
 * trigger carries the bound skill. The request methods do not touch the button themselves.
 */
#include "client/shooting/SkillDisplayGroup.h"

#include "client/core/Game.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/net/SkillRequest.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/shooting/SkillTrigger.h"

namespace finshot {

namespace {

using ChangeHandler = Observable<SkillPtr>::ChangeEvent::HandlerType;

ShootingSceneEvents* Events() {
    ShootingScene* scene = Game::Shooting.Get();
    return scene ? scene->Events.Get() : nullptr;
}

// An empty name is nobody's; without the first test it would match while no user name is set.
bool LocalUser(const std::string& name) { return !name.empty() && name == UserManager::UserName.value_or(""); }

}  // namespace

void SkillDisplayGroup::Awake() {
    BoundSkill->OnAfterChange.Add(ChangeHandler::Bind<&SkillDisplayGroup::UpdateVisual>(this));
    subscribed_ = true;
    // The event reports later changes, so a skill bound before Awake is drawn here by hand. The
    // default skill is not drawn.
    if (BoundSkill->Value() && BoundSkill->Value() != Skill::Default()) UpdateVisual(Skill::Default(), BoundSkill->Value());
}

void SkillDisplayGroup::OnDestroy() {
    if (subscribed_) BoundSkill->OnAfterChange.Remove(ChangeHandler::Bind<&SkillDisplayGroup::UpdateVisual>(this));
    subscribed_ = false;
}

// Awake subscribes to the slot held at that moment, so a copy has to get its new slot before its
// own Awake runs; a later swap would leave the handler on the old one.
void SkillDisplayGroup::RemapReferences(const engine::CloneMap& map) {
    map.Remap(Button);
    map.Remap(CooldownOverlay);
    map.Remap(ChargesText);
    map.Remap(NameText);
    map.Remap(DescriptionIcon);
    map.Remap(DescriptionText);
    map.Remap(DurationText);
    // A copy holds its own skill slot.
    BoundSkill = MakeObservable<SkillPtr>(BoundSkill->Value());
}

void SkillDisplayGroup::UpdateVisual(const SkillPtr& /*oldSkill*/, const SkillPtr& newSkill) {
    if (!newSkill) return;
    ShootingScene* scene = Game::Shooting.Get();
    engine::SpritePtr icon;
    // A skill with no icon in the scene leaves both pictures as they were.
    if (scene)
        if (auto it = scene->SkillIcons.find(newSkill->ID); it != scene->SkillIcons.end() && it->second) icon = it->second->sprite;
    if (Button)
        if (auto* image = Button->gameObject().GetComponent<engine::ui::Image>(); image && icon) image->sprite = icon;
    if (DescriptionIcon && icon) DescriptionIcon->sprite = icon;
    // Decided now; later changes of the uses do not turn the button on or off by themselves.
    SetInteractable(newSkill->Charges->Value() > 0);
    if (ChargesText) ChargesText->SetBoundedValue(newSkill->Charges);
    if (NameText) NameText->SetBoundedValue(newSkill->Name);
    if (DescriptionText) DescriptionText->SetBoundedValue(newSkill->Description);
    if (DurationText) DurationText->SetBoundedValue(newSkill->Duration);
}

SkillDisplayGroup* SkillDisplayGroup::Bind(const std::string& skillID) {
    BoundSkill->SetValue(SessionSkill(skillID));
    return this;
}

void SkillDisplayGroup::RequestSkill() {
    if (BoundSkill->Value()) SkillRequest::RequestSkill(BoundSkill->Value()->ID);
}

void SkillDisplayGroup::RequestCancelSkill() {
    if (BoundSkill->Value()) SkillRequest::RequestCancelSkill(BoundSkill->Value()->ID);
}

void SkillDisplayGroup::SetInteractable(bool on) {
    if (Button) Button->interactable = on;
}

// ---- the toggles ----


void ToggleButtonInteractivityOnSkillStart::OnEnable() {
    if (ShootingSceneEvents* e = Events()) {
        e->OnSkillStart.Add(SkillTriggerEvent::HandlerType::Bind<&ToggleButtonInteractivityOnSkillStart::OnSkill>(this));
        events_ = e;
    }
}

void ToggleButtonInteractivityOnSkillStart::OnDisable() {
    // The stored events_ is a bare address, used for comparison and not dereferenced. The handler
    // is removed through the hub found now, and only if that is the hub it was added to.
    if (ShootingSceneEvents* e = Events(); e && e == events_)
        e->OnSkillStart.Remove(SkillTriggerEvent::HandlerType::Bind<&ToggleButtonInteractivityOnSkillStart::OnSkill>(this));
    events_ = nullptr;
}

void ToggleButtonInteractivityOnSkillStart::OnSkill(const SkillTrigger& trigger) {
    SkillDisplayGroup* display = BaseComp();
    // Skills are compared by pointer, which works because SessionSkill gives one object per id.
    // Another player's use of the same skill leaves this button alone.
    if (display && trigger.Skill && trigger.Skill == display->BoundSkill->Value() && LocalUser(trigger.TriggeringUser))
        display->SetInteractable(ToggleState);
}

void ToggleButtonInteractivityOnSkillEnd::OnEnable() {
    if (ShootingSceneEvents* e = Events()) {
        e->OnSkillEnd.Add(SkillTriggerEvent::HandlerType::Bind<&ToggleButtonInteractivityOnSkillEnd::OnSkill>(this));
        events_ = e;
    }
}

void ToggleButtonInteractivityOnSkillEnd::OnDisable() {
    if (ShootingSceneEvents* e = Events(); e && e == events_)
        e->OnSkillEnd.Remove(SkillTriggerEvent::HandlerType::Bind<&ToggleButtonInteractivityOnSkillEnd::OnSkill>(this));
    events_ = nullptr;
}

// Makes the same test as the start toggle, but ToggleState is true by default here, so the end of
// a use undoes what its start did.
void ToggleButtonInteractivityOnSkillEnd::OnSkill(const SkillTrigger& trigger) {
    SkillDisplayGroup* display = BaseComp();
    if (display && trigger.Skill && trigger.Skill == display->BoundSkill->Value() && LocalUser(trigger.TriggeringUser))
        display->SetInteractable(ToggleState);
}

}  // namespace finshot
