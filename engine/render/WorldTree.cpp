/*
 * Collects world components by walking the active scene and then the kept scene, parents before
 * children, and sorts them back to front. Renderables and hit shapes share the same walk and the
 * same comparison, which keeps drawing and pointer hits consistent.
 */
#include "engine/render/WorldTree.h"

#include "engine/app/App.h"
#include "engine/input/HitShape.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine::render {

namespace {

template <class Fn>
void Walk(GameObject& go, std::size_t& index, Fn& fn) {
    // Returning here skips the children too, so an inactive or dying object hides its whole
    // subtree.
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    // An enabled canvas cuts its subtree out of the world; under a disabled one the walk
    // continues.
    for (auto* c : go.GetComponents<ui::Canvas>())
        if (c->isActiveAndEnabled()) return;
    fn(go, index++);
    for (std::size_t i = 0; i < go.childCount(); ++i) Walk(*go.child(i), index, fn);
}

template <class Fn>
void WalkWorld(App& app, Fn fn) {
    // One counter runs across both scenes, so at equal order and z the kept scene's objects come
    // later, on top.
    std::size_t index = 0;
    for (Scene* scene : {&app.activeScene(), &app.keptScene()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) Walk(*scene->root(i), index, fn);
}

// A hit shape has no order of its own here, so it borrows that of the first enabled renderable on
// the same object, or 0 without one.
int SortingOrderOf(const GameObject& go) {
    for (auto* r : go.GetComponents<Renderable>())
        if (r->isActiveAndEnabled()) return r->sortingOrder;
    return 0;
}

}  // namespace

bool DrawsBefore(const WorldEntry& a, const WorldEntry& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // The camera looks along +z, so a larger z is farther away and goes first.
    if (a.z != b.z) return a.z > b.z;
    return a.index < b.index;
}

std::vector<WorldEntry> CollectRenderables(App& app) {
    std::vector<WorldEntry> out;
    WalkWorld(app, [&](GameObject& go, std::size_t index) {
        for (auto* r : go.GetComponents<Renderable>())
            if (r->isActiveAndEnabled()) out.push_back({r, r->sortingOrder, go.transform().position().z, index});
    });
    // Components on one object share an index and can compare equal; the stable sort keeps them in
    // the order they were collected.
    std::stable_sort(out.begin(), out.end(), DrawsBefore);
    return out;
}

std::vector<WorldEntry> CollectHitShapes(App& app) {
    std::vector<WorldEntry> out;
    WalkWorld(app, [&](GameObject& go, std::size_t index) {
        for (auto* h : go.GetComponents<input::HitShape>())
            if (h->isActiveAndEnabled()) out.push_back({h, SortingOrderOf(go), go.transform().position().z, index});
    });
    std::stable_sort(out.begin(), out.end(), DrawsBefore);
    return out;
}

}  // namespace engine::render
