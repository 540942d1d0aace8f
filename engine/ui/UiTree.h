#pragma once
// Walks the app's UI: the canvases in draw order and the graphics on them, so drawing and
// pointer hits agree on what is on top (what is drawn later is on top).
#include "engine/core/Math.h"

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
};

// Active canvases with no canvas above them, in draw order.
std::vector<Canvas*> RootCanvases(App& app);
// Places every root canvas on a screen of this size and lays out its elements.
void LayoutCanvases(App& app, Vec2 screen);
// Active, enabled graphics with a rectangle, in draw order.
std::vector<GraphicEntry> CollectGraphics(App& app);

}  // namespace engine::ui
