/*
 * Computes world placement on demand by multiplying local maps up the parent chain, and turns
 * world values into local ones through the inverse of the parent's map. Nothing is cached, so a
 * change to an ancestor shows at the next query, at the cost of a walk to the root. World rotation
 * is summed from the local angles instead of being read from the map.
 */
#include "engine/object/Transform.h"

#include "engine/object/GameObject.h"

namespace engine {

// The result applies o first, then this map, hence parent * local. With scale 2 and tx 10 here and
// o.tx 3, the new tx is 2 * 3 + 10 = 16.
Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.sz = sz * o.sz;
    r.tz = sz * o.tz + tz;
    return r;
}

Affine Affine::Inverse() const {
    Affine r;
    float det = a * d - b * c;
    // A zero scale makes the map singular; the substitute keeps the division finite, though the
    // result is no true inverse.
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The offset is undone in the inverted axes: scale 2 with tx 10 gives r.a 0.5 and r.tx -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.sz = std::fabs(sz) < 1e-12f ? 1.0f : 1.0f / sz;
    r.tz = -tz * r.sz;
    return r;
}

Affine Affine::Make(Vec3 p, float rot, Vec3 s) {
    float r = rot * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    Affine m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = p.x;
    m.ty = p.y;
    m.tz = p.z;
    m.sz = s.z;
    return m;
}

Affine Transform::ParentToWorld() const {
    GameObject* parent = owner_->parent();
    return parent ? parent->transform().LocalToWorld() : Affine{};
}

Affine Transform::LocalToWorld() const {
    return ParentToWorld() * Affine::Make(localPosition_, localRotation_, localScale_);
}

Vec3 Transform::position() const { return ParentToWorld().Apply(localPosition_); }

void Transform::SetPosition(Vec3 p) { localPosition_ = ParentToWorld().Inverse().Apply(p); }

float Transform::rotation() const {
    float r = localRotation_;
    for (GameObject* p = owner_->parent(); p; p = p->parent()) r += p->transform().localRotation_;
    // The sum is not wrapped: 270 under a parent at 180 reads 450.
    return r;
}

void Transform::SetRotation(float degrees) {
    float parent = 0;
    for (GameObject* p = owner_->parent(); p; p = p->parent()) parent += p->transform().localRotation_;
    localRotation_ = degrees - parent;
}

Vec3 Transform::lossyScale() const {
    Affine m = LocalToWorld();
    // x and y are column lengths, so a mirrored axis still reads positive, while z keeps its sign.
    return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d), m.sz};
}

Vec2 Transform::right() const { return Vec2{1, 0}.Rotated(rotation()); }
Vec2 Transform::up() const { return Vec2{0, 1}.Rotated(rotation()); }

void Transform::SetFromWorld(const Affine& world) {
    Affine local = ParentToWorld().Inverse() * world;
    localPosition_ = {local.tx, local.ty, local.tz};
    // sx is never negative, so a flip in x comes back as a half turn with negative y scale: a =
    // -1, d = 1 gives rotation 180 and sy -1, which is the same map. Shear cannot be stored and is
    // lost.
    float sx = std::sqrt(local.a * local.a + local.b * local.b);
    float rot = std::atan2(local.b, local.a) * kRadToDeg;
    // The y axis after removing rotation tells the sign of the y scale.
    float cs = std::cos(rot * kDegToRad), sn = std::sin(rot * kDegToRad);
    float sy = -sn * local.c + cs * local.d;
    localRotation_ = rot;
    localScale_ = {sx, sy, local.sz};
}

}  // namespace engine
