#pragma once
// Placement of an object: local position, rotation about z (degrees, counter-clockwise) and
// scale, relative to the parent object; world values are derived through the parent chain.
#include "engine/core/Math.h"

namespace engine {

class GameObject;

// 2D affine map plus a z that only offsets and scales.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1;  // [a c; b d]
    float tx = 0, ty = 0;
    float tz = 0, sz = 1;
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
    static Affine Make(Vec3 position, float rotationZ, Vec3 scale);
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    float rotation() const;  // world rotation about z, degrees
    void SetRotation(float degrees);
    Vec3 lossyScale() const;

    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    void Rotate(float degrees) { localRotation_ += degrees; }

    // The object's local x and y axes in world space, normalised.
    Vec2 right() const;
    Vec2 up() const;

    Affine LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().Apply(world); }

    // Copies placement only (used when cloning objects).
    void CopyPlacementFrom(const Transform& o) {
        localPosition_ = o.localPosition_;
        localRotation_ = o.localRotation_;
        localScale_ = o.localScale_;
    }
    // Sets local values so that the world placement equals the given map.
    void SetFromWorld(const Affine& world);

private:
    Affine ParentToWorld() const;

    GameObject* owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_ = Vec3::One();
};

}  // namespace engine
