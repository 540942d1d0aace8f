/*
 * Finds what lies under a screen point and turns presses, moves, releases and scrolls into handler
 * calls on game objects. State is kept per pointer id in pointers_: Down picks the press and drag
 * targets, Move decides when a press becomes a drag, and Up delivers release, click and end of
 * drag, then clears the targets. Scroll works on event data of its own. Targets are searched from
 * the hit object towards the root, so a child without a handler leaves the event to an ancestor.
 */
#include "engine/input/PointerRouter.h"

#include "engine/app/App.h"
#include "engine/input/HitShape.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldTree.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

#include <vector>

namespace engine::input {

namespace {

template <class I>
std::vector<Ref<Component>> HandlersOn(GameObject* go) {
    // Weak references, because a handler called from this list may destroy a component that comes
    // later in it.
    std::vector<Ref<Component>> out;
    if (!go || !go->activeInHierarchy() || go->IsDestroying()) return out;
    for (auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) out.emplace_back(c.get());
    return out;
}

// Calls the handler on every component of go that implements it; false when none does.
template <class I, class Call>
bool Execute(GameObject* go, Call call) {
    auto handlers = HandlersOn<I>(go);
    // Each one is checked again just before its call: an earlier handler may have disabled or
    // destroyed it.
    for (auto& ref : handlers)
        if (Component* c = ref.Get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<I*>(c));
    return !handlers.empty();
}

// The nearest of go and its ancestors with a handler of this kind.
template <class I>
GameObject* HandlerAbove(GameObject* go) {
    // The walk goes past inactive objects, since HandlersOn returns an empty list for them.
    for (GameObject* g = go; g; g = g->parent())
        if (!HandlersOn<I>(g).empty()) return g;
    return nullptr;
}

}  // namespace

PointerHit PointerRouter::Raycast(Vec2 screen) const {
    PointerHit hit;
    render::Camera* camera = render::Camera::Main();
    if (camera) {
        // Set before the hit tests, so a UI hit also carries a world point when there is a main
        // camera.
        hit.world = camera->ScreenToWorldPoint({screen, 0});
        hit.hasWorld = true;
    }
    auto graphics = ui::CollectGraphics(app_);
    auto hitUi = [&](bool behindWorld) {
        // Runs from the end of the list, so the later graphic wins where two overlap.
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            if (it->behindWorld != behindWorld || !it->graphic->raycastTarget || !it->blocksRaycasts) continue;
            if (it->clip && !it->clip->Contains(screen)) continue;
            if (it->rect->ContainsScreenPoint(screen)) {
                hit.object = &it->graphic->gameObject();
                return true;
            }
        }
        return false;
    };
    if (hitUi(false)) return hit;
    if (camera) {
        auto shapes = render::CollectHitShapes(app_);
        for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
            auto* shape = static_cast<HitShape*>(it->component);
            if (shape->Contains(hit.world.xy())) {
                hit.object = &shape->gameObject();
                hit.camera = camera;
                return hit;
            }
        }
    }
    // The result can be dropped: on a miss hit.object is still null.
    hitUi(true);
    return hit;
}

void PointerRouter::Fill(PointerEventData& data, const PointerHit& hit) const {
    data.pointerEnter = hit.object;
    if (hit.hasWorld) data.worldPosition = hit.world;
}

void PointerRouter::Down(int id, Vec2 screen, float dragThreshold, const BeforePress& beforePress) {
    Pointer& p = pointers_[id];
    if (p.pressed) Up(id, screen, dragThreshold);  // a lost release: finish the old press first
    PointerEventData& d = p.data;
    d = PointerEventData{};
    d.pointerId = id;
    d.position = d.pressPosition = screen;
    PointerHit hit = Raycast(screen);
    Fill(d, hit);
    d.pressEventCamera = hit.camera;
    d.rawPointerPress = hit.object;
    d.eligibleForClick = true;
    p.pressed = true;
    if (beforePress) beforePress(hit.object);

    GameObject* pressed = nullptr;
    // The nearest object with a down handler takes the press and its ancestors are not called.
    // pointerPress is assigned after this loop, so these handlers cannot read the new target from
    // d.
    for (GameObject* g = hit.object; g && !pressed; g = g->parent())
        if (Execute<IPointerDownHandler>(g, [&](IPointerDownHandler& h) { h.OnPointerDown(d); })) pressed = g;
    // Lets an element with just a click handler be pressed: a hit on a label inside such a button
    // makes the button the press target.
    if (!pressed) pressed = HandlerAbove<IPointerClickHandler>(hit.object);
    d.pointerPress = pressed;
    d.pointerDrag = HandlerAbove<IDragHandler>(hit.object);
}

void PointerRouter::Scroll(Vec2 screen, Vec2 notches) {
    PointerEventData d;
    d.position = d.pressPosition = screen;
    d.scrollDelta = notches;
    const PointerHit hit = Raycast(screen);
    Fill(d, hit);
    if (GameObject* target = HandlerAbove<IScrollHandler>(hit.object))
        Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
}

void PointerRouter::Move(int id, Vec2 screen, float dragThreshold) {
    Pointer& p = pointers_[id];
    PointerEventData& d = p.data;
    d.pointerId = id;
    d.delta = screen - d.position;
    d.position = screen;
    if (!p.pressed) return;
    Fill(d, Raycast(screen));
    GameObject* drag = d.pointerDrag.Get();
    // Measured from the press point, not the last position, so small moves add up: with a press at
    // (0, 0) and a threshold of 10, (6, 0) starts nothing and (6, 8) starts the drag.
    if (drag && !d.dragging && Vec2::Distance(screen, d.pressPosition) >= dragThreshold) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (!d.dragging || !drag) return;
    // If the press target is itself the drag target, the press is kept and can still click on
    // release.
    if (d.pointerPress.Get() != drag) {
        // Another element took the gesture over: the press ends without a click.
        if (GameObject* press = d.pointerPress.Get())
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void PointerRouter::Up(int id, Vec2 screen, float dragThreshold) {
    Pointer& p = pointers_[id];
    if (!p.pressed) {
        p.data.position = screen;
        return;
    }
    PointerEventData& d = p.data;
    // The last stretch of movement still counts as drag before the release.
    if (screen != d.position) Move(id, screen, dragThreshold);
    // Move has already delivered that distance, so the release events report none.
    d.delta = {};
    PointerHit hit = Raycast(screen);
    Fill(d, hit);
    GameObject* press = d.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget = HandlerAbove<IPointerClickHandler>(hit.object);
    // Pressing A and releasing over B makes clickTarget B, so neither gets a click.
    if (press && press == clickTarget && d.eligibleForClick)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Reset last, because the handlers above may read the targets and the dragging flag from d.
    p.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
}

}  // namespace engine::input
