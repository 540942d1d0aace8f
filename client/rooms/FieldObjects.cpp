/*
 * Moves fish and bullets between the object pool and a shooting field. A spawn takes a pooled
 * object, looks up its movement component and hands it over only once its setup has succeeded, so
 * a caller gets a ready object or nothing. The two Return overloads are the way back and accept a
 * missing pool. The tables of live objects stay with the caller.
 */
#include "client/rooms/FieldObjects.h"

#include "client/world/PoolingSystem.h"

#include <charconv>

namespace finshot {

// from_chars must stop exactly at the end of each part, so "12.5_-3" gives 12.5 and -3, while
// "12a_3", "_3" and "1_2_3" are refused. x can already be written when the result is false, so use
// the outputs only on true.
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
        // The pool is given the type that was asked for, because a refused setup may not have
        // written the fish's own type yet.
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
    // Every field goes in before Init, which receives only the lag and the seat as arguments.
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
    // The old bullet goes before the new one is entered: the callback erases by id, so the other
    // order would drop the new entry. The old != b test keeps the bullet just prepared from being
    // removed itself.
    if (auto* old = bullets.contains(id) ? bullets.at(id) : nullptr; old && old != b) removeBullet(id, old);
    bullets.emplace(id, b);
}

void FieldObjects::Return(PoolingSystem* pool, FishMovement& fish) {
    if (pool)
        pool->RemoveFish(&fish.gameObject(), fish.type);
    else
        engine::Destroy(&fish.gameObject());
}

// Bullets go back under their game object's name, fish under their type.
void FieldObjects::Return(PoolingSystem* pool, BulletMovement& bullet) {
    if (pool)
        pool->RemoveBullet(&bullet.gameObject(), bullet.gameObject().name());
    else
        engine::Destroy(&bullet.gameObject());
}

}  // namespace finshot
