#pragma once
// Draws the text of the object's ui::Text in the world, through the main camera: floating
// scores, bet labels and card values live among the fish, outside any canvas. The text
// stays upright whatever the object's rotation (top seats are turned half round).
#include "engine/render/Renderable.h"

namespace finshot::scenes {

class WorldText : public engine::render::Renderable {
public:
    float height = 0.5f;  // world units of one line at scale 1
    float width = 3.0f;   // world units of the box the text is laid out in, at scale 1

    void Draw(engine::render::DrawContext& context) override;
};

}  // namespace finshot::scenes
