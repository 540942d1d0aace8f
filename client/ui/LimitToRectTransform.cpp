/*
 * Clamps the rectangle's position, taken as its centre, between the world corners of
 * TransformToStayIn.
 */
#include "client/ui/LimitToRectTransform.h"

#include "client/ui/ClampBounds.h"

namespace finshot {

void LimitToRectTransform::OnDrag(engine::input::PointerEventData&) { Limit(); }

void LimitToRectTransform::Limit() {
    auto* rect = BaseComp();
    if (!rect || !TransformToStayIn) return;
    const auto corners = TransformToStayIn->GetWorldCorners();  // bottom-left, ..., top-right at 2
    const auto size = rect->rect().size();
    auto& t = rect->transform();
    engine::Vec3 pos = t.position();
    // Half the width comes off each side: corners at 0 and 100 with a width of 20 allow 10 to 90.
    pos.x = ClampBounds(pos.x, corners[0].x + size.x / 2, corners[2].x - size.x / 2);
    pos.y = ClampBounds(pos.y, corners[0].y + size.y / 2, corners[2].y - size.y / 2);
    t.SetPosition(pos);
}

}  // namespace finshot
