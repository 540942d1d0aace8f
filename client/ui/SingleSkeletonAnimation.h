#pragma once
// An animated widget that plays one animation whenever it is shown and tells the scene
// when that animation completes or ends.
#include "client/core/ExtensionBehaviour.h"
#include "client/ui/TrackEntryEvent.h"
#include "engine/anim/SkeletonComponent.h"

#include <cstdint>
#include <string>

namespace finshot {

class SingleSkeletonAnimation : public ExtensionBehaviour<engine::anim::SkeletonComponent> {
public:
    std::int32_t EnableTrackIndex = 0;
    std::string EnableAnimation;  // empty: nothing is started
    bool EnableLoop = false;
    TrackEntryEvent OnAnimationComplete;
    TrackEntryEvent OnAnimationEnd;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Hides this object; for binding to one of the events.
    void DisableSelf(engine::anim::TrackEntryPtr trackEntry);

private:
    void Complete(engine::anim::TrackEntryPtr entry) { OnAnimationComplete.Invoke(std::move(entry)); }
    void End(engine::anim::TrackEntryPtr entry) { OnAnimationEnd.Invoke(std::move(entry)); }
};

}  // namespace finshot
