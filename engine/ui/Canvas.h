#pragma once
// The root of a UI tree, drawn over the world in screen space. The canvas is laid out in
// units of its reference resolution and scaled to the screen: the scale blends between
// matching the width and matching the height (matchWidthOrHeight 0 = width, 1 = height).
// Canvases draw in sortingOrder; on equal order, those of the loaded scene first, then the
// kept ones (message boxes and overlays), each in hierarchy order.
#include "engine/core/Math.h"
#include "engine/object/Component.h"

namespace engine::ui {

class RectTransform;

class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    // Drawn under the world instead of over it (a room's sea floor behind its fish); the
    // pointer reaches it only where no UI above and no world object is hit.
    bool behindWorld = false;

    // Screen pixels per canvas unit for a screen of this size.
    float ScaleFactorFor(Vec2 screen) const;
    float scaleFactor() const;
    // The canvas's size in its own units on the current screen.
    Vec2 size() const;

    RectTransform& rectTransform();
    // Places the canvas over a screen of this size and lays out everything below it.
    void Drive(Vec2 screen);

    void Awake() override;
};

}  // namespace engine::ui
