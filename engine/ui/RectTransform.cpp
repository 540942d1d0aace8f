/*
 * Works out a UI element's rectangle from its parent's and writes the pivot's place into the
 * transform's local position. The anchored position is not stored but read back as the local
 * position minus the reference point recorded at the last layout. When that point moves,
 * RefreshSelf shifts the element by the same amount. Refresh covers the whole subtree, since a
 * child's reference depends on its parent's rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/render/Camera.h"

namespace engine::ui {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

Rect RectTransform::ParentRect() const {
    // Without a parent rectangle the result is all zeros, so the anchors add nothing and the size
    // is sizeDelta alone.
    if (RectTransform* p = RectOf(gameObject().parent())) return p->rect();
    return {};
}

Rect RectTransform::rectInParent() const {
    Rect p = ParentRect();
    Vec2 amin = p.min() + Mul(p.size(), anchorMin_);
    Vec2 amax = p.min() + Mul(p.size(), anchorMax_);
    Vec2 size = amax - amin + sizeDelta_;
    Vec2 at = AnchorReference() + anchoredPosition() - Mul(size, pivot_);
    return {at.x, at.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    Rect p = ParentRect();
    Vec2 span = Mul(p.size(), anchorMax_ - anchorMin_);
    // With a parent 200 wide, anchors 0 to 1 and a sizeDelta of -20, the width is 180; a pivot of
    // 0.5 then puts x from -90 to 90.
    Vec2 size = span + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    Rect p = ParentRect();
    Vec2 amin = p.min() + Mul(p.size(), anchorMin_);
    Vec2 amax = p.min() + Mul(p.size(), anchorMax_);
    return amin + Mul(amax - amin, pivot_);
}

Vec2 RectTransform::anchoredPosition() const {
    Vec2 local = transform().localPosition().xy();
    // Before the first layout the local position is the anchored position: a new element
    // starts at its anchors.
    if (!laidOut_) return local;
    // The recorded reference belongs to the old parent until the next refresh, so measure from the
    // new one.
    if (lastParent_.Get() != gameObject().parent()) return local - AnchorReference();
    return local - lastReference_;
}

void RectTransform::RefreshSelf() {
    Vec2 reference = AnchorReference();
    GameObject* parent = gameObject().parent();
    Transform& t = transform();
    if (!laidOut_) {
        // A new element: its current local position is its anchored position.
        Vec3 p = t.localPosition();
        t.SetLocalPosition({p.xy() + reference, p.z});
        laidOut_ = true;
    } else if (lastParent_.Get() != parent) {
        // Moved to another parent: the transform already holds the placement the move chose.
    } else if (reference != lastReference_) {
        Vec3 p = t.localPosition();
        // If the reference goes from 50 to 80, a local x of 60 becomes 90 and the anchored x stays
        // 10.
        t.SetLocalPosition({p.xy() + (reference - lastReference_), p.z});
    }
    lastReference_ = reference;
    lastParent_ = parent;
}

void RectTransform::RefreshTree(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) rt->RefreshSelf();
    for (std::size_t i = 0; i < go.childCount(); ++i) RefreshTree(*go.child(i));
}

void RectTransform::Refresh() { RefreshTree(gameObject()); }

void RectTransform::SetAnchorMin(Vec2 v) {
    // Without this first refresh, a change made just after a move to another parent would reach
    // the reparent branch of RefreshSelf, which records the new reference without shifting the
    // element.
    Refresh();
    anchorMin_ = v;
    Refresh();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    Refresh();
    anchorMax_ = v;
    Refresh();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Refresh();
    anchorMin_ = min;
    anchorMax_ = max;
    Refresh();
}

void RectTransform::SetPivot(Vec2 v) {
    Refresh();
    pivot_ = v;
    Refresh();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Refresh();
    sizeDelta_ = v;
    Refresh();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Brings lastReference_ up to date, as the new position is built on it.
    Refresh();
    Transform& t = transform();
    t.SetLocalPosition({lastReference_ + v, t.localPosition().z});
}

void RectTransform::SetSize(Vec2 size) {
    Rect p = ParentRect();
    // With a parent 200 wide and anchors 0.25 to 0.75 the span is 100, so a size of 150 needs a
    // sizeDelta of 50.
    SetSizeDelta(size - Mul(p.size(), anchorMax_ - anchorMin_));
}

void RectTransform::Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    Refresh();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    Refresh();
    SetAnchoredPosition(anchoredPosition);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
            t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, const render::Camera* camera, Vec2& local) const {
    Vec3 world{screen, 0};
    if (camera) world = camera->ScreenToWorldPoint({screen, 0});
    Affine m = transform().LocalToWorld();
    // A scale of 0 on one axis, for example, makes the determinant 0, and there is no inverse to
    // map with.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    local = m.Inverse().Apply(world).xy();
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen, const render::Camera* camera) const {
    Vec2 local;
    return ScreenPointToLocalPoint(screen, camera, local) && rect().Contains(local);
}

}  // namespace engine::ui
