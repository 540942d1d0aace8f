/*
 * Runs one fixed-tick routine per enabling, which follows the destination even while it moves and
 * finally switches the component off.
 */
#include "client/ui/TransitionToTransformDuringLifeTime.h"

#include "engine/app/Time.h"

namespace finshot {

void TransitionToTransformDuringLifeTime::OnEnable() {
    startingPosition = transform().position();
    StartRoutine(Glide());
}

engine::Routine TransitionToTransformDuringLifeTime::Glide() {
    float elapsed = 0;
    while (elapsed < TransitionSeconds) {
        // A destination that went away ends the glide where the object is.
        if (!DestinationTransform) break;
        transform().SetPosition(engine::Vec3::Lerp(transform().position(), DestinationTransform->transform().position(),
                                                   elapsed / TransitionSeconds));
        elapsed += engine::Time::fixedDeltaTime();
        co_await engine::NextFixedTick();
    }
    // The last step falls short of the goal, so this closes it; with TransitionSeconds 0 the loop
    // never runs and the object jumps here.
    if (DestinationTransform) transform().SetPosition(DestinationTransform->transform().position());
    SetEnabled(false);
}

}  // namespace finshot
