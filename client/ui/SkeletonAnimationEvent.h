#pragma once
// Turns one named custom event of a widget's animations into a scene event, while enabled.
#include "client/core/ExtensionBehaviour.h"
#include "client/ui/TrackEntryEvent.h"
#include "engine/anim/SkeletonComponent.h"

#include <string>

namespace finshot {

class SkeletonAnimationEvent : public ExtensionBehaviour<engine::anim::SkeletonComponent> {
public:
    std::string CustomEventName;
    TrackEntryEvent ActionsOnEvent;

    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleEvent(engine::anim::TrackEntryPtr entry, const engine::anim::AnimationEventData& e);
};

}  // namespace finshot
