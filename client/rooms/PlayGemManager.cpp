/*
 * Plays the gem room's prizes on top of the shared controller. The base class handles the server's
 * kill message and calls JackpotPrize or CardPrize here, which credit or announce the win and
 * start coroutines that run over many frames. Objects can vanish between two frames, so the
 * coroutines hold engine::Ref handles, test them again after a wait and ask for the pool anew
 * before giving anything back.
 */
#include "client/rooms/PlayGemManager.h"

#include "client/core/Global.h"
#include "client/core/UserManager.h"
#include "client/net/SFSManager.h"
#include "client/rooms/GunGemManager.h"
#include "client/ui/SoundManager.h"
#include "client/world/AnimationFishDie.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/app/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace finshot {

namespace {

constexpr std::size_t kCardCap = 3;
constexpr std::size_t kJackpotBannerCap = 2;

template <class T>
T* At(engine::GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

// Animations add this up each frame, so their length is in seconds whatever the frame rate: 0.3 s
// is about 18 frames at 60 per second.
float Frame() { return engine::Time::deltaTime(); }

}  // namespace

void PlayGemManager::Awake() {
    Instance = this;
    PlayRoomManager::Awake();
}

void PlayGemManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    PlayRoomManager::OnDestroy();
}

void PlayGemManager::RemapReferences(const engine::CloneMap& map) {
    PlayRoomManager::RemapReferences(map);
    map.Remap(gunGemManager);
    map.Remap(coinCanvas);
    map.Remap(jp1);
}

RoomGunManager* PlayGemManager::Guns() const {
    if (gunGemManager) return gunGemManager.Get();
    return GunGemManager::Instance;
}

void PlayGemManager::AskForPlayers() { SFSManager::instance->GetAllUserRoomGem(); }

void PlayGemManager::ButtonSoundClick() {
    if (SoundManager::Instance) SoundManager::Instance->ButtonSound();
}

void PlayGemManager::BuyGem2to5Minuste(int gem) {
    if (RoomGunManager* guns = Guns()) guns->BuyGoldGemComplete(gem);
}

void PlayGemManager::JackpotPrize(FishMovement& fish, const std::string& user, std::int64_t money) {
    Credit(user, money, fish.type);
    JackpotToGun(&fish, money, user);
    Die(fish, user, model::FishDeath::Small);
    // Only the player's own win is noted here; another user's jackpot just shows the banner.
    if (user == UserManager::UserName.value_or("")) UserManager::jackpot = static_cast<std::int32_t>(money);
}

void PlayGemManager::CardPrize(FishMovement& fish, const std::string& user, std::string_view card) {
    RoomGunManager* guns = Guns();
    FishCardToGun(&fish, guns ? guns->GunUserPosition(user) : nullptr, user, std::string(card));
}

// Seats count from 1 and slots from 0, so Position 3 reads UserSlots[2]. An unknown user, or a
// position outside the slots, gives a null picture.
engine::SpritePtr PlayGemManager::AvatarOf(const std::string& userid) const {
    RoomGunManager* guns = Guns();
    const UserInRoom* u = Scene() ? Scene()->User(userid) : nullptr;
    if (!guns || !u || u->Position < 1 || static_cast<std::size_t>(u->Position) > guns->UserSlots.size()) return nullptr;
    const ShootingUserPanel* panel = guns->UserSlots[static_cast<std::size_t>(u->Position - 1)].Get();
    return panel && panel->NormalAvatar ? panel->NormalAvatar->sprite : nullptr;
}

void PlayGemManager::EffectKillJackpot(FishMovement* fish) {
    if (fish) EffectAt(*fish, "KillJackpot", 1.5f);
}

void PlayGemManager::CoinToPlayer(engine::Vec3 playerPosition, engine::Vec3 spawnPosition, int mutiplie) {
    if (AnimationFishDie::Instance)
        AnimationFishDie::Instance->CoinToPlayer(playerPosition, spawnPosition, mutiplie, model::CoinFlightKind::Gem);
}

void PlayGemManager::FishCardToGun(FishMovement* fish, engine::GameObject* shooter, const std::string& userid,
                                   const std::string& typeCard) {
    if (!fish) return;
    // The gun's place is taken now as plain coordinates, because the card flies there seconds
    // later, when the shooter's object may be gone. Without a shooter the card flies to the
    // origin.
    engine::Vec3 gun = shooter ? shooter->transform().position() : engine::Vec3{};
    gun.z = 0;
    StartRoutine(CardRoutine(fish, gun, userid, typeCard));
}

// Takes about 5.3 seconds: 1.8 with the fish sped up, 0.4 for the card to grow and reach the
// middle, 2 with the banner, 0.3 to the gun, 0.5 at rest and 0.3 to shrink. Without a card only
// the waits of 1.8 and 2 seconds remain.
engine::Routine PlayGemManager::CardRoutine(engine::Ref<FishMovement> fish, engine::Vec3 gun, std::string userid,
                                            std::string typeCard) {
    if (!fish) co_return;
    fish->ChangeTimeScale(6);
    co_await engine::WaitSeconds(1.8);
    // A fish destroyed during the wait ends the routine here, with no card, banner or message.
    if (!fish) co_return;
    // The time scale is set back before the object returns to the pool, so that it does not carry
    // the 6 into its next use.
    fish->ChangeTimeScale(1);
    fish->FishDie();
    // Read before ReturnFish, after which the pool may hand the object out again and move it.
    const engine::Vec3 from = fish->transform().position();
    ReturnFish(*fish);
    PoolingSystem* pool = Pool();
    engine::Ref<engine::GameObject> card = pool ? pool->SpawnObject(from, typeCard) : nullptr;
    const engine::Vec3 middle{0, -2, 0};
    if (card) {
        for (float e = 0; e < 0.1f && card; e += Frame()) {
            card->transform().SetLocalScale(engine::Vec3::Lerp({0, 0, 0}, {2, 2, 2}, e / 0.1f));
            co_await engine::NextFrame();
        }
        // The loop stops short of full size, so the end value is set outright. With frames of 0.04
        // s the last step is at 0.08 s, which gives a scale of only 1.6. The later loops finish
        // the same way.
        if (card) card->transform().SetLocalScale({2, 2, 2});
        for (float e = 0; e < 0.3f && card; e += Frame()) {
            card->transform().SetPosition(engine::Vec3::Lerp(from, middle, e / 0.3f));
            card->transform().SetRotation(engine::Lerp(0, 360, e / 0.3f));
            co_await engine::NextFrame();
        }
        if (card) {
            card->transform().SetPosition(middle);
            card->transform().SetRotation(360);
        }
    }
    // Looked up only now, after the waits; a winner who has left the room is shown by id. The name
    // is copied, as the pointer may not outlast the next wait.
    const UserInRoom* winner = Scene() ? Scene()->User(userid) : nullptr;
    const std::string name = winner ? winner->DisplayName->Value() : userid;
    engine::Ref<engine::GameObject> banner = Pool() ? Pool()->SpawnObject({0, 0, 0}, "KillCaThe") : nullptr;
    if (banner) {
        if (auto* text = At<engine::ui::Text>(banner->Find("body/name"))) text->SetText(name);
        if (auto* picture = At<engine::ui::Image>(banner->Find("body/avatarFrame/avatar"))) picture->sprite = AvatarOf(userid);
    }
    co_await engine::WaitSeconds(2);
    if (banner && Pool()) Pool()->ReturnObject(banner.Get(), kCardCap);
    if (card) {
        for (float e = 0; e < 0.3f && card; e += Frame()) {
            card->transform().SetPosition(engine::Vec3::Lerp(middle, gun, e / 0.3f));
            card->transform().SetRotation(engine::Lerp(360, 0, e / 0.3f));
            co_await engine::NextFrame();
        }
        if (card) {
            card->transform().SetRotation(0);
            card->transform().SetPosition(gun);
        }
        co_await engine::WaitSeconds(0.5);
        for (float e = 0; e < 0.3f && card; e += Frame()) {
            card->transform().SetLocalScale(engine::Vec3::Lerp({2, 2, 2}, {0, 0, 0}, e / 0.3f));
            co_await engine::NextFrame();
        }
        if (card) {
            card->transform().SetLocalScale({0, 0, 0});
            if (Pool()) Pool()->ReturnObject(card.Get(), kCardCap);
        }
    }
    // Only the winner's own client shows the message, after the card has gone, and even when no
    // card could be spawned.
    if (userid == UserManager::UserName.value_or("") && MessageBox::instance) MessageBox::instance->Show(CardMessage());
}

void PlayGemManager::JackpotToGun(FishMovement*, std::int64_t money, const std::string& userid) {
    StartRoutine(JackpotRoutine(money, userid));
}

engine::Routine PlayGemManager::JackpotRoutine(std::int64_t money, std::string userid) {
    PoolingSystem* pool = Pool();
    engine::Ref<engine::GameObject> banner = pool ? pool->SpawnCoinJackpot() : nullptr;
    if (!banner) co_return;
    engine::GameObject* body = banner->Find("body");
    // The glow's state is asked for only once the skeleton has its data.
    if (auto* ske = At<engine::anim::SkeletonComponent>(engine::FindChild(body, "glow")); ske && ske->skeletonData())
        ske->state().SetAnimation(0, "animation", false);
    engine::GameObject* amountObject = engine::FindChild(body, "amount");
    if (amountObject) amountObject->SetActive(false);
    const UserInRoom* winner = Scene() ? Scene()->User(userid) : nullptr;
    if (auto* name = At<engine::ui::Text>(engine::FindChild(body, "nameFrame/name"))) name->SetText(winner ? winner->DisplayName->Value() : userid);
    if (auto* picture = At<engine::ui::Image>(engine::FindChild(body, "avatarFrame/avatar"))) picture->sprite = AvatarOf(userid);
    if (amountObject) amountObject->SetActive(true);
    engine::Ref<engine::ui::Text> amount = At<engine::ui::Text>(amountObject);
    // Counts up evenly over 3 seconds, rounded down: of 1000, the banner shows 500 after 1.5 s and
    // 666 after 2 s.
    for (float e = 0; e < 3.0f; e += Frame()) {
        if (!banner) co_return;
        if (amount)
            amount->SetText("+" + Global::CoinToString(static_cast<std::int64_t>(std::floor(static_cast<double>(money) * (e / 3.0)))));
        co_await engine::NextFrame();
    }
    // The last step of the loop falls short of 3 seconds, so the exact sum is written here.
    if (amount) amount->SetText("+" + Global::CoinToString(money));
    // The finished banner stays for one more second before the pool takes it.
    if (banner && Pool()) Pool()->RemoveObject(banner.Get(), 1.0f, kJackpotBannerCap);
}

}  // namespace finshot
