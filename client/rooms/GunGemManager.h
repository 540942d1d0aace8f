#pragma once
// The seats of a gem room: a newcomer's panel shows whether they are a VIP.
#include "client/rooms/RoomGunManager.h"

namespace finshot {

class GunGemManager : public RoomGunManager {
public:
    static inline GunGemManager* Instance = nullptr;

    engine::SpritePtr playerNor;
    engine::SpritePtr playerVip;

    GunGemManager() { gunValue = {0, 1, 2, 3, 6, 7}; }

    void Awake() override;
    void OnDestroy() override;
    // The own seat's balance after a purchase.
    void BuyCoin2to5Minus(int coin) { BuyGoldGemComplete(coin); }

protected:
    ShootingSceneType Kind() const override { return ShootingSceneType::GEM; }
    LiveInstance<IRoomGuns>& Slot() const override { return IRoomGuns::Gem; }
    const char* JackpotKey() const override { return "jackpot_gem"; }
    std::int32_t StoredJackpot() const override;
    void StoreJackpot(std::int32_t value) const override;
    std::int32_t JackpotCounterTarget() const override { return jackpotInGame; }
    void BackKey() override;
    void NewcomerPanel(const UserInRoom& user, ShootingUserPanel& panel) override;
};

}  // namespace finshot
