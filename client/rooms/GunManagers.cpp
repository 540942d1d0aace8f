// The two seat managers' differences from the shared seats.
#include "client/rooms/GunCoinManager.h"
#include "client/rooms/GunGemManager.h"
#include "client/rooms/PlayCoinManager.h"
#include "client/rooms/PlayGemManager.h"
#include "client/world/SaveLoadData.h"

namespace finshot {

// Instance is set before the shared Awake, so whatever that reaches can already find this manager.
void GunCoinManager::Awake() {
    Instance = this;
    RoomGunManager::Awake();
}

void GunCoinManager::OnDestroy() {
    // Cleared only while it still points here: if the next room's manager has already taken the
    // place, that one stays reachable.
    if (Instance == this) Instance = nullptr;
    RoomGunManager::OnDestroy();
}

// Without SaveLoadData the jackpot reads as 0, and StoreJackpot drops the value.
std::int32_t GunCoinManager::StoredJackpot() const { return SaveLoadData::Instance ? SaveLoadData::Instance->jackpotNumberGold : 0; }

void GunCoinManager::StoreJackpot(std::int32_t value) const {
    if (SaveLoadData::Instance) SaveLoadData::Instance->jackpotNumberGold = value;
}

// The back key does not leave at once: OutRoom asks the player first.
void GunCoinManager::BackKey() {
    if (PlayCoinManager::Instance) PlayCoinManager::Instance->OutRoom();
}

void GunGemManager::Awake() {
    Instance = this;
    RoomGunManager::Awake();
    // The handler keeps its own reference to the panel instead of this manager, and tests it at
    // the click because the panel may be gone by then.
    if (engine::GameObject* closeButton = engine::FindChild(gunVipPanel.Get(), "body/CloseButton"))
        if (auto* close = closeButton->GetComponent<engine::ui::Button>())
            close->onClick.Add([panel = gunVipPanel] {
                if (panel) panel->SetActive(false);
            });
}

void GunGemManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    RoomGunManager::OnDestroy();
}

std::int32_t GunGemManager::StoredJackpot() const { return SaveLoadData::Instance ? SaveLoadData::Instance->jackpotNumberGem : 0; }

void GunGemManager::StoreJackpot(std::int32_t value) const {
    if (SaveLoadData::Instance) SaveLoadData::Instance->jackpotNumberGem = value;
}

void GunGemManager::BackKey() {
    if (PlayGemManager::Instance) PlayGemManager::Instance->OutRoom();
}

// Any vip value above 0 gets the VIP picture.
void GunGemManager::NewcomerPanel(const UserInRoom& user, ShootingUserPanel& panel) {
    if (panel.PanelImage) panel.PanelImage->sprite = user.vip > 0 ? playerVip : playerNor;
}

}  // namespace finshot
