#pragma once
// One fixed tick of a shooting field, shared by the coin and gem rooms and the arena: each
// bullet that left the field goes, the others move; then each fish that left goes, the
// others move and every bullet inside one draws a net and goes. Hits are only shown; the
// server decides kills.
#include "client/core/OrderedMap.h"
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace finshot {

class PoolingSystem;

struct FieldStep {
    static constexpr float kNetSeconds = 0.6f;
    static constexpr std::size_t kNetCap = 30;

    using FishList = std::vector<std::pair<std::string, FishMovement*>>;
    // Each takes the object out of its table and gives it back to the pool.
    std::function<void(const std::string&, FishMovement*)> removeFish;
    std::function<void(const std::string&, BulletMovement*)> removeBullet;

    // `fish` is a snapshot: the tables may change while it runs.
    void Run(const FishList& fish, OrderedMap<std::string, BulletMovement*>& bullets, PoolingSystem* pool) const;
};

}  // namespace finshot
