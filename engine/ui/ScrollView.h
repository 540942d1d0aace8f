#pragma once
// A list that scrolls up and down. Its object is the viewport, cut to its rectangle by a
// Mask; `content` is a child hanging from the viewport's top whose rows run down past the
// bottom (a ListLayout's rows, or any children). Dragging moves the rows with the pointer,
// the wheel by wheelStep per notch; the offset stays between the top and the point where the
// last row meets the bottom. The bar's handle, when set, shows which part is in view; its
// parent (the track) is hidden while every row fits.
#include "engine/input/PointerEvents.h"
#include "engine/object/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class ScrollView : public Component,
                   public input::IBeginDragHandler,
                   public input::IDragHandler,
                   public input::IEndDragHandler,
                   public input::IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> handle;
    float wheelStep = 60;   // canvas units per notch
    float minHandle = 24;   // the handle never gets shorter than this

    // Canvas units scrolled down from the top.
    float offset() const { return offset_; }
    void SetOffset(float offset);
    // How far the rows reach below the content's top, and the largest offset that shows them.
    float contentHeight() const;
    float maxOffset() const;
    bool dragging() const { return dragging_; }

    // Places the rows, keeps the offset in range and follows it with the content and the bar.
    void Refresh();

    void Awake() override;
    void LateUpdate() override { Refresh(); }
    void OnBeginDrag(input::PointerEventData&) override { dragging_ = true; }
    void OnDrag(input::PointerEventData& data) override;
    void OnEndDrag(input::PointerEventData&) override { dragging_ = false; }
    void OnScroll(input::PointerEventData& data) override;
    void OnDisable() override { dragging_ = false; }
    void RemapReferences(const CloneMap& map) override {
        map.Remap(content);
        map.Remap(handle);
    }

private:
    float viewportHeight() const;
    float offset_ = 0;
    bool dragging_ = false;
};

}  // namespace engine::ui
