#pragma once
// What a fish needs from the room it swims in: the normal tint, the two scene events it
// raises, and the bullet the player would pay with. The shooting scene fills this slot when
// it is created; while empty, fish swim without tint, events or target requests.
#include "client/net/owners/LiveInstance.h"
#include "engine/core/Math.h"

#include <string>

namespace finshot {

class IFishScene {
public:
    virtual ~IFishScene() = default;

    virtual engine::Color NormalFishColor() const = 0;
    // OnFishDie: the fish has left play.
    virtual void RaiseFishDie(const std::string& fishId) = 0;
    // OnPickTargetModeEnd: the player picked this fish.
    virtual void RaisePickTargetModeEnd(const std::string& fishId) = 0;
    // The room's bullet id at the index of the player's own BulletType in the user table.
    virtual std::string OwnBulletType() const = 0;
    // The room's bullet value at the scene's CurrentGunType.
    virtual int CurrentBulletValue() const = 0;

    static inline LiveInstance<IFishScene> Instance;
};

}  // namespace finshot
