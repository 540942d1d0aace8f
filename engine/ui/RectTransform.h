#pragma once
// The layout of a UI element inside its parent's rectangle. Anchors (fractions of the parent
// rectangle) give a reference area; the pivot sits at the anchors' point blended by the pivot,
// plus anchoredPosition; the size is the anchors' span plus sizeDelta. The result is written
// to the object's local position (z is left alone), so code that moves the transform directly
// (dragging) and code that sets anchoredPosition see the same element.
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Rect.h"

#include <array>

namespace engine::render {
class Camera;
}

namespace engine::ui {

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    // The pivot's offset from the anchors' reference point.
    Vec2 anchoredPosition() const;

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    // Sets sizeDelta so the rectangle gets this size with the current anchors.
    void SetSize(Vec2 size);
    // Everything at once, the way screens are described: anchors, pivot, position, size delta.
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);

    // The rectangle in the object's own space (the pivot at the origin).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // The rectangle in the parent's space (what the anchors lay out).
    Rect rectInParent() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right. For a screen
    // canvas the world is the screen, in pixels from the bottom-left.
    std::array<Vec3, 4> GetWorldCorners() const;

    // Maps a screen point into this rectangle's own space. camera is null for screen-space
    // UI; for world objects it is the camera that saw the press. False when the plane of the
    // rectangle cannot be reached (a degenerate transform).
    bool ScreenPointToLocalPoint(Vec2 screen, const render::Camera* camera, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen, const render::Camera* camera = nullptr) const;

    // Re-applies the layout to this element and every element below it, keeping each
    // anchoredPosition when a parent's rectangle changed. The frame loop runs it before input
    // and before drawing; setters run it at once.
    void Refresh();

private:
    friend class Canvas;
    Rect ParentRect() const;
    Vec2 AnchorReference() const;
    void RefreshSelf();
    static void RefreshTree(GameObject& go);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    // Where the anchors' reference point was when the local position was last laid out.
    Vec2 lastReference_{};
    Ref<GameObject> lastParent_;
    bool laidOut_ = false;
};

// The rectangle of a UI object, or nullptr.
inline RectTransform* RectOf(GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

}  // namespace engine::ui
