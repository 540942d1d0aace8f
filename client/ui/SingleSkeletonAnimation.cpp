/*
 * Passes a skeleton's complete and end notices on to the scene's own events, and starts the chosen
 * animation on each enable. The handlers stay attached from Awake to OnDestroy, so hiding the
 * widget does not detach them.
 */
#include "client/ui/SingleSkeletonAnimation.h"

namespace finshot {

using EntryHandler = engine::Handler<engine::anim::TrackEntryPtr>;

void SingleSkeletonAnimation::Awake() {
    ExtensionBehaviour::Awake();
    if (auto* skeleton = BaseComp()) {
        skeleton->state().onComplete.Add(EntryHandler::Bind<&SingleSkeletonAnimation::Complete>(this));
        skeleton->state().onEnd.Add(EntryHandler::Bind<&SingleSkeletonAnimation::End>(this));
    }
}

void SingleSkeletonAnimation::OnEnable() {
    auto* skeleton = BaseComp();
    if (!skeleton || EnableAnimation.empty()) return;
    skeleton->state().SetAnimation(EnableTrackIndex, EnableAnimation, EnableLoop);
}

void SingleSkeletonAnimation::OnDestroy() {
    // The handlers point at this component, so they must go before it does. Binding the same
    // method and object again gives the handler to remove.
    if (auto* skeleton = BaseComp()) {
        skeleton->state().onComplete.Remove(EntryHandler::Bind<&SingleSkeletonAnimation::Complete>(this));
        skeleton->state().onEnd.Remove(EntryHandler::Bind<&SingleSkeletonAnimation::End>(this));
    }
}

void SingleSkeletonAnimation::DisableSelf(engine::anim::TrackEntryPtr) { gameObject().SetActive(false); }

}  // namespace finshot
