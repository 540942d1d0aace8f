/*
 * Places a bullet and then moves it in a straight line. Init looks up speed and cost by type,
 * hands angle, lag and seat to the shared placement rule, and keeps the resulting start point and
 * direction; BulletMove adds that direction on each call. Init reads type, currentAngle, posX and
 * posY, so they must be set before it, as InitTut does.
 */
#include "client/world/BulletMovement.h"

#include "client/world/SaveLoadData.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "platform/log/Log.h"

namespace finshot {

bool BulletMovement::Init(int clientServerLag, int _gunPos) {
    gunPos = _gunPos;
    // Done before the lookup, so a bullet of unknown type still stands at its start when false
    // comes back.
    transform().SetPosition({posX, posY, 0.0f});
    const BulletInfo* info = SaveLoadData::Instance ? SaveLoadData::Instance->FindBullet(type) : nullptr;
    if (!info) {
        log::Warn("bullet {}: type \"{}\" is not in the bullet catalogue", id, type);
        return false;
    }
    speed = info->Speed;
    cost = info->Cost;
    transform().SetLocalRotation(currentAngle);
    model::BulletMotion m;
    model::PlaceBullet(m, posX, posY, currentAngle, speed, clientServerLag, gunPos);
    direction = {m.direction.x, m.direction.y, 0.0f};
    directionLag = {m.directionLag.x, m.directionLag.y, 0.0f};
    transform().SetPosition({m.posX, m.posY, 0.0f});
    return true;
}

bool BulletMovement::InitTut(const std::string& _id, const std::string& _type, float curAngle, int _gunPos,
                             float _posX, float _posY) {
    id = _id;
    type = _type;
    currentAngle = curAngle;
    posX = _posX;
    posY = _posY;
    return Init(0, _gunPos);
}

void BulletMovement::BulletMove() {
    // The transform holds the position between steps; z bypasses the rule and is written back
    // unchanged.
    const engine::Vec3 p = transform().position();
    model::BulletMotion m;
    m.posX = p.x;
    m.posY = p.y;
    m.direction = {direction.x, direction.y};
    model::StepBullet(m);
    transform().SetPosition({m.posX, m.posY, p.z});
}

engine::Vec2 BulletMovement::Position() const { return transform().position().xy(); }

}  // namespace finshot
