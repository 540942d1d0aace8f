/*
 * Switches target picking on and off by room events, keeping the scene's PickingTarget flag and
 * the hint in step through Show.
 */
#include "client/shooting/PickTargetMode.h"

#include "client/core/UserManager.h"
#include "client/shooting/SkillTrigger.h"

namespace finshot {

void PickTargetMode::OnEnable() {
    SkillSceneListener::OnEnable();
    ShootingScene* scene = Scene();
    if (ShootingSceneEvents* e = scene ? scene->Events.Get() : nullptr) {
        e->OnPickTargetModeStart.Add(engine::Handler<>::Bind<&PickTargetMode::Started>(this));
        // Remembered so that OnDisable unsubscribes from this same object, even if the scene has
        // changed by then.
        events_ = e;
    }
}

void PickTargetMode::OnDisable() {
    if (ShootingSceneEvents* e = events_.Get()) e->OnPickTargetModeStart.Remove(engine::Handler<>::Bind<&PickTargetMode::Started>(this));
    events_ = nullptr;
    SkillSceneListener::OnDisable();
}

void PickTargetMode::Show(bool on) {
    if (ShootingScene* scene = Scene()) scene->PickingTarget = on;
    if (Hint) Hint->SetActive(on);
}

void PickTargetMode::Started() { Show(true); }

void PickTargetMode::OnPickTargetModeEnd(const std::string& fishID) {
    Show(false);
    if (ShootingScene* scene = Scene()) scene->SetCurrentTargetID(fishID);
}

void PickTargetMode::OnSkillEnd(const SkillTrigger& trigger) {
    // Other skills, and other players' use of this one, must not end the local player's picking or
    // clear their target.
    if (trigger.SkillID() != TargetSkillID || trigger.TriggeringUser != UserManager::UserName.value_or("")) return;
    Show(false);
    if (ShootingScene* scene = Scene()) scene->CurrentUserTargetID.clear();
}

}  // namespace finshot
