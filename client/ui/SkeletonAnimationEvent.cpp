/*
 * Listens to a skeleton's animation events only while enabled, and raises ActionsOnEvent for those
 * with the chosen name.
 */
#include "client/ui/SkeletonAnimationEvent.h"

namespace finshot {

using EventHandler = engine::Handler<engine::anim::TrackEntryPtr, const engine::anim::AnimationEventData&>;

void SkeletonAnimationEvent::OnEnable() {
    if (auto* skeleton = BaseComp())
        skeleton->state().onEvent.Add(EventHandler::Bind<&SkeletonAnimationEvent::HandleEvent>(this));
}

void SkeletonAnimationEvent::OnDisable() {
    if (auto* skeleton = BaseComp())
        skeleton->state().onEvent.Remove(EventHandler::Bind<&SkeletonAnimationEvent::HandleEvent>(this));
}

void SkeletonAnimationEvent::HandleEvent(engine::anim::TrackEntryPtr entry, const engine::anim::AnimationEventData& e) {
    // The names must match exactly, including case. Listeners receive the track entry but not the
    // event's data.
    if (e.name == CustomEventName) ActionsOnEvent.Invoke(std::move(entry));
}

}  // namespace finshot
