#pragma once
// Fish and bullets of a shooting field taken from the pool and given back to it, shared by
// the coin and gem rooms and the arena.
#include "client/core/OrderedMap.h"
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"

#include <functional>
#include <string>
#include <string_view>

namespace finshot {

class PoolingSystem;

struct FieldObjects {
    // "x_y" -> a point; false when either part is not a number.
    static bool ParsePoint(const std::string& text, float& x, float& y);

    // A fish of `type` from the pool, set up by `setUp`; null when the pool's object has no
    // movement (it is destroyed) or `setUp` refuses it (it goes back to the pool).
    static FishMovement* SpawnFish(PoolingSystem& pool, const std::string& type,
                                   const std::function<bool(FishMovement&)>& setUp);

    // The bullet of an echoed shot from the pool, started at `x`, `y` and entered in
    // `bullets`, where one still listed under its id is removed first. A bullet that cannot
    // fly goes back to the pool.
    static void SpawnShot(PoolingSystem& pool, OrderedMap<std::string, BulletMovement*>& bullets, const std::string& id,
                          const std::string& type, const std::string& user, float angle, float x, float y, int lag,
                          int gunPos, const std::function<void(const std::string&, BulletMovement*)>& removeBullet);

    // Death effects shown at one time, at the most.
    static constexpr std::size_t kEffectCap = 10;
    // A death effect from the pool at the fish, back after `seconds`; nothing without a pool.
    static void EffectAt(PoolingSystem* pool, const FishMovement& fish, const std::string& effect, float seconds);
    // A random one of "Effect1" ... "Effect4" when `smallTypes` contains the fish's type (a
    // substring test), else of "Effect5" ... "Effect8".
    static std::string SmallEffect(const FishMovement& fish, std::string_view smallTypes);

    // Back to the pool, or destroyed when there is none.
    static void Return(PoolingSystem* pool, FishMovement& fish);
    static void Return(PoolingSystem* pool, BulletMovement& bullet);
};

}  // namespace finshot
