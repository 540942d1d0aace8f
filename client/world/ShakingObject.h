#pragma once
// Makes the room's three special buttons wobble while pressed.
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace finshot {

class ShakingObject : public engine::Component {
public:
    float speed = 20;
    float amount = 0.05f;
    engine::Vec3 startingPosbuttonDanThuong, startingPosbuttonDanChoi, startingPosbuttonSlot;
    engine::Ref<engine::GameObject> DanThuong, DanChoi, Slot;
    bool IsDanThuongShake = false, IsDanChoiShake = false, IsSlotShake = false;

    // type 0 = DanThuong, 1 = DanChoi, any other = Slot.
    void Ontouch(int type);
    void OnRelease(int type);
    void Shake(engine::GameObject* /*button*/) {}

    void Update() override;

private:
    struct Target {
        engine::Ref<engine::GameObject>& button;
        engine::Vec3& start;
        bool& flag;
    };
    Target Of(int type);
    void Wobble(engine::GameObject* button, engine::Vec3 start);
};

}  // namespace finshot
