#pragma once
// One bullet on screen: exists because the server echoed a shot, starts at the seat's muzzle
// shifted forward by the network delay, and flies straight with the shared rule
// (model/motion). Its hits only draw nets; the server decides kills.
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "model/motion/BulletMotion.h"

#include <cstdint>
#include <string>

namespace finshot {

class BulletMovement : public engine::Component {
public:
    std::string id;    // "bulletid": key of the room's bullet table
    std::string type;  // bullet catalogue id, e.g. "bullet100"
    float speed = 0.0f;
    float currentAngle = 0.0f;
    float posX = 0.0f;  // start position
    float posY = 0.0f;
    std::int32_t cost = 0;
    engine::Vec3 direction;
    engine::Vec3 directionLag;
    std::int32_t gunPos = 0;
    std::string uname;

    // After the room has set id, uname, type, currentAngle, posX and posY. False when the
    // type is not in the bullet catalogue (no speed to fly with).
    bool Init(int clientServerLag, int _gunPos);
    bool InitArena(int clientServerLag, int _gunPos) { return Init(clientServerLag, _gunPos); }
    // Sets everything itself and places the bullet without a delay shift.
    bool InitTut(const std::string& _id, const std::string& _type, float curAngle, int _gunPos, float _posX,
                 float _posY);

    // One step: world position += direction.
    void BulletMove();

    // The world position as the shared rule sees it.
    engine::Vec2 Position() const;
};

}  // namespace finshot
