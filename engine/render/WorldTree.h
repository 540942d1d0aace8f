#pragma once
// Walks the world (everything outside the canvases) in draw order, so drawing and pointer
// hits agree on what is on top: higher sortingOrder, then nearer the camera (smaller z),
// then later in the hierarchy.
#include <cstddef>
#include <vector>

namespace engine {
class App;
class Component;
class GameObject;
}  // namespace engine

namespace engine::render {

struct WorldEntry {
    Component* component = nullptr;
    int sortingOrder = 0;
    float z = 0;
    std::size_t index = 0;  // hierarchy order
};

bool DrawsBefore(const WorldEntry& a, const WorldEntry& b);

// Active, enabled renderables outside canvases, in draw order.
std::vector<WorldEntry> CollectRenderables(App& app);
// Active, enabled hit shapes outside canvases, in draw order (the last one is on top).
std::vector<WorldEntry> CollectHitShapes(App& app);

}  // namespace engine::render
