#pragma once
// What the dispatcher asks of a coin-room or gem-room seat manager.
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Object.h"

namespace finshot {

class IRoomGuns {
public:
    virtual ~IRoomGuns() = default;

    virtual void SetGun(const platform::typed::Object& obj) = 0;
    virtual void GetJackPot(const platform::typed::Object& obj) = 0;
    virtual void AddUser(const platform::typed::Object& obj) = 0;
    virtual void LoadGunUser(const platform::typed::Object& obj) = 0;
    virtual void BuyGoldGemComplete(int gem) = 0;

    static inline LiveInstance<IRoomGuns> Coin;  // GunCoinManager
    static inline LiveInstance<IRoomGuns> Gem;   // GunGemManager
};

}  // namespace finshot
