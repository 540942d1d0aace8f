/*
 * Start caches this object's transform, and LateUpdate puts the shadow at its position plus
 * Offset's x and y, with z at 0.
 */
#include "client/world/ShadowOfFish.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace finshot {

void ShadowOfFish::Start() { fishTran = &transform(); }

void ShadowOfFish::LateUpdate() {
    if (!shadow || !fishTran) return;
    const engine::Vec3 p = fishTran->position();
    shadow->transform().SetPosition({p.x + Offset.x, p.y + Offset.y, 0.0f});
}

}  // namespace finshot
