#include "client/rooms/PlayCoinManager.h"

#include "client/net/SFSManager.h"
#include "client/rooms/GunCoinManager.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/ui/SoundManager.h"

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
    if (gunCoinManager) return gunCoinManager.Get();
    return GunCoinManager::Instance;
}

void PlayCoinManager::AskForPlayers() { SFSManager::instance->GetAllUserRoomGold(); }

bool PlayCoinManager::RoomKill(FishMovement& fish, const std::string& user, std::int64_t win, std::int64_t money,
                               const platform::typed::Object&) {
    const std::string& type = fish.type;
    if (type == "jackpot") {
        if (Scene() && Scene()->Events) Scene()->Events->OnJackpot.Invoke();
        if (SoundManager::Instance) SoundManager::Instance->YaySound();
        EffectAt(fish, "KillJackpotGold", 1.0f);
        Shake();
        if (Pool()) Pool()->INIT_COIN(fish.transform().position(), money, RoomValue());
        Credit(user, money, type);
        Die(fish, user, DieStyle::Small);
        return true;
    }
    if (type == "tienca") {
        BigSound();
        EffectAt(fish, "KillTienCaGold", 1.0f);
        Shake();
        Credit(user, win, type);
        Die(fish, user, DieStyle::Speed);
        Coins(fish, user);
        return true;
    }
    static const std::pair<const char*, const char*> kCards[] = {
        {"cuavang", "KillThe10k"}, {"bachtuocvang", "KillThe20k"}, {"casauvang", "KillThe50k"}, {"cavoivang", "KillThe100k"}};
    for (const auto& [card, effect] : kCards)
        if (type == card) {
            BigSound();
            EffectAt(fish, effect, 1.0f);
            Shake();
            // The server pays the win (and mails the card); the fish leaves like any big catch
            // instead of staying frozen on the field.
            Credit(user, win, type);
            Die(fish, user, DieStyle::Speed);
            Coins(fish, user);
            return true;
        }
    return false;
}

}  // namespace finshot
