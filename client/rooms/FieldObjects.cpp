/*
 * Takes fish, bullets and effects out of the object pool, sets them up and hands them back. A
 * spawned object passes two gates: it must carry the expected component, then its set-up must
 * succeed. Failing the first destroys it, failing the second gives it back, so the caller's tables
 * receive only objects that passed both. No state is kept between calls; the pool, the bullet
 * table and the removal callback come from the caller.
 */
#include "client/rooms/FieldObjects.h"

#include "client/world/PoolingSystem.h"
#include "engine/app/App.h"

#include <charconv>

namespace finshot {

void FieldObjects::EffectAt(PoolingSystem* pool, const FishMovement& fish, const std::string& effect, float seconds) {
    if (pool)
        if (engine::GameObject* go = pool->SpawnEffect(effect, fish.transform().position())) pool->RemoveObject(go, seconds, kEffectCap);
}

// With a pick of 3 a small fish gets "Effect3" and another one "Effect7".
std::string FieldObjects::SmallEffect(const FishMovement& fish, std::string_view smallTypes) {
    const bool small = smallTypes.find(fish.type) != std::string_view::npos;
    const int pick = engine::App::Current().random().Range(1, 5);  // 1-4
    return "Effect" + std::to_string(small ? pick : pick + 4);
}

// Both parts must be used up to their last character: "1.5_-2" gives 1.5 and -2, while "1.5_2_3"
// fails because the second number stops at the next underscore. On false, x or y may already have
// been written.
bool FieldObjects::ParsePoint(const std::string& text, float& x, float& y) {
    const auto sep = text.find('_');
    if (sep == std::string::npos) return false;
    const char* b = text.data();
    const auto rx = std::from_chars(b, b + sep, x);
    const auto ry = std::from_chars(b + sep + 1, b + text.size(), y);
    return rx.ec == std::errc() && ry.ec == std::errc() && rx.ptr == b + sep && ry.ptr == b + text.size();
}

FishMovement* FieldObjects::SpawnFish(PoolingSystem& pool, const std::string& type,
                                      const std::function<bool(FishMovement&)>& setUp) {
    engine::GameObject* go = pool.SpawnFish(type);
    FishMovement* f = go ? go->GetComponent<FishMovement>() : nullptr;
    if (!f) {
        if (go) engine::Destroy(go);
        return nullptr;
    }
    if (!setUp(*f)) {
        pool.RemoveFish(go, type);
        return nullptr;
    }
    return f;
}

void FieldObjects::SpawnShot(PoolingSystem& pool, OrderedMap<std::string, BulletMovement*>& bullets, const std::string& id,
                             const std::string& type, const std::string& user, float angle, float x, float y, int lag,
                             int gunPos, const std::function<void(const std::string&, BulletMovement*)>& removeBullet) {
    engine::GameObject* go = pool.SpawnBullet(type);
    BulletMovement* b = go ? go->GetComponent<BulletMovement>() : nullptr;
    if (!b) {
        if (go) engine::Destroy(go);
        return;
    }
    // Init is passed only the lag and the seat, so the rest of the shot has to be in the fields
    // before it runs.
    b->id = id;
    b->uname = user;
    b->type = type;
    b->currentAngle = angle;
    b->posX = x;
    b->posY = y;
    if (!b->Init(lag, gunPos)) {
        pool.RemoveBullet(go, go->name());
        return;
    }
    // The old bullet goes before the new one is entered, since the room's removeBullet erases by
    // id and would otherwise take out the new entry. If the pool handed out the very object still
    // listed, nothing is removed.
    if (auto* old = bullets.contains(id) ? bullets.at(id) : nullptr; old && old != b) removeBullet(id, old);
    bullets.emplace(id, b);
}

void FieldObjects::Return(PoolingSystem* pool, FishMovement& fish) {
    if (pool)
        pool->RemoveFish(&fish.gameObject(), fish.type);
    else
        engine::Destroy(&fish.gameObject());
}

// Bullets go back under their object's name, as in SpawnShot, whereas fish go back under their
// type.
void FieldObjects::Return(PoolingSystem* pool, BulletMovement& bullet) {
    if (pool)
        pool->RemoveBullet(&bullet.gameObject(), bullet.gameObject().name());
    else
        engine::Destroy(&bullet.gameObject());
}

}  // namespace finshot
