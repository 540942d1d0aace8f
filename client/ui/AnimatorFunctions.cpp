/*
 * Listens to the extended animator's clip events from Awake until OnDestroy, not per enable, so
 * disabling the component does not detach the handler.
 */
#include "client/ui/AnimatorFunctions.h"

namespace finshot {

using ClipHandler = engine::Handler<const std::string&>;

void AnimatorFunctions::Awake() {
    ExtensionBehaviour::Awake();
    if (auto* animator = BaseComp()) animator->onClipEvent.Add(ClipHandler::Bind<&AnimatorFunctions::ClipEvent>(this));
}

void AnimatorFunctions::OnDestroy() {
    if (auto* animator = BaseComp())
        animator->onClipEvent.Remove(ClipHandler::Bind<&AnimatorFunctions::ClipEvent>(this));
}

}  // namespace finshot
