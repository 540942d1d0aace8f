#pragma once
// Lets the player drag a panel around inside an area, never past its edges.
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"
#include "engine/object/Component.h"

namespace engine::ui {
class RectTransform;
}

namespace finshot {

class DragableUI : public engine::Component,
                   public engine::input::IBeginDragHandler,
                   public engine::input::IDragHandler {
public:
    // Left empty: this object's own rectangle, and the topmost rectangle above it (the
    // canvas, usually).
    engine::Ref<engine::ui::RectTransform> dragObject;
    engine::Ref<engine::ui::RectTransform> dragArea;
    engine::Vec2 originalLocalPointerPosition;
    engine::Vec3 originalPanelLocalPosition;
    engine::Vec3 NewPosition;

    void Awake() override;
    void OnBeginDrag(engine::input::PointerEventData& data) override;
    void OnDrag(engine::input::PointerEventData& data) override;

private:
    void ClampToWindow();
};

}  // namespace finshot
