#pragma once
// The four seats of an arena match: seats the players of the roster the server sent before
// the match, slides their guns in, shows each player's name and remaining bullets, turns a
// gun and fires it when the server echoes a shot, and turns the local player's taps (or
// automatic fire) into shot requests. Every player has the first gun and one bullet kind.
#include "client/rooms/SeatGuns.h"
#include "client/shooting/UserInRoom.h"
#include "client/ui/MessageBox.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace finshot {

class GunArenaManager : public engine::Component {
public:
    static inline GunArenaManager* Instance = nullptr;

    static constexpr int kSeats = 4;
    static constexpr float kShotSeconds = 0.25f;
    static constexpr float kSlideSeconds = SeatGuns::kSlideSeconds;
    static constexpr float degToRad = 0.0174532924f;
    static constexpr float radToDeg = 57.29578f;

    // Seat p at index p - 1: child 0 marks the own gun, child "Gun" holds the models, each
    // with its skeleton as first child.
    std::vector<engine::Ref<engine::GameObject>> GunSlots;
    // Seat panels: child 0 (the frame) holds 0 the name, 1 the bullets, 3 -> 0 the avatar.
    std::vector<engine::Ref<engine::GameObject>> UserSlots;
    // The pointer fires only where it presses this (the field behind the fish).
    engine::Ref<engine::GameObject> playArea;
    engine::Vec2 myPos;
    std::array<engine::Vec3, kSeats> inPositions{{{-2.8f, 4.8f, 0}, {2.8f, 4.8f, 0}, {2.8f, -4.8f, 0}, {-2.8f, -4.8f, 0}}};
    std::array<engine::Vec3, kSeats> outPositions{{{-2.8f, 7, 0}, {2.8f, 7, 0}, {2.8f, -7, 0}, {-2.8f, -7, 0}}};
    float shootTime = 0;
    std::map<std::string, UserInRoomPtr> listUserInRoom;
    std::array<std::int32_t, 3> gunValue{0, 1, 2};
    std::array<std::string, 3> BulletRoomValue{"bullet5000", "bullet10000", "bullet15000"};
    std::int32_t gunType = 0;
    std::string bulletCurrent;
    std::int32_t gemStartgame = 0;  // the local player's remaining bullets
    // Automatic fire at the nearest fish, for players who do not want to tap 200 times.
    bool autoFire = false;
    // The own seat (1-4), once the roster names it.
    engine::Event<std::int32_t> OnOwnSeat;

    void LoadGunUser(const platform::typed::Object& obj);
    void Shoot(const std::string& userId, std::int32_t coin, float angle);
    engine::GameObject* GunUserPosition(const std::string& id) const;
    void FakeCoinFishDie(const std::string& id, std::int64_t coin, const std::string& typeFish);
    UserInRoom* User(const std::string& id) const;

    void OutRoom();
    void BackConfirm(MessageBoxCallBack result);
    void ToggleAutoFire() { autoFire = !autoFire; }

    void RotateAndShoot(engine::Vec2 point);
    float GetZ(float x, float y) const;
    void ShootExtend(float z);
    void GunComeIn(const std::string& id);
    void GunGoOut(const std::string& id);
    void SwitchGun(std::int32_t gunCurr, const std::string& uid);
    void ChangeGun(std::int32_t gunNum, const std::string& userId);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::GameObject* Slot(std::int32_t position) const;
    engine::GameObject* Panel(std::int32_t position) const;
    bool IsOwn(const std::string& name) const;
    // Where automatic fire aims: the nearest fish, or straight across the field.
    engine::Vec2 AutoTarget() const;
    void Fire(engine::Vec2 point);
    SeatGuns seatGuns_;
};

}  // namespace finshot
