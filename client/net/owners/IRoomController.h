#pragma once
// What the dispatcher asks of a coin-room or gem-room controller.
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Object.h"

namespace finshot {

class IRoomController {
public:
    virtual ~IRoomController() = default;

    virtual void AddFishSingle(const platform::typed::Object& obj) = 0;
    virtual void FishRemove(const platform::typed::Object& obj) = 0;
    virtual void LoadFishInRoom(const platform::typed::Object& obj) = 0;
    // lag: the measured one-way delay in milliseconds.
    virtual void AddBullet(const platform::typed::Object& obj, int lag) = 0;
    virtual void OpenResult(const platform::typed::Object& obj) = 0;
    virtual void Set_FishSpeed(const platform::typed::Object& obj) = 0;

    static inline LiveInstance<IRoomController> Coin;  // PlayCoinManager
    static inline LiveInstance<IRoomController> Gem;   // PlayGemManager
};

}  // namespace finshot
