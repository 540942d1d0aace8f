/*
 * Turns each ring by a relative step on every fixed tick, skipping null entries, so rings keep
 * their own angles.
 */
#include "client/world/AuraFish.h"

#include "engine/anim/Tween.h"
#include "engine/app/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace finshot {

void AuraFish::FixedUpdate() {
    for (auto* aura : listAura) {
        if (aura) engine::anim::RotateBy(aura->transform(), -speed, engine::Time::fixedDeltaTime());
    }
}

}  // namespace finshot
