#pragma once
// A component that draws something in the world (outside canvases). Engine parts that draw
// (sprites, skeletons, effects) derive from it; the renderer calls Draw in world draw order.
#include "engine/object/Component.h"

namespace engine::render {

class DrawContext;

class Renderable : public Component {
public:
    int sortingOrder = 0;  // higher draws later, over lower ones
    virtual void Draw(DrawContext& context) = 0;
};

}  // namespace engine::render
