/*
 * Supplies the coin room's side of the shared room controller: where its seats are, how to ask for
 * its players and how a jackpot is paid out.
 */
#include "client/rooms/PlayCoinManager.h"

#include "client/net/SFSManager.h"
#include "client/rooms/GunCoinManager.h"

namespace finshot {

void PlayCoinManager::Awake() {
    Instance = this;
    sFSManager = SFSManager::instance;
    PlayRoomManager::Awake();
}

void PlayCoinManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    PlayRoomManager::OnDestroy();
}

void PlayCoinManager::RemapReferences(const engine::CloneMap& map) {
    PlayRoomManager::RemapReferences(map);
    map.Remap(gunCoinManager);
    map.Remap(shootingScene);
    map.Remap(poolingSystem);
}

RoomGunManager* PlayCoinManager::Guns() const {
    // The wired reference comes first; the fallback may be null, so callers test the result.
    if (gunCoinManager) return gunCoinManager.Get();
    return GunCoinManager::Instance;
}

void PlayCoinManager::AskForPlayers() { SFSManager::instance->GetAllUserRoomGold(); }

// Die comes last because it may give the fish back to the pool, while the steps before it still
// read its position and type.
void PlayCoinManager::JackpotPrize(FishMovement& fish, const std::string& user, std::int64_t money) {
    if (Pool()) Pool()->INIT_COIN(fish.transform().position(), money, RoomValue());
    Credit(user, money, fish.type);
    Die(fish, user, model::FishDeath::Small);
}

}  // namespace finshot
