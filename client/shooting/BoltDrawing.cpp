/*
 * Draws each segment between neighbouring points of the object's LightningBolt as a flat quad, in
 * two passes over the same points.
 */
#include "client/shooting/BoltDrawing.h"

#include "engine/anim/LightningBolt.h"
#include "engine/object/GameObject.h"
#include "engine/render/DrawList.h"

#include <cmath>

namespace finshot {

void BoltDrawing::Draw(engine::render::DrawContext& context) {
    auto* bolt = gameObject().GetComponent<engine::anim::LightningBolt>();
    if (!bolt || !bolt->isActiveAndEnabled()) return;
    const auto& points = bolt->points();
    // A wide faint glow under a thin bright core.
    for (const auto& [width, alpha] : {std::pair{bolt->width * 3.0f, 0.3f}, std::pair{bolt->width, 1.0f}}) {
        engine::Color color = bolt->color;
        color.a *= alpha;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const engine::Vec3 a = points[i - 1], b = points[i];
            const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // Two coinciding points have no direction, and dividing by their length would spoil
            // the corners.
            if (len <= 0) continue;
            // Half the width, at right angles to the segment: a step of (3, 4) with width 1 gives
            // (-0.4, 0.3).
            const engine::Vec3 side{-dy / len * width / 2, dx / len * width / 2, 0};
            context.AddWorldQuad(gameObject(), nullptr, {a - side, a + side, b + side, b - side}, color);
        }
    }
}

}  // namespace finshot
