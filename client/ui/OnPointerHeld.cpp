/*
 * Each press starts a wait of HoldSeconds that ends by raising Events, and a release before then
 * stops it.
 */
#include "client/ui/OnPointerHeld.h"

namespace finshot {

void OnPointerHeld::OnPointerDown(engine::input::PointerEventData&) { StartRoutine(Hold()); }

void OnPointerHeld::OnPointerUp(engine::input::PointerEventData&) { StopAllRoutines(); }

engine::Routine OnPointerHeld::Hold() {
    co_await engine::WaitSeconds(HoldSeconds);
    Events.Invoke();
}

}  // namespace finshot
