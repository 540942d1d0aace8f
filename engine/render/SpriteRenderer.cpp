/*
 * Draws a sprite as a world quad by transforming its four local corners and handing them to the
 * draw context.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/object/GameObject.h"
#include "engine/render/DrawList.h"

#include <utility>

namespace engine::render {

Vec2 SpriteRenderer::size() const {
    if (!sprite || sprite->pixelsPerUnit <= 0) return {};
    // A 64 x 32 sprite at 32 pixels per unit measures 2 x 1 local units.
    return Vec2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)} / sprite->pixelsPerUnit;
}

void SpriteRenderer::Draw(DrawContext& context) {
    if (!sprite || color.a <= 0) return;
    Vec2 h = size() / 2;
    const Transform& t = transform();
    std::array<Vec3, 4> c{t.TransformPoint({-h.x, -h.y, 0}), t.TransformPoint({-h.x, h.y, 0}),
                          t.TransformPoint({h.x, h.y, 0}), t.TransformPoint({h.x, -h.y, 0})};
    // The back end maps texture corners by position in this array, so swapping left with right
    // mirrors the picture without moving the quad. Both flips together amount to a half turn.
    if (flipX) {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
    if (flipY) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    }
    context.AddWorldQuad(gameObject(), sprite, c, color);
}

}  // namespace engine::render
