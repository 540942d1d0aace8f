#include "client/ui/Blinking.h"

#include "engine/app/App.h"
#include "engine/app/Time.h"

namespace finshot {

void Blinking::Start() {
    central = gameObject().parent();
    if (central) v = (transform().position() - central->transform().position()) * multiple;
    transform().SetLocalRotation(static_cast<float>(engine::App::Current().random().Range(0, 90)));
}

void Blinking::Update() {
    transform().Rotate(2);  // per frame, not per second
    if (!central) return;
    // About the backward axis: clockwise on the screen.
    const engine::Vec2 turned = engine::Vec2{v.x, v.y}.Rotated(-degreesPerSecond * engine::Time::deltaTime());
    v = {turned.x, turned.y, v.z};
    transform().SetPosition(central->transform().position() + v);
}

}  // namespace finshot
