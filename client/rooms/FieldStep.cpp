/*
 * Runs one tick of the field by lending the room's fish and bullets to the shared model step
 * through an adapter. Run copies both tables into lists addressed by index, turns each seat's
 * locked fish id into such an index and starts the step, which works on the objects through the
 * adapter's methods. Removals go out through the callbacks of the FieldStep.
 */
#include "client/rooms/FieldStep.h"

#include "client/world/PoolingSystem.h"
#include "model/motion/FieldStep.h"

namespace finshot {

namespace {

// The room's objects as the shared step sees them; every removal goes through the room.
struct Side {
    const FieldStep& step;
    // An index stays valid for the whole tick: a removed object keeps its place in these lists
    // although it has left the room's table.
    FieldStep::FishList fish;
    std::vector<std::pair<std::string, BulletMovement*>> shots;
    OrderedMap<std::string, BulletMovement*>& bullets;
    PoolingSystem* pool;

    std::size_t BulletCount() const { return shots.size(); }
    model::Step2 BulletAt(std::size_t i) const {
        const engine::Vec2 p = shots[i].second->Position();
        return {p.x, p.y};
    }
    std::int32_t BulletSeat(std::size_t i) const { return shots[i].second->gunPos; }
    void MoveBullet(std::size_t i) { shots[i].second->BulletMove(); }
    void BulletLeaves(std::size_t i) { step.removeBullet(shots[i].first, shots[i].second); }
    std::size_t FishCount() const { return fish.size(); }
    model::Step2 FishAt(std::size_t j) const {
        const engine::Vec3 p = fish[j].second->transform().position();
        return {p.x, p.y};
    }
    float FishRadius(std::size_t j) const { return fish[j].second->hitRadious; }
    void MoveFish(std::size_t j) { fish[j].second->FishMove(); }
    void FishLeaves(std::size_t j) { step.removeFish(fish[j].first, fish[j].second); }
    // The live table decides whether the bullet still counts: after its first strike the id is
    // gone, so a second fish overlapping it in the same tick draws no net. The net needs the
    // bullet's name and position, so it is spawned before removeBullet gives the object away.
    void Strike(std::size_t j, std::size_t i) {
        const auto& [id, b] = shots[i];
        if (!bullets.contains(id)) return;
        bullets.erase(id);
        if (pool)
            if (engine::GameObject* net = pool->SpawnSnare(b->gameObject().name(), b->transform().position()))
                pool->RemoveObject(net, FieldStep::kNetSeconds, FieldStep::kNetCap);
        step.removeBullet(id, b);
        if (step.onStrike) step.onStrike(fish[j].first, id);
    }
};

}  // namespace

void FieldStep::Run(const FishList& fish, OrderedMap<std::string, BulletMovement*>& bullets, PoolingSystem* pool,
                    const SeatLocks& locks) const {
    Side side{*this, {}, {bullets.begin(), bullets.end()}, bullets, pool};
    side.fish.reserve(fish.size());
    // Null fish are dropped because the adapter dereferences without a test. The lock indexes
    // below count within this filtered list.
    for (const auto& entry : fish)
        if (entry.second) side.fish.push_back(entry);
    // A lock on a fish this table does not hold holds nothing back.
    model::SeatLocks at = model::kNoLocks;
    for (std::size_t s = 0; s < locks.size(); ++s)
        if (!locks[s].empty())
            for (std::size_t j = 0; j < side.fish.size(); ++j)
                if (side.fish[j].first == locks[s]) {
                    // If seat 2 is locked on the third fish of the list, at[1] becomes 2.
                    at[s] = static_cast<std::uint32_t>(j);
                    break;
                }
    model::FieldStep step;
    step.Run(side, at);
}

}  // namespace finshot
