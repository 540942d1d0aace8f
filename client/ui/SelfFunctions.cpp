/*
 * Small actions an object performs on itself, plus a scene load and a log line, each passed
 * straight to the engine except the delayed show, which needs a helper object.
 */
#include "client/ui/SelfFunctions.h"

#include "client/ui/DelayedAction.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

namespace finshot {

void SelfFunctions::DestroySelf() { engine::Destroy(&gameObject()); }

void SelfFunctions::DisableSelf() { gameObject().SetActive(false); }

void SelfFunctions::LoadSceneAsync(const std::string& sceneName) {
    engine::App::Current().scenes().LoadSceneAsync(sceneName);
}

void SelfFunctions::EnableSelfDelayed(float seconds) {
    // The reference turns empty if this object is destroyed during the wait, and the action then
    // does nothing.
    engine::Ref<engine::GameObject> self(&gameObject());
    engine::GameObject::Create()->AddComponent<DelayedAction>()->Call(
        [self] {
            if (self) self->SetActive(true);
        },
        seconds);
}

void SelfFunctions::DebugLog(const std::string& msg) { log::Debug("{}", msg); }

}  // namespace finshot
