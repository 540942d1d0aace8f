#pragma once
// One fixed tick of a shooting field, shared by the coin and gem rooms and the arena, in the
// server's order (model::FieldStep): each bullet that left the field goes, the others move;
// then each fish that left goes, the others move and every bullet inside one draws a net
// and goes. A seat's bullets locked on a fish pass the others, as on the server. Hits are
// only shown; the server decides kills.
#include "client/core/OrderedMap.h"
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"

#include <array>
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
    // Per seat 1-4 (at seat - 1): the id of the fish its bullets are locked on, or empty.
    using SeatLocks = std::array<std::string, 4>;
    // Each takes the object out of its table and gives it back to the pool.
    std::function<void(const std::string&, FishMovement*)> removeFish;
    std::function<void(const std::string&, BulletMovement*)> removeBullet;
    // Told of each bullet spent on a fish, once its net is drawn: fish id, bullet id.
    std::function<void(const std::string&, const std::string&)> onStrike;

    // `fish` is a snapshot: the tables may change while it runs.
    void Run(const FishList& fish, OrderedMap<std::string, BulletMovement*>& bullets, PoolingSystem* pool,
             const SeatLocks& locks = {}) const;
};

}  // namespace finshot
