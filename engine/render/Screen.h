#pragma once
// The size of the current app's screen in pixels (1280 x 720 until the window or a test says
// otherwise). Screen positions count from the bottom-left corner.
#include "engine/core/Math.h"

namespace engine::render {

struct Screen {
    static Vec2 size();
    static float width() { return size().x; }
    static float height() { return size().y; }
    static void SetSize(Vec2 pixels);
};

}  // namespace engine::render
