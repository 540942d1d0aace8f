#pragma once
// A sprite in the world: its size is the sprite's pixels over its pixelsPerUnit, centred on
// the object and following its transform.
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderable.h"

namespace engine::render {

class SpriteRenderer : public Renderable {
public:
    SpritePtr sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    // Size in local units (zero without a sprite).
    Vec2 size() const;
    void Draw(DrawContext& context) override;
};

}  // namespace engine::render
