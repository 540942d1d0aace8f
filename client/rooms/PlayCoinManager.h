/*
 * Declares the coin room as a set of answers to the shared controller: which slot and seats to
 * use, how long small effects last and how a jackpot is shown.
 */
#pragma once
// The coin room's controller ("PlayCoin").
#include "client/rooms/PlayRoomManager.h"

namespace finshot {

class SFSManager;

class PlayCoinManager : public PlayRoomManager {
public:
    // Null while no coin room is awake, so users test it first.
    static inline PlayCoinManager* Instance = nullptr;

    // May stay unwired; Guns then uses GunCoinManager::Instance.
    engine::Ref<RoomGunManager> gunCoinManager;
    engine::Ref<ShootingScene> shootingScene;
    engine::Ref<PoolingSystem> poolingSystem;
    SFSManager* sFSManager = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

protected:
    ShootingSceneType Kind() const override { return ShootingSceneType::COIN; }
    LiveInstance<IRoomController>& Slot() const override { return IRoomController::Coin; }
    RoomGunManager* Guns() const override;
    void AskForPlayers() override;
    // Handed to INIT_COIN with each payout.
    const char* RoomValue() const override { return "100"; }
    float SmallEffectSeconds() const override { return 1.75f; }
    void JackpotPrize(FishMovement& fish, const std::string& user, std::int64_t money) override;
};

}  // namespace finshot
