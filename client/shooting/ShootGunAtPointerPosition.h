#pragma once
// Holding the pointer on the play area fires towards it, at most one shot per interval.
#include "engine/input/PointerEvents.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

namespace finshot {

class ShootGunAtPointerPosition : public engine::Component,
                                  public engine::input::IPointerDownHandler,
                                  public engine::input::IPointerUpHandler,
                                  public engine::input::IDragHandler {
public:
    void OnPointerDown(engine::input::PointerEventData& data) override;
    void OnDrag(engine::input::PointerEventData& data) override;
    void OnPointerUp(engine::input::PointerEventData& data) override;
    void OnDisable() override { StopAllRoutines(); }

    engine::Routine Fire();

private:
    engine::input::PointerEventData _latestPointer;
};

}  // namespace finshot
