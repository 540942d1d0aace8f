#pragma once
// Base of everything a canvas draws: a tint and whether it catches the pointer.
#include "engine/core/Math.h"
#include "engine/object/Component.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color color = Color::White();
    // Hit by the pointer (even when fully transparent, so invisible touch areas work).
    bool raycastTarget = true;
    // Meant to lie over or under other things (a text's shadow, a dimming veil, a glow): the
    // layout check neither counts it as covering nor as covered.
    bool ornament = false;
};

}  // namespace engine::ui
