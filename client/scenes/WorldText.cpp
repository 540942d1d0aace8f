/*
 * Draws the text of the object's ui Text component as a quad in the world, sized by the object's
 * scale but ignoring its rotation.
 */
#include "client/scenes/WorldText.h"

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace finshot::scenes {

void WorldText::Draw(engine::render::DrawContext& context) {
    auto* text = gameObject().GetComponent<engine::ui::Text>();
    if (!text || !text->enabled() || text->text().empty() || text->color.a <= 0) return;
    const engine::Vec3 at = transform().position();
    // A mirrored parent makes the scale negative; the absolute value keeps the text readable.
    const float scale = std::fabs(transform().lossyScale().y);
    if (scale <= 0) return;
    // Upright as seen, along the camera's axes, however the view is turned.
    const engine::Transform& view = context.camera().transform();
    const engine::Vec2 r = view.right() * (width * scale / 2), u = view.up() * (height * scale / 2);
    const engine::Vec3 across{r.x, r.y, 0}, up{u.x, u.y, 0};
    // Corners run bottom left, top left, top right, bottom right as seen. In a view turned half
    // round right() is (-1, 0), so the first corner is the field's upper right.
    engine::render::DrawItem& item =
        context.AddWorldQuad(gameObject(), nullptr, {at - across - up, at - across + up, at + across + up, at + across - up}, text->color);
    item.kind = engine::render::DrawItem::Kind::Text;
    item.text = text->text();
    if (text->richText) {
        item.runs = engine::ui::ParseRichText(item.text);
    } else {
        engine::ui::TextRun run;
        run.text = item.text;
        item.runs.push_back(std::move(run));
    }
    // World height in pixels: height 0.5 at scale 2 with 100 pixels per unit gives 100.
    item.fontSize = height * scale * context.camera().pixelsPerUnit();
    item.alignment = text->alignment;
    item.bold = text->bold;
}

}  // namespace finshot::scenes
