#pragma once
// Walks the app's UI: the canvases in draw order and the graphics on them, so drawing and
// pointer hits agree on what is on top (what is drawn later is on top).
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <optional>
#include <vector>

namespace engine {
class App;
}

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;

struct GraphicEntry {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    float alpha = 1;             // product of the CanvasGroups above
    bool blocksRaycasts = true;  // false when a CanvasGroup above lets the pointer through
    bool behindWorld = false;    // its root canvas draws under the world
    // Screen rectangle the masks above cut it to; none without a mask.
    std::optional<Rect> clip;
    // The part of a screen rectangle left by the clip (empty when nothing is left).
    Rect Visible(Rect r) const;
};

// The axis-aligned screen rectangle around a UI element's corners.
Rect ScreenBounds(const RectTransform& rect);
// Overlap of two rectangles; width or height 0 when they do not meet.
Rect Intersect(Rect a, Rect b);

// Active canvases with no canvas above them, in draw order.
std::vector<Canvas*> RootCanvases(App& app);
// Places every root canvas on a screen of this size and lays out its elements.
void LayoutCanvases(App& app, Vec2 screen);
// Active, enabled graphics with a rectangle, in draw order.
std::vector<GraphicEntry> CollectGraphics(App& app);

}  // namespace engine::ui
