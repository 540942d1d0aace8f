#pragma once
// Shows its plate while the seat's player panel is hidden: a seat nobody sits in says so
// instead of leaving a blank corner.
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace finshot {

class EmptySeatPlate : public engine::Component {
public:
    engine::Ref<engine::GameObject> seatPanel;  // the seat's player panel
    engine::Ref<engine::GameObject> plate;      // shown while that panel is not

    void LateUpdate() override {
        if (!plate) return;
        const bool empty = !seatPanel || !seatPanel->activeSelf();
        if (plate->activeSelf() != empty) plate->SetActive(empty);
    }

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(seatPanel);
        map.Remap(plate);
    }
};

}  // namespace finshot
