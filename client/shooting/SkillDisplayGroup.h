#pragma once
// One skill button of a room: its picture, uses, name, description and duration follow the
// bound skill; a tap asks the server for a use. The two toggles turn the button off while
// the local player's use runs and on again at its end.
#include "client/core/BoundedTextFloat.h"
#include "client/core/BoundedTextInt.h"
#include "client/core/BoundedTextString.h"
#include "client/core/ExtensionBehaviour.h"
#include "client/core/Observable.h"
#include "client/core/Skill.h"
#include "client/ui/ImageFunctions.h"
#include "engine/object/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace finshot {

class SkillTrigger;

class SkillDisplayGroup : public engine::Component {
public:
    ObservablePtr<SkillPtr> BoundSkill = MakeObservable<SkillPtr>(Skill::Default());
    engine::Ref<engine::ui::Button> Button;
    engine::Ref<ImageFunctions> CooldownOverlay;
    engine::Ref<BoundedTextInt> ChargesText;
    engine::Ref<BoundedTextString> NameText;
    engine::Ref<engine::ui::Image> DescriptionIcon;
    engine::Ref<BoundedTextString> DescriptionText;
    engine::Ref<BoundedTextFloat> DurationText;

    void UpdateVisual(const SkillPtr& oldSkill, const SkillPtr& newSkill);
    SkillDisplayGroup* Bind(const std::string& skillID);
    void RequestSkill();
    void RequestCancelSkill();
    void SetInteractable(bool on);

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    bool subscribed_ = false;
};

class ToggleButtonInteractivityOnSkillStart : public ExtensionBehaviour<SkillDisplayGroup> {
public:
    bool ToggleState = false;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSkill(const SkillTrigger& trigger);
    const void* events_ = nullptr;
};

class ToggleButtonInteractivityOnSkillEnd : public ExtensionBehaviour<SkillDisplayGroup> {
public:
    bool ToggleState = true;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSkill(const SkillTrigger& trigger);
    const void* events_ = nullptr;
};

}  // namespace finshot
