/*
 * Adds the coin room's own parts to the shared room controller: its seats, its request for the
 * players and the kills it pays differently. The base class runs the room and calls these
 * overrides, RoomKill first for a killed fish.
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

// The linked manager has priority over the static one. Both can be missing, so callers test the
// result.
RoomGunManager* PlayCoinManager::Guns() const {
    if (gunCoinManager) return gunCoinManager.Get();
    return GunCoinManager::Instance;
}

// Start calls this only after testing SFSManager::instance.
void PlayCoinManager::AskForPlayers() { SFSManager::instance->GetAllUserRoomGold(); }

// True means the kill is completely handled; false lets FishRemove go on with the common cases.
bool PlayCoinManager::RoomKill(FishMovement& fish, const std::string& user, std::int64_t win, std::int64_t money,
                               const platform::typed::Object&) {
    const std::string& type = fish.type;
    if (type == "jackpot") {
        JackpotCheer();
        EffectAt(fish, "KillJackpotGold", 1.0f);
        Shake();
        // FishRemove leaves out the coin label for a jackpot, so it is made here with the server's
        // money instead of the computed win.
        if (Pool()) Pool()->INIT_COIN(fish.transform().position(), money, RoomValue());
        Credit(user, money, type);
        Die(fish, user, DieStyle::Small);
        return true;
    }
    const char* card = GoldenFishEffect(type);
    if (type == "tienca" || card) {
        BigCatch(fish, card ? card : "KillTienCaGold");
        // The server pays the win (and mails a card); a golden fish leaves like any big catch
        // instead of staying frozen on the field.
        Credit(user, win, type);
        Die(fish, user, DieStyle::Speed);
        Coins(fish, user);
        return true;
    }
    return false;
}

}  // namespace finshot
