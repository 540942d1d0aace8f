#pragma once
// Automatic fire: while enabled, picks a fish on the playing side of the local gun and
// keeps firing at it until it leaves that side or play.
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <string>

namespace finshot {

class FishMovement;

class ShootGunAtClosestFish : public engine::Component {
public:
    static constexpr const char* kNoTarget = "null_key";

    void OnEnable() override;
    void OnDisable() override;

    // Degrees from +x to the fish as seen from the local gun, in (-180, 180].
    static float GunAngleToFish(const FishMovement& fish);
    // One cycle's choice: the sticky target if still a candidate, else the candidate with
    // the smallest angle (first in table order on ties); empty when there is none.
    static std::string ChooseTarget(const std::string& current);

    const std::string& currentTargetID() const { return _currentTargetID; }
    engine::Routine Fire();

private:
    std::string _currentTargetID = kNoTarget;
};

}  // namespace finshot
