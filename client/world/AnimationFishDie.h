#pragma once
// Makes a kill visible: the fish dies in one of three styles and is pulled into the
// shooter's gun, coins spring out in rows and fly to the gun, big catches shake the
// camera, and the leaving summary counts its totals up. Every routine is independent;
// several run at once.
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "model/payout/CoinLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace finshot {

class FishMovement;

class AnimationFishDie : public engine::Component {
public:
    static inline AnimationFishDie* Instance = nullptr;

    static constexpr float kFlightSeconds = 0.5f;
    static constexpr std::size_t kCoinCap = 21;
    static constexpr float kShakeSeconds = 1;
    static constexpr float kShakeMagnitude = 0.15f;

    engine::Vec3 rota360{0, 0, 360};
    bool isButtonMoving = false;
    engine::Vec2 fro{36, 0};
    engine::Vec2 to{136, 0};

    // Death styles, ending in the shooter's gun (its object's position, z = 0). The arena
    // spins its big fish longer and flies its small ones faster than the rooms.
    void DIE_ROTATE(FishMovement* fish, engine::GameObject* shooter, float spinSeconds = 1);
    void DIE_SPEED(FishMovement* fish, engine::GameObject* shooter);
    void DIE_SMALL(FishMovement* fish, engine::GameObject* shooter, float flightSeconds = kFlightSeconds);
    engine::Routine FishRotate(engine::Ref<FishMovement> fish, engine::Ref<engine::GameObject> shooter, float spinSeconds = 1);
    engine::Routine FishSpeed(engine::Ref<FishMovement> fish, engine::Ref<engine::GameObject> shooter);
    engine::Routine FishSmall(engine::Ref<FishMovement> fish, engine::Ref<engine::GameObject> shooter,
                              float flightSeconds = kFlightSeconds);

    // Coin flight from the fish to the gun, laid out by the multiplier. The gem room flies
    // "RotatingGem" on its own layout.
    void CoinToPlayer(engine::Vec3 playerPosition, engine::Vec3 spawnPosition, int mutiplie,
                      model::CoinFlightKind kind = model::CoinFlightKind::Coin);
    void Init1RowCoin(const std::vector<engine::Vec3>& listPos, engine::Vec3 playerPosition,
                      model::CoinFlightKind kind = model::CoinFlightKind::Coin);
    void Init2RowCoin(const std::vector<engine::Vec3>& listPos1, const std::vector<engine::Vec3>& listPos2,
                      engine::Vec3 playerPosition, model::CoinFlightKind kind = model::CoinFlightKind::Coin);
    // count: the coin's place in its flight.
    engine::Routine MoveTheCoin(engine::Vec3 playerPosition, engine::Vec3 listPos, float timeSpawn, int count,
                                model::CoinFlightKind kind = model::CoinFlightKind::Coin);
    // The pooled object a flight of that kind is made of.
    static const char* FlyingObject(model::CoinFlightKind kind);

    // Camera shake: 1 s around the origin, fading over the last quarter.
    void Shaking();
    engine::Routine Shake();

    // The leaving summary counts both totals up from 0 over 0.5 s.
    void UPDATE_SCORE(std::int64_t fishValue, engine::ui::Text* fishText, std::int64_t coinValue,
                      engine::ui::Text* coinText);
    engine::Routine UpdateScoresAmount(std::int64_t fishValue, engine::Ref<engine::ui::Text> fishText,
                                       std::int64_t coinValue, engine::Ref<engine::ui::Text> coinText);

    // Slides the room's option-button strip out, or back when it is out.
    void ButtonToPosition(engine::GameObject* optionButtons);
    engine::Routine FroPosition(engine::Ref<engine::GameObject> optionButtons);
    engine::Routine ToPosition(engine::Ref<engine::GameObject> optionButtons);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Slide(engine::Ref<engine::GameObject> strip, engine::Vec2 from, engine::Vec2 target,
                          bool movedOut);

    int shakes_ = 0;                       // shakes running
    std::optional<engine::Vec3> shakeHome_;  // where the camera was before the first of them
};

}  // namespace finshot
