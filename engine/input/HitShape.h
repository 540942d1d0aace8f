#pragma once
// Where a world object catches the pointer, in its own local units (so it follows the
// object's position, rotation and scale). UI elements need none: their rectangle is the
// shape.
#include "engine/core/Math.h"
#include "engine/object/Component.h"

namespace engine::input {

class HitShape : public Component {
public:
    Vec2 offset;
    // Whether this world point (z ignored) lies inside the shape.
    virtual bool Contains(Vec2 world) const = 0;

protected:
    Vec2 ToLocal(Vec2 world) const;
};

class BoxHitShape : public HitShape {
public:
    Vec2 size{1, 1};
    bool Contains(Vec2 world) const override;
};

class CircleHitShape : public HitShape {
public:
    float radius = 0.5f;
    bool Contains(Vec2 world) const override;
};

}  // namespace engine::input
