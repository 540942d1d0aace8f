#pragma once
// Moves its object with the pointer while it is dragged.
#include "engine/input/PointerEvents.h"
#include "engine/object/Component.h"

namespace finshot {

class MoveByDragging : public engine::Component, public engine::input::IDragHandler {
public:
    void OnDrag(engine::input::PointerEventData& data) override {
        transform().Translate({data.delta.x, data.delta.y, 0});
    }
};

}  // namespace finshot
