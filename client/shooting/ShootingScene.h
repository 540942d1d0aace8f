#pragma once
// The shared state of one coin or gem room: who sits where, which gun is whose, which fish
// are alive, what the room's bullets cost, and the one shot cooldown. Reached as
// Game::Shooting; the fish reach it through their IFishScene slot.
#include "client/core/ObservableDictionary.h"
#include "client/core/OrderedMap.h"
#include "client/shooting/ShootingGun.h"
#include "client/shooting/UserInRoom.h"
#include "client/world/IFishScene.h"
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace finshot {

class FishMovement;
class ShootingSceneEvents;

enum class ShootingSceneType : std::int32_t { COIN = 0, GEM = 1 };

class ShootingScene : public engine::Component, public IFishScene {
public:
    // Fish in the order they came, so ties in the automatic aim keep a stable order.
    using FishTable = ObservableDictionary<std::string, FishMovement*, OrderedMap<std::string, FishMovement*>>;

    engine::Ref<ShootingSceneEvents> Events;
    std::vector<engine::Ref<ShootingGun>> Guns;  // seat p uses Guns[p - 1]
    std::unordered_map<std::string, UserInRoomPtr> Users;
    FishTable Fishes;
    ShootingSceneType RoomType = ShootingSceneType::COIN;

    static const std::map<ShootingSceneType, std::vector<std::string>> RoomBulletTypes;
    static const std::map<ShootingSceneType, std::vector<std::int32_t>> RoomBulletValues;

    std::int32_t CurrentGunType = 0;
    float SecondsBetweenShots = 0.25f;
    float SecondsTillNextShot = 0;
    std::map<std::string, engine::Ref<engine::ui::Image>> SkillIcons;
    std::string CurrentUserTargetID;
    // While on, a tap on the field picks the fish under it instead of firing.
    bool PickingTarget = false;
    engine::Color DarkenedFishColor = engine::Color::White();
    // The normal fish colour; the plain name is taken by the fish's accessor below.
    engine::Color NormalFishTint = engine::Color::White();

    // The local player's record, or null while not seated.
    UserInRoom* CurrentUser() const;
    // The local player's gun, or null while not seated or the seat has none.
    ShootingGun* CurrentUserGun() const;
    ShootingGun* GunOfSeat(std::int32_t position) const;
    const std::vector<std::string>& CurrentRoomBulletTypes() const { return RoomBulletTypes.at(RoomType); }
    const std::vector<std::int32_t>& CurrentRoomBulletValues() const { return RoomBulletValues.at(RoomType); }
    // The room's bullet name and price at an index; empty / 0 outside the list.
    std::string BulletName(std::int32_t index) const;
    std::int32_t BulletValue(std::int32_t index) const;
    // The seated user of that name, or null.
    UserInRoom* User(const std::string& name) const;
    FishMovement* Fish(const std::string& id) const;

    void SetCurrentTargetID(const std::string& targetID) { CurrentUserTargetID = targetID; }
    // The live fish whose box holds the world point, nearest first; null when none does.
    FishMovement* FishAt(engine::Vec2 world) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // IFishScene
    engine::Color NormalFishColor() const override { return NormalFishTint; }
    void RaiseFishDie(const std::string& fishId) override;
    void RaisePickTargetModeEnd(const std::string& fishId) override;
    std::string OwnBulletType() const override;
    int CurrentBulletValue() const override { return BulletValue(CurrentGunType); }
};

}  // namespace finshot
