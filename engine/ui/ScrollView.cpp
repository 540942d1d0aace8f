/*
 * Keeps one scroll offset and derives the positions of the rows, the content and the bar's handle
 * from it. Drag and wheel input both go through SetOffset, which stores the raw value and leaves
 * the clamping to Refresh. Refresh also runs every frame from LateUpdate, so rows added, hidden or
 * resized since then are measured again.
 */
#include "engine/ui/ScrollView.h"

#include "engine/object/GameObject.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/Mask.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void ScrollView::Awake() {
    if (!GetComponent<Mask>()) gameObject().AddComponent<Mask>();
}

float ScrollView::viewportHeight() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->rect().height : 0;
}

float ScrollView::contentHeight() const {
    RectTransform* c = content.Get();
    if (!c) return 0;
    GameObject& go = c->gameObject();
    const float top = c->rect().yMax();
    // Starting at the top makes content without active rows measure 0.
    float bottom = top;
    for (std::size_t i = 0; i < go.childCount(); ++i) {
        GameObject* row = go.child(i);
        if (!row->activeSelf() || row->IsDestroying()) continue;
        if (auto* r = row->GetComponent<RectTransform>()) bottom = std::min(bottom, r->rectInParent().yMin());
    }
    float height = top - bottom;
    if (auto* list = go.GetComponent<ListLayout>(); list && height > 0) height += list->padding;
    return height;
}

float ScrollView::maxOffset() const { return std::max(0.0f, contentHeight() - viewportHeight()); }

void ScrollView::SetOffset(float offset) {
    offset_ = offset;
    Refresh();
}

void ScrollView::OnDrag(input::PointerEventData& data) {
    // Screen pixels to canvas units: the rows follow the finger exactly.
    const float scale = std::fabs(transform().lossyScale().y);
    // A drag of 30 pixels at scale 2 scrolls 15 units; a scale near zero counts as 1 to avoid
    // dividing by it.
    SetOffset(offset_ + data.delta.y / (scale > 1e-6f ? scale : 1));
}

void ScrollView::OnScroll(input::PointerEventData& data) { SetOffset(offset_ - data.scrollDelta.y * wheelStep); }

void ScrollView::Refresh() {
    RectTransform* c = content.Get();
    if (!c) return;
    // The rows go first, because contentHeight reads their positions.
    if (auto* list = c->GetComponent<ListLayout>()) list->Arrange();
    const float height = contentHeight();
    const float view = viewportHeight();
    const float most = std::max(0.0f, height - view);
    offset_ = std::clamp(offset_, 0.0f, most);
    // The content hangs from the viewport's top, as wide as it and as tall as its rows.
    c->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, offset_}, {0, std::max(height, view)});
    RectTransform* h = handle.Get();
    if (!h) return;
    GameObject* track = h->gameObject().parent();
    if (track) track->SetActive(most > 0);
    auto* trackRect = RectOf(track);
    if (most <= 0 || !trackRect) return;
    const float length = trackRect->rect().height;
    // With a 200 unit track, a 300 unit view and 600 units of rows the handle is 100 long, and
    // offset 150 of 300 puts it 50 below the track's top. The inner min keeps the clamp's bounds
    // in order on a track shorter than minHandle.
    const float size = std::clamp(length * view / height, std::min(minHandle, length), length);
    h->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -(length - size) * offset_ / most}, {0, size});
}

}  // namespace engine::ui
