/*
 * Ontouch records a button's position and raises its flag, Update wobbles the flagged buttons
 * around that position, and OnRelease lowers the flag and puts the button back. OnRelease relies
 * on an earlier Ontouch of the same type for the position it restores.
 */
#include "client/world/ShakingObject.h"

#include "engine/app/Time.h"

#include <cmath>

namespace finshot {

// Target holds references, so what the callers write through it lands in the members that Update
// reads.
ShakingObject::Target ShakingObject::Of(int type) {
    if (type == 0) return {DanThuong, startingPosbuttonDanThuong, IsDanThuongShake};
    if (type == 1) return {DanChoi, startingPosbuttonDanChoi, IsDanChoiShake};
    return {Slot, startingPosbuttonSlot, IsSlotShake};
}

void ShakingObject::Ontouch(int type) {
    Target t = Of(type);
    if (t.button) t.start = t.button->transform().position();
    t.flag = true;
}

void ShakingObject::OnRelease(int type) {
    Target t = Of(type);
    t.flag = false;
    if (t.button) t.button->transform().SetPosition(t.start);
}

void ShakingObject::Wobble(engine::GameObject* button, engine::Vec3 start) {
    if (!button) return;
    const float t = static_cast<float>(engine::Time::time());
    // x stays within amount of start, while y swings twice as fast and adds up until OnRelease
    // restores it. z comes from this component's own object.
    auto& tr = button->transform();
    // y builds on the current height, so the wobble drifts the way the buttons always have.
    tr.SetPosition({start.x + std::sin(t * speed) * amount, tr.position().y + std::sin(2 * t * speed) * amount,
                    transform().position().z});
}

void ShakingObject::Update() {
    if (IsDanThuongShake) Wobble(DanThuong.Get(), startingPosbuttonDanThuong);
    if (IsDanChoiShake) Wobble(DanChoi.Get(), startingPosbuttonDanChoi);
    if (IsSlotShake) Wobble(Slot.Get(), startingPosbuttonSlot);
}

}  // namespace finshot
