#pragma once
// What one frame draws, back to front: world items through the main camera first, then each
// canvas's graphics. Everything is in screen pixels from the bottom-left.
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

struct DrawItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    bool world = false;  // seen through the camera (under all UI)
    Ref<GameObject> object;
    std::string name;    // the object's name
    // Bottom-left, top-left, top-right, bottom-right of the picture (a flipped sprite has
    // its corners swapped, so a back end maps texture corners onto these in this order).
    std::array<Vec2, 4> corners{};
    Color color = Color::White();
    // Screen rectangle a mask cuts the item to (a scroll view's viewport).
    std::optional<ui::Rect> clip;
    bool ornament = false;  // see Graphic::ornament

    // Quads. No sprite: a plain rectangle of the colour.
    SpritePtr sprite;
    float fillAmount = 1;
    ui::FillMethod fillMethod = ui::FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // Texts.
    std::string text;             // as written, markup included
    std::vector<ui::TextRun> runs;
    float fontSize = 0;           // pixels
    ui::TextAnchor alignment = ui::TextAnchor::UpperLeft;
    bool bold = false;
    bool fitOneLine = false;      // shrink to the label's width instead of wrapping
    bool bestFit = false;         // wrap, and shrink until the lines fit the label's height

    // The axis-aligned box around the corners.
    ui::Rect bounds() const;
};

struct DrawList {
    std::uint64_t frame = 0;
    Vec2 screenSize;
    Color clearColor = Color::Black();
    std::vector<DrawItem> items;

    // The topmost item drawn for an object of this name, or null.
    const DrawItem* Find(std::string_view objectName) const;
    // The topmost text item whose plain text contains this, or null.
    const DrawItem* FindText(std::string_view contains) const;
};

class Camera;

// Handed to world renderables so they can add what they draw in world units.
class DrawContext {
public:
    DrawContext(DrawList& list, const Camera& camera) : list_(list), camera_(camera) {}
    const Camera& camera() const { return camera_; }
    Vec2 ToScreen(Vec3 world) const;
    // corners: bottom-left, top-left, top-right, bottom-right in world units.
    DrawItem& AddWorldQuad(const GameObject& source, SpritePtr sprite, const std::array<Vec3, 4>& corners,
                           Color color);

private:
    DrawList& list_;
    const Camera& camera_;
};

}  // namespace engine::render
