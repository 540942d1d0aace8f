#pragma once
// Puts a rectangle back at a fixed local position whenever it is disabled, so a panel that
// was dragged or slid away opens in its place next time.
#include "client/core/ExtensionBehaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace finshot {

class ResetLocalPositionWhenDisabled : public ExtensionBehaviour<engine::ui::RectTransform> {
public:
    engine::Vec3 ResetValue{0, 0, 0};

    void OnDisable() override {
        if (auto* rect = BaseComp()) rect->transform().SetLocalPosition(ResetValue);
    }
};

}  // namespace finshot
