#pragma once
// Fits the engine's fixed logical screen into a window of any size, keeping its aspect:
// scaled as large as fits and centred, with bars on the two free sides. Engine positions
// count from the bottom-left, window pixels from the top-left.
#include "engine/core/Math.h"

namespace engine::sdl {

struct Letterbox {
    Vec2 logical{1280, 720};
    Vec2 window{1280, 720};
    float scale = 1;
    Vec2 offset;  // window pixels of the logical screen's top-left corner

    static Letterbox Fit(Vec2 logical, Vec2 window);

    Vec2 ToWindow(Vec2 engine) const { return {offset.x + engine.x * scale, offset.y + (logical.y - engine.y) * scale}; }
    Vec2 ToEngine(Vec2 windowPixel) const {
        if (scale <= 0) return {};
        return {(windowPixel.x - offset.x) / scale, logical.y - (windowPixel.y - offset.y) / scale};
    }
    // True when a window pixel lies on the picture rather than on a bar.
    bool Covers(Vec2 windowPixel) const {
        Vec2 e = ToEngine(windowPixel);
        return e.x >= 0 && e.y >= 0 && e.x <= logical.x && e.y <= logical.y;
    }
};

inline Letterbox Letterbox::Fit(Vec2 logical, Vec2 window) {
    Letterbox box;
    box.logical = logical;
    box.window = window;
    if (logical.x <= 0 || logical.y <= 0 || window.x <= 0 || window.y <= 0) {
        box.scale = 0;
        return box;
    }
    box.scale = std::min(window.x / logical.x, window.y / logical.y);
    box.offset = (window - logical * box.scale) / 2;
    return box;
}

}  // namespace engine::sdl
