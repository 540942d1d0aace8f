/*
 * Places the shown children afresh on every late update, so added, hidden or removed items need no
 * call to close the gaps.
 */
#include "client/ui/StackChildren.h"

#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace finshot {

void StackChildren::LateUpdate() {
    engine::GameObject& self = gameObject();
    int shown = 0;
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        engine::GameObject* child = self.child(i);
        if (!child->activeSelf() || child->IsDestroying()) continue;
        if (auto* rect = child->GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition({first.x + spacing.x * static_cast<float>(shown), first.y + spacing.y * static_cast<float>(shown)});
        // Hidden children take no slot: by default the third shown child sits at y -120.
        ++shown;
    }
}

}  // namespace finshot
