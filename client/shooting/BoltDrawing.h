#pragma once
// Draws the lightning bolt of the same object as a glowing jagged line in the world.
#include "engine/render/Renderable.h"

namespace finshot {

class BoltDrawing : public engine::render::Renderable {
public:
    BoltDrawing() { sortingOrder = 35; }  // over fish and nets, under coins
    void Draw(engine::render::DrawContext& context) override;
};

}  // namespace finshot
