/*
 * Keeps the state of one shooting room and answers the lookups built on it: a user name leads to a
 * seat record, the seat to a gun, a bullet index to a name and price, a world point to a fish.
 * Awake publishes the scene as Game::Shooting and the event hub's Awake then attaches itself to
 * it, so the scene has to wake first. Fish reports pass through the scene to the hub and are
 * dropped while no hub is attached. Gem updates from the server end in the session or in a seated
 * user's record.
 */
#include "client/shooting/ShootingScene.h"

#include "client/core/Game.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/shooting/UpdateUserCoinInRoomGem.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/world/FishMovement.h"
#include "engine/app/Time.h"

#include <cmath>

namespace finshot {

// Names and prices are matched by index across the two tables, so an entry added to one needs its
// partner at the same place in the other.
const std::map<ShootingSceneType, std::vector<std::string>> ShootingScene::RoomBulletTypes = {
    {ShootingSceneType::COIN, {"bullet100", "bullet200", "bullet500", "bullet800"}},
    {ShootingSceneType::GEM, {"bullet1000", "bullet2000", "bullet3000", "bullet5000", "bullet8000", "bullet10000"}},
};
const std::map<ShootingSceneType, std::vector<std::int32_t>> ShootingScene::RoomBulletValues = {
    {ShootingSceneType::COIN, {100, 200, 500, 800}},
    {ShootingSceneType::GEM, {1000, 2000, 3000, 5000, 8000, 10000}},
};

UserInRoom* ShootingScene::User(const std::string& name) const {
    auto it = Users.find(name);
    return it == Users.end() ? nullptr : it->second.get();
}

UserInRoom* ShootingScene::CurrentUser() const { return User(UserManager::UserName.value_or("")); }

// Seats count from 1: with four guns, seat 1 gives Guns[0], while seats 0 and 5 give null.
ShootingGun* ShootingScene::GunOfSeat(std::int32_t position) const {
    if (position < 1 || static_cast<std::size_t>(position) > Guns.size()) return nullptr;
    return Guns[static_cast<std::size_t>(position - 1)].Get();
}

ShootingGun* ShootingScene::CurrentUserGun() const {
    const UserInRoom* me = CurrentUser();
    return me ? GunOfSeat(me->Position) : nullptr;
}

std::string ShootingScene::BulletName(std::int32_t index) const {
    const auto& list = CurrentRoomBulletTypes();
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : "";
}

std::int32_t ShootingScene::BulletValue(std::int32_t index) const {
    const auto& list = CurrentRoomBulletValues();
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : 0;
}

FishMovement* ShootingScene::Fish(const std::string& id) const {
    FishMovement* f = nullptr;
    return Fishes.TryGetValue(id, f) ? f : nullptr;
}

// A fish covers a circle round its position: with hitRadious 0.5, a point 0.7 away hits and one
// 0.9 away misses. Of two at the same distance the earlier in the table wins, as a later one must
// be strictly nearer.
FishMovement* ShootingScene::FishAt(engine::Vec2 world) const {
    FishMovement* best = nullptr;
    float bestDistance = 0;
    for (const auto& [id, fish] : Fishes) {
        if (!fish) continue;
        const engine::Vec3 p = fish->transform().position();
        const float d = std::hypot(p.x - world.x, p.y - world.y);
        // A finger is wider than a small fish: a little slack around the box.
        if (d <= fish->hitRadious + 0.3f && (!best || d < bestDistance)) {
            best = fish;
            bestDistance = d;
        }
    }
    return best;
}

void ShootingScene::Awake() {
    Game::Shooting = this;
    IFishScene::Instance.Set(this, *this);
}

// Runs on below zero while nobody fires; the shot test just asks whether the rest is small enough.
void ShootingScene::Update() { SecondsTillNextShot -= engine::Time::deltaTime(); }

void ShootingScene::OnDestroy() { IFishScene::Instance.Clear(this); }

void ShootingScene::RemapReferences(const engine::CloneMap& map) {
    map.Remap(Events);
    for (auto& g : Guns) map.Remap(g);
}

void ShootingScene::RaiseFishDie(const std::string& fishId) {
    if (Events) Events->OnFishDie.Invoke(fishId);
}

void ShootingScene::RaisePickTargetModeEnd(const std::string& fishId) {
    if (Events) Events->OnPickTargetModeEnd.Invoke(fishId);
}

std::string ShootingScene::OwnBulletType() const {
    const UserInRoom* me = CurrentUser();
    return me ? BulletName(me->BulletType) : "";
}

// The id is stored even when the scene has no such fish; the bolt then keeps the end it had.
ShootingGun* ShootingGun::SetTarget(const std::string& fishID) {
    FollowTargetID = fishID;
    if (SkillLightning && Game::Shooting)
        if (FishMovement* f = Game::Shooting->Fish(fishID)) SkillLightning->SetEndObject(&f->gameObject());
    return this;
}

void ShootingSceneEvents::Awake() {
    if (Game::Shooting) Game::Shooting->Events = this;
}

void UpdateUserCoinInRoomGem::OnEnable() {
    handler_ = SFSManager::AddCommandListener(
        SFSManager::CommandHandler::Bind<&UpdateUserCoinInRoomGem::OnCommand>(this));
}

void UpdateUserCoinInRoomGem::OnDisable() { SFSManager::RemoveCommandListener(handler_); }

void UpdateUserCoinInRoomGem::OnCommand(const std::string& cmd, const platform::typed::Object& obj) {
    if (cmd != "res_update_coin_room_ca") return;
    const std::string& name = obj.GetUtfString("username");
    const std::int32_t gem = obj.GetInt("gem");
    // The local balance goes to Session::Gem, the value GemCheck compares with the bullet price,
    // and not to the seat record.
    if (name == UserManager::UserName.value_or("")) {
        Session::Gem->SetValue(gem);
    } else if (Game::Shooting) {
        // Nobody of that name seated: nothing to show it on.
        if (UserInRoom* u = Game::Shooting->User(name)) u->Coin->SetValue(gem);
    }
}

}  // namespace finshot
