#include "engine/ui/ListLayout.h"

#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ListLayout::Arrange() {
    float y = -padding;
    GameObject& go = gameObject();
    for (std::size_t i = 0; i < go.childCount(); ++i) {
        GameObject* row = go.child(i);
        if (!row->activeSelf() || row->IsDestroying()) continue;
        auto* rect = row->GetComponent<RectTransform>();
        if (!rect) continue;
        const Vec2 size = rect->sizeDelta();
        // Top-centre anchoring: x stays centred, y counts down from the top edge.
        rect->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {rect->anchoredPosition().x, y}, size);
        y -= size.y + spacing;
    }
}

}  // namespace engine::ui
