/*
 * Tests a world point against a box or circle by undoing the object's transform and then the
 * offset; points on the edge count as inside.
 */
#include "engine/input/HitShape.h"

#include "engine/object/GameObject.h"

#include <cmath>

namespace engine::input {

Vec2 HitShape::ToLocal(Vec2 world) const {
    return transform().InverseTransformPoint({world, transform().position().z}).xy() - offset;
}

bool BoxHitShape::Contains(Vec2 world) const {
    Vec2 p = ToLocal(world);
    return std::fabs(p.x) <= size.x / 2 && std::fabs(p.y) <= size.y / 2;
}

bool CircleHitShape::Contains(Vec2 world) const { return ToLocal(world).Length() <= radius; }

}  // namespace engine::input
