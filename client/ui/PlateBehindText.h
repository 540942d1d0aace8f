#pragma once
// Shows a plate behind a label only while the label says something, so a message reads
// against a busy background and an empty one leaves no bare plate.
#include "engine/object/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace finshot {

class PlateBehindText : public engine::Component {
public:
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Image> plate;

    void LateUpdate() override {
        if (!plate) return;
        const bool says = label && !label->text().empty();
        if (plate->enabled() != says) plate->SetEnabled(says);
    }

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(label);
        map.Remap(plate);
    }
};

}  // namespace finshot
