/*
 * Moves a panel by the pointer's total offset since the drag began, then clamps it. Working from
 * the recorded start, not the last position, keeps clamping from adding up into drift between
 * pointer and panel.
 */
#include "client/ui/DragableUI.h"

#include "client/ui/ClampBounds.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace finshot {

void DragableUI::Awake() {
    if (!dragObject) dragObject = GetComponent<engine::ui::RectTransform>();
    if (!dragArea) {
        // Keeps overwriting dragArea on the way up, so the last rectangle wins; the climb ends at
        // the first ancestor without one.
        for (auto* g = gameObject().parent(); g; g = g->parent()) {
            auto* rect = g->GetComponent<engine::ui::RectTransform>();
            if (!rect) break;
            dragArea = rect;
        }
    }
}

void DragableUI::OnBeginDrag(engine::input::PointerEventData& data) {
    if (!dragObject || !dragArea) return;
    originalPanelLocalPosition = dragObject->transform().localPosition();
    dragArea->ScreenPointToLocalPoint(data.position, data.pressEventCamera.Get(), originalLocalPointerPosition);
}

void DragableUI::OnDrag(engine::input::PointerEventData& data) {
    if (!dragObject || !dragArea) return;
    engine::Vec2 local;
    if (dragArea->ScreenPointToLocalPoint(data.position, data.pressEventCamera.Get(), local)) {
        const engine::Vec2 offset = local - originalLocalPointerPosition;
        auto& t = dragObject->transform();
        t.SetLocalPosition({originalPanelLocalPosition.x + offset.x, originalPanelLocalPosition.y + offset.y,
                            t.localPosition().z});
    }
    ClampToWindow();
}

// The bounds are where the panel's edges meet the area's. An area from -100 to 100 and a panel
// from -20 to 20 let x run from -80 to 80.
void DragableUI::ClampToWindow() {
    auto& t = dragObject->transform();
    engine::Vec3 pos = t.localPosition();
    const auto area = dragArea->rect();
    const auto panel = dragObject->rect();
    pos.x = ClampBounds(pos.x, area.xMin() - panel.xMin(), area.xMax() - panel.xMax());
    pos.y = ClampBounds(pos.y, area.yMin() - panel.yMin(), area.yMax() - panel.yMax());
    NewPosition = pos;
    t.SetLocalPosition(pos);
}

}  // namespace finshot
