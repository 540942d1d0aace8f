/*
 * Turns world quads into screen-space draw items and answers lookups on a finished list. Items are
 * kept in the order they were added, which is also their back to front order.
 */
#include "engine/render/DrawList.h"

#include "engine/render/Camera.h"

#include <algorithm>

namespace engine::render {

ui::Rect DrawItem::bounds() const {
    // Starting from a real corner, not from zero, keeps the box tight for items that lie away from
    // the screen's origin.
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return ui::Rect::MinMax(lo, hi);
}

const DrawItem* DrawList::Find(std::string_view objectName) const {
    // Later items cover earlier ones, so the search runs backwards and the first match is the
    // topmost.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->name == objectName) return &*it;
    return nullptr;
}

const DrawItem* DrawList::FindText(std::string_view contains) const {
    // Markup is stripped before matching, so a phrase is found even when tags split it.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->kind == DrawItem::Kind::Text && ui::StripRichText(it->text).find(contains) != std::string::npos)
            return &*it;
    return nullptr;
}

Vec2 DrawContext::ToScreen(Vec3 world) const { return camera_.WorldToScreenPoint(world).xy(); }

DrawItem& DrawContext::AddWorldQuad(const GameObject& source, SpritePtr sprite, const std::array<Vec3, 4>& corners,
                                    Color color) {
    DrawItem item;
    item.world = true;
    item.object = const_cast<GameObject*>(&source);
    item.name = source.name();
    for (int i = 0; i < 4; ++i) item.corners[i] = ToScreen(corners[i]);
    item.sprite = std::move(sprite);
    item.color = color;
    list_.items.push_back(std::move(item));
    // The reference points into the vector, so a caller may adjust the item only until the next
    // one is added.
    return list_.items.back();
}

}  // namespace engine::render
