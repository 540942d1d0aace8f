/*
 * Finds the outermost active canvases and flattens the objects below them into a list of graphics.
 * RootCanvases fixes the canvas order, which LayoutCanvases and CollectGraphics both follow.
 * CollectUnder then walks each tree parent first, carrying down the alpha, raycast blocking and
 * clip rectangle that the ancestors add up to.
 */
#include "engine/ui/UiTree.h"

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

namespace {

Canvas* ActiveCanvas(const GameObject& go) {
    for (auto* c : go.GetComponents<Canvas>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void FindCanvases(GameObject& go, std::vector<Canvas*>& out) {
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    if (Canvas* c = ActiveCanvas(go)) {
        out.push_back(c);
        // The search stops here, so a nested canvas is not listed itself; its graphics are
        // collected once, through the outer one.
        return;
    }
    for (std::size_t i = 0; i < go.childCount(); ++i) FindCanvases(*go.child(i), out);
}

void CollectUnder(GameObject& go, float alpha, bool blocks, std::optional<Rect> clip, std::vector<GraphicEntry>& out) {
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    for (auto* group : go.GetComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        // Groups are applied before this object's graphics are added, so they affect those too.
        // Nested alphas multiply, 0.5 inside 0.5 giving 0.25, and as the parameters are copies,
        // siblings are unaffected.
        alpha *= group->alpha;
        blocks = blocks && group->blocksRaycasts;
    }
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (rt)
        for (auto* g : go.GetComponents<Graphic>())
            if (g->isActiveAndEnabled()) out.push_back({g, rt, alpha, blocks, false, clip});
    // The mask's own graphic (the viewport's background) is not cut; what lies below it is.
    if (auto* mask = go.GetComponent<Mask>(); rt && mask && mask->enabled()) {
        const Rect r = ScreenBounds(*rt);
        // A nested mask can narrow the inherited clip but not widen it.
        clip = clip ? Intersect(*clip, r) : r;
    }
    for (std::size_t i = 0; i < go.childCount(); ++i) CollectUnder(*go.child(i), alpha, blocks, clip, out);
}

}  // namespace

// A rotated rectangle gives the upright box around its four corners, which is also what a rotated
// mask clips to.
Rect ScreenBounds(const RectTransform& rect) {
    const auto c = rect.GetWorldCorners();
    Vec2 lo = c[0].xy(), hi = c[0].xy();
    for (const Vec3& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

Rect Intersect(Rect a, Rect b) {
    const Vec2 lo{std::max(a.xMin(), b.xMin()), std::max(a.yMin(), b.yMin())};
    const Vec2 hi{std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax())};
    // Rectangles that do not meet give zero size instead of a negative one: spans 0 to 10 and 20
    // to 30 give 20 to 20.
    return Rect::MinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
}

Rect GraphicEntry::Visible(Rect r) const { return clip ? Intersect(r, *clip) : r; }

std::vector<Canvas*> RootCanvases(App& app) {
    std::vector<Canvas*> out;
    for (Scene* scene : {&app.activeScene(), &app.keptScene()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) FindCanvases(*scene->root(i), out);
    // Canvases of equal order keep the order they were found in, with the active scene ahead of
    // the kept one.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void LayoutCanvases(App& app, Vec2 screen) {
    for (Canvas* c : RootCanvases(app)) c->Drive(screen);
}

std::vector<GraphicEntry> CollectGraphics(App& app) {
    std::vector<GraphicEntry> out;
    for (Canvas* c : RootCanvases(app)) {
        std::size_t first = out.size();
        CollectUnder(c->gameObject(), 1, true, std::nullopt, out);
        // Starting at first leaves the entries of earlier canvases with their own flag.
        for (std::size_t i = first; i < out.size(); ++i) out[i].behindWorld = c->behindWorld;
    }
    return out;
}

}  // namespace engine::ui
