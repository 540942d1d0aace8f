/*
 * Fits the shared seat manager to coin rooms by supplying the room kind, the slot, the jackpot key
 * and the place where the jackpot is stored.
 */
#pragma once
// The seats of a coin room.
#include "client/rooms/RoomGunManager.h"

namespace finshot {

class GunCoinManager : public RoomGunManager {
public:
    static inline GunCoinManager* Instance = nullptr;

    GunCoinManager() { gunValue = {0, 1, 2, 3}; }

    void Awake() override;
    void OnDestroy() override;

protected:
    ShootingSceneType Kind() const override { return ShootingSceneType::COIN; }
    LiveInstance<IRoomGuns>& Slot() const override { return IRoomGuns::Coin; }
    const char* JackpotKey() const override { return "jackpot_gold"; }
    std::int32_t StoredJackpot() const override;
    void StoreJackpot(std::int32_t value) const override;
    // The counter runs to the stored value, whereas the gem seats aim at jackpotInGame.
    std::int32_t JackpotCounterTarget() const override { return StoredJackpot(); }
    void BackKey() override;
};

}  // namespace finshot
