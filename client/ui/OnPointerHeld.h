#pragma once
// Hold to trigger: raises Events once the pointer has been held down on this element for
// HoldSeconds; letting go earlier raises nothing.
#include "engine/core/Event.h"
#include "engine/input/PointerEvents.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

namespace finshot {

class OnPointerHeld : public engine::Component,
                      public engine::input::IPointerDownHandler,
                      public engine::input::IPointerUpHandler {
public:
    float HoldSeconds = 0;
    engine::Event<> Events;

    void OnPointerDown(engine::input::PointerEventData& data) override;
    // Cancels every wait of this component, also those of other fingers.
    void OnPointerUp(engine::input::PointerEventData& data) override;

private:
    engine::Routine Hold();
};

}  // namespace finshot
