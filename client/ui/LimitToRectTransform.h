#pragma once
// Keeps a dragged rectangle wholly inside another one (checked on every drag event). Drag
// handlers run in component order, so it goes after the component that moves the rectangle.
#include "client/core/ExtensionBehaviour.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace finshot {

class LimitToRectTransform : public ExtensionBehaviour<engine::ui::RectTransform>,
                             public engine::input::IDragHandler {
public:
    engine::Ref<engine::ui::RectTransform> TransformToStayIn;

    void OnDrag(engine::input::PointerEventData& data) override;
    // The clamp itself, for callers that move the rectangle by other means.
    void Limit();
};

}  // namespace finshot
