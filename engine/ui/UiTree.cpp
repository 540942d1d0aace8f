/*
 * Finds the root canvases of two scenes, orders them, and walks the objects under each one to list
 * the graphics to draw. A parent's graphics come before its children's, so children end up on top.
 */
#include "engine/ui/UiTree.h"

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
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
        // Stops here, as a canvas further down is not a root; CollectUnder reaches its graphics
        // through this one.
        return;
    }
    for (std::size_t i = 0; i < go.childCount(); ++i) FindCanvases(*go.child(i), out);
}

void CollectUnder(GameObject& go, float alpha, bool blocks, std::vector<GraphicEntry>& out) {
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    for (auto* group : go.GetComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        // alpha and blocks are by-value parameters, so a group affects its object and those below,
        // not siblings. Two nested groups at 0.5 give 0.25.
        alpha *= group->alpha;
        blocks = blocks && group->blocksRaycasts;
    }
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (rt)
        for (auto* g : go.GetComponents<Graphic>())
            if (g->isActiveAndEnabled()) out.push_back({g, rt, alpha, blocks});
    for (std::size_t i = 0; i < go.childCount(); ++i) CollectUnder(*go.child(i), alpha, blocks, out);
}

}  // namespace

std::vector<Canvas*> RootCanvases(App& app) {
    std::vector<Canvas*> out;
    for (Scene* scene : {&app.activeScene(), &app.keptScene()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) FindCanvases(*scene->root(i), out);
    // Stable, so canvases of equal order keep the walk's order, activeScene before keptScene.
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
        CollectUnder(c->gameObject(), 1, true, out);
        // Marks only the entries this canvas added, from first onwards.
        for (std::size_t i = first; i < out.size(); ++i) out[i].behindWorld = c->behindWorld;
    }
    return out;
}

}  // namespace engine::ui
