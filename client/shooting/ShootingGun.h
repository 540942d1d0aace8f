#pragma once
// The gun of one seat: where shots start and what turns to aim, which screen edge it stands
// on, and the lightning bolt its user's skill draws to a fish.
#include "engine/anim/LightningBolt.h"
#include "engine/core/Event.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

#include <cstdint>
#include <string>

namespace finshot {

enum class GunScreenEdge : std::int32_t { TOP = 0, BOTTOM = 1 };

class ShootingGun : public engine::Component {
public:
    engine::Ref<engine::GameObject> GunTransform;  // shot origin; this object when empty
    engine::Event<> OnThisIsCurrentUserGun;
    GunScreenEdge ScreenEdge = GunScreenEdge::BOTTOM;
    engine::Ref<engine::anim::LightningBolt> SkillLightning;
    std::string FollowTargetID;

    engine::GameObject& Muzzle() const { return GunTransform ? *GunTransform.Get() : gameObject(); }
    // Aims the skill bolt at the fish; does not show it.
    ShootingGun* SetTarget(const std::string& fishID);
    // The fish this seat's bullets are locked on while its bolt shows, else empty.
    std::string LockedFishID() const {
        return SkillLightning && SkillLightning->gameObject().activeSelf() ? FollowTargetID : std::string();
    }

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(GunTransform);
        map.Remap(SkillLightning);
    }
};

}  // namespace finshot
