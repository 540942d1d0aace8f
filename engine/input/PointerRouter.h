#pragma once
// Turns raw pointer events into handler calls (see PointerEvents.h). Used by Input.
#include "engine/input/PointerEvents.h"

#include <functional>
#include <map>

namespace engine {
class App;
}

namespace engine::input {

struct PointerHit {
    GameObject* object = nullptr;
    render::Camera* camera = nullptr;  // set for world objects
    Vec3 world;                        // the point through the main camera
    bool hasWorld = false;
};

class PointerRouter {
public:
    explicit PointerRouter(App& app) : app_(app) {}

    PointerHit Raycast(Vec2 screen) const;

    // beforePress sees the element hit before any handler runs.
    using BeforePress = std::function<void(GameObject* hit)>;
    void Down(int id, Vec2 screen, float dragThreshold, const BeforePress& beforePress = {});
    void Move(int id, Vec2 screen, float dragThreshold);
    void Up(int id, Vec2 screen, float dragThreshold);
    void Scroll(Vec2 screen, Vec2 notches);

private:
    struct Pointer {
        bool pressed = false;
        PointerEventData data;
    };
    void Fill(PointerEventData& data, const PointerHit& hit) const;

    App& app_;
    std::map<int, Pointer> pointers_;
};

}  // namespace engine::input
