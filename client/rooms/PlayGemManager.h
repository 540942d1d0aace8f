/*
 * Declares the gem room's answers to the shared controller and the methods that show its prizes.
 * The protected overrides are called from the base class when a fish is killed; they lead to
 * FishCardToGun and JackpotToGun, which only start a coroutine and return. CardRoutine and
 * JackpotRoutine then go on over later frames.
 */
#pragma once
// The gem room's controller ("PlayGem") with its own prizes: phone cards from the four
// golden fish, the jackpot banner, and gems instead of coins in the payout flight.
#include "client/core/Texts.h"
#include "client/rooms/PlayRoomManager.h"

namespace finshot {

class PlayGemManager : public PlayRoomManager {
public:
    // Set in Awake and withdrawn in OnDestroy, so it is null while no gem room is awake.
    static inline PlayGemManager* Instance = nullptr;

    // A function rather than a constant, so the text is translated when it is shown.
    static std::string CardMessage() { return Tr("Congratulations, you won a phone card. Open your mailbox to collect it"); }

    // May stay unwired; Guns then uses GunGemManager::Instance.
    engine::Ref<RoomGunManager> gunGemManager;
    engine::Ref<engine::GameObject> coinCanvas;
    std::int32_t movingCount = 0;
    engine::Ref<engine::GameObject> jp1;
    std::int32_t countJackpot = 0;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void ButtonSoundClick();
    void ButtonClickSound() { ButtonSoundClick(); }
    void BuyGem2to5Minuste(int gem);

    // Prizes.
    void FishCardToGun(FishMovement* fish, engine::GameObject* shooter, const std::string& userid,
                       const std::string& typeCard);
    void JackpotToGun(FishMovement* fish, std::int64_t money, const std::string& userid);
    void EffectKillJackpot(FishMovement* fish);
    void CoinToPlayer(engine::Vec3 playerPosition, engine::Vec3 spawnPosition, int mutiplie);
    // The parameters are held by value because the coroutine goes on after the caller's strings
    // are gone. The fish is a Ref, so a destroyed one reads as null instead of dangling.
    engine::Routine CardRoutine(engine::Ref<FishMovement> fish, engine::Vec3 gunPosition, std::string userid,
                                std::string typeCard);
    engine::Routine JackpotRoutine(std::int64_t money, std::string userid);

protected:
    ShootingSceneType Kind() const override { return ShootingSceneType::GEM; }
    // The shared Awake registers this controller here and OnDestroy takes it out again.
    LiveInstance<IRoomController>& Slot() const override { return IRoomController::Gem; }
    RoomGunManager* Guns() const override;
    void AskForPlayers() override;
    const char* RoomValue() const override { return "1000"; }
    float SmallEffectSeconds() const override { return 1.5f; }
    void JackpotPrize(FishMovement& fish, const std::string& user, std::int64_t money) override;
    void CardPrize(FishMovement& fish, const std::string& user, std::string_view card) override;

private:
    // The winner's seat avatar picture, for the banners.
    engine::SpritePtr AvatarOf(const std::string& userid) const;
};

}  // namespace finshot
