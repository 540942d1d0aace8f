#pragma once
// The four seats of a coin or gem room: fills them from the server's player list, slides
// guns in and out, shows each player's name, avatar, VIP badge and balance, switches gun
// models on bet and VIP-gun changes, turns and fires a gun when the server reports a shot,
// credits wins to the shown balances and runs the room's jackpot counter. GunCoinManager
// and GunGemManager differ only in the room's bullets, commands and a few pictures.
#include "client/core/Game.h"
#include "client/net/owners/IRoomGuns.h"
#include "client/rooms/SeatGuns.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShootingUserPanel.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace finshot {

class RoomGunManager : public engine::Component, public IRoomGuns {
public:
    static constexpr int kSeats = 4;
    static constexpr float kSlideSeconds = SeatGuns::kSlideSeconds;
    static constexpr float kJackpotPollSeconds = 0.5f;
    static constexpr float kJackpotStartSeconds = 2.0f;
    static constexpr float kJackpotUpdateSeconds = 0.4f;
    static constexpr const char* kVipEquipPicture = "Images/vip/equip";

    std::vector<engine::Ref<ShootingUserPanel>> UserSlots;  // seat order
    std::array<engine::Vec3, kSeats> inPositions{{{-2.8f, 4.8f, 0}, {2.8f, 4.8f, 0}, {2.8f, -4.8f, 0}, {-2.8f, -4.8f, 0}}};
    std::array<engine::Vec3, kSeats> outPositions{{{-2.8f, 7, 0}, {2.8f, 7, 0}, {2.8f, -7, 0}, {-2.8f, -7, 0}}};
    std::vector<std::int32_t> gunValue;  // bullet index -> gun model index
    engine::Ref<engine::GameObject> gunVipPanel;
    std::vector<engine::Ref<engine::ui::Button>> listGunVip;
    std::vector<engine::Ref<engine::ui::Button>> listGunVipUnLock;
    bool isInRoom = false;
    engine::Ref<engine::ui::Text> jackpotText;
    std::int32_t jackpotInGame = 0;

    // VIP gun "guntype" 1-4 -> gun model; 0 for anything else.
    static std::int32_t VipGunModel(std::int32_t gunType);

    // IRoomGuns
    void LoadGunUser(const platform::typed::Object& obj) override;
    void AddUser(const platform::typed::Object& obj) override;
    void SetGun(const platform::typed::Object& obj) override;
    void GetJackPot(const platform::typed::Object& obj) override;
    void BuyGoldGemComplete(int gem) override;

    void Shoot(const std::string& username, std::int32_t coin, float angle);
    void FakeCoinFishDie(const std::string& id, std::int64_t coin, const std::string& typeFish);
    // Adds `coin` to the seat's shown balance, clamped to what it can show.
    void CreditSeat(const std::string& id, std::int64_t coin);
    // The gun object of the user's seat (coin flights and death animations end there).
    engine::GameObject* GunUserPosition(const std::string& id) const;
    void GunComeIn(const std::string& id);
    void GunGoOut(const std::string& id);
    void NextGun();
    void PreGun();
    void ChangeGunExtendsion(std::int32_t type);
    void ChangeGunVipOFF();
    void OpenChooseGunVip();
    void getJackPotValue();
    void ChangeGun(std::int32_t gunNum, const std::string& userId);
    void DisplayGunVip();
    void UnLockGunVip();

    engine::Routine Update_Jackpot();
    engine::Routine updateJackPot(std::int32_t from, std::int32_t to);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

protected:
    virtual ShootingSceneType Kind() const = 0;
    virtual LiveInstance<IRoomGuns>& Slot() const = 0;
    virtual const char* JackpotKey() const = 0;
    virtual std::int32_t StoredJackpot() const = 0;
    virtual void StoreJackpot(std::int32_t value) const = 0;
    // What the opening count runs up to.
    virtual std::int32_t JackpotCounterTarget() const = 0;
    // The room controller's leave dialog (the back key).
    virtual void BackKey() = 0;
    // A newcomer's seat panel picture; unchanged by default.
    virtual void NewcomerPanel(const UserInRoom& /*user*/, ShootingUserPanel& /*panel*/) {}

    ShootingScene* Scene() const { return Game::Shooting.Get(); }
    engine::GameObject* Seat(std::int32_t position) const;
    ShootingUserPanel* Panel(std::int32_t position) const;
    // Records the user unless the name is seated already; the seated record either way.
    UserInRoom* Seat(const platform::typed::Object& obj);
    void ShowPanel(UserInRoom& user);
    void ShowBet(std::int32_t position, std::int32_t bulletType);
    // Bullet index 0-2 shows its model; others leave the seat as it was.
    void SwitchGun(std::int32_t bulletType, const std::string& userId);
    bool IsOwn(const std::string& name) const;

private:
    engine::Routine JackpotPoll();
    SeatGuns seatGuns_;
    engine::RoutineHandle jackpotCount_;
};

}  // namespace finshot
