#pragma once
// The room controller shared by coin and gem rooms: asks for the fish and the players,
// spawns fish and bullets as the server announces them, drives every fish and bullet once
// per fixed tick, plays the server's kill verdicts and handles leaving. PlayCoinManager and
// PlayGemManager differ in presentation: the jackpot, the coin flight, the room value of
// score texts and the gem room's prizes; the special fish rows are shared (model).
#include "client/core/OrderedMap.h"
#include "client/net/owners/IRoomController.h"
#include "client/rooms/FieldObjects.h"
#include "client/rooms/RoomGunManager.h"
#include "client/shooting/ShootingScene.h"
#include "client/ui/MessageBox.h"
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"
#include "client/world/PoolingSystem.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "model/catalogue/AllFish.h"
#include "model/payout/CoinLayout.h"
#include "model/payout/SpecialFish.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace finshot {

class PlayRoomManager : public engine::Component, public IRoomController {
public:
    static constexpr std::size_t kEffectCap = FieldObjects::kEffectCap;
    static constexpr float kLuckyBoxSeconds = 5.0f;
    static constexpr float kWinPlateSeconds = 2.0f;
    static constexpr const char* kSmallFishTypes = "canho,cavangnho,cachuon,canoc";

    // Live bullets by server bullet id, in arrival order.
    OrderedMap<std::string, BulletMovement*> bullets;
    engine::Ref<engine::GameObject> resultPanel;
    engine::Ref<engine::GameObject> optionButtons;
    engine::Ref<engine::GameObject> soundButton;
    engine::Ref<engine::GameObject> musicButton;
    engine::Ref<engine::GameObject> chatBox;  // the room chat, opened by Button_CHAT
    std::array<engine::SpritePtr, 2> sound;   // on, off
    std::array<engine::SpritePtr, 2> music;

    // IRoomController
    void LoadFishInRoom(const platform::typed::Object& obj) override;
    void AddFishSingle(const platform::typed::Object& obj) override;
    void AddBullet(const platform::typed::Object& obj, int lag) override;
    void FishRemove(const platform::typed::Object& obj) override;
    void Set_FishSpeed(const platform::typed::Object& obj) override;
    void OpenResult(const platform::typed::Object& obj) override;

    // Player actions.
    void OutRoom();
    void Button_CHAT();
    void Button_GUNVIP();
    void SoundButton();
    void MusicButton();
    void ButtonToPosition();
    void BackConfirm(MessageBoxCallBack result);
    void BackHome();

    void RemoveBullet(const std::string& id, BulletMovement* bu);
    void BulletRemove(const std::string& key) { bullets.erase(key); }
    void RenderBullet(const std::string& id, BulletMovement* bullet);
    void RemoveFish(const std::string& id, FishMovement* fish);
    void RenderFish(const std::string& id, FishMovement* fish);
    void AddFish(const model::AllFish& fish);
    void Effect(FishMovement* fish);
    void ClearFishes();
    void LoadAudio();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

protected:
    virtual ShootingSceneType Kind() const = 0;
    virtual LiveInstance<IRoomController>& Slot() const = 0;
    virtual RoomGunManager* Guns() const = 0;
    virtual void AskForPlayers() = 0;
    // The room value score texts are sized by: "100" or "1000".
    virtual const char* RoomValue() const = 0;
    virtual float SmallEffectSeconds() const = 0;
    // The jackpot fish after its cheer, effect and shake: the room's own banner, the credit of
    // the jackpot and the death.
    virtual void JackpotPrize(FishMovement& fish, const std::string& user, std::int64_t money) = 0;
    // The card prize a special fish's kill may show in place of its death; none by default.
    virtual void CardPrize(FishMovement&, const std::string&, std::string_view) {}

    bool IsGem() const { return Kind() == ShootingSceneType::GEM; }
    ShootingScene* Scene() const { return Game::Shooting.Get(); }
    PoolingSystem* Pool() const { return PoolingSystem::instance; }

    // The kill table's parts.
    void EffectAt(FishMovement& fish, const std::string& effect, float seconds);
    void Shake();
    void BigSound();
    // The jackpot fish: the scene's jackpot event and the cheer.
    void JackpotCheer();
    void Credit(const std::string& user, std::int64_t amount, const std::string& type);
    void Coins(FishMovement& fish, const std::string& user);
    // Ends in the shooter's gun; without a gun or the animator the fish goes straight back.
    void Die(FishMovement& fish, const std::string& user, model::FishDeath style);
    // A special fish's row of the shared kill table (model/payout/SpecialFish.h), in its order.
    void ShowKill(FishMovement& fish, const std::string& user, std::int64_t win, const model::SpecialFish& row,
                  const model::KillShow& show);
    void ReturnFish(FishMovement& fish);
    void LuckyBox(FishMovement& fish, const std::string& user, const platform::typed::Object& obj);
    // The plate a big catch raises over the field: the shooter and the win, for two seconds.
    void WinPlate(const std::string& user, std::int64_t win);
};

}  // namespace finshot
