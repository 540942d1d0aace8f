#pragma once
// An on/off control: a click flips it; graphic (the check mark) is shown while on.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Toggle : public Selectable, public input::IPointerClickHandler {
public:
    Ref<GameObject> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(input::PointerEventData& data) override;
    void OnEnable() override { ShowGraphic(); }
    void RemapReferences(const CloneMap& map) override { map.Remap(graphic); }

private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace engine::ui
