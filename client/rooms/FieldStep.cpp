/*
 * Advances a field by one tick in three passes: bullets move or leave, the remaining ones are
 * placed in a BulletField, then each fish moves or leaves and is tested against them. Both sides
 * are compared at their new positions because all movement of a bullet is done before the first
 * fish is tested. The callbacks change the live tables, so the loops run over copies.
 */
#include "client/rooms/FieldStep.h"

#include "client/world/PoolingSystem.h"
#include "model/motion/BulletField.h"
#include "model/motion/PlayField.h"

namespace finshot {

void FieldStep::Run(const FishList& fish, OrderedMap<std::string, BulletMovement*>& bullets, PoolingSystem* pool) const {
    // removeBullet erases from the table, which would upset a loop running over the table itself.
    std::vector<std::pair<std::string, BulletMovement*>> shots(bullets.begin(), bullets.end());
    for (auto& [id, b] : shots) {
        const engine::Vec2 p = b->Position();
        if (model::BulletOutOfField(p.x, p.y))
            removeBullet(id, b);
        else
            b->BulletMove();
    }

    // The bullets where they now are, bucketed once: each fish looks only at those near it.
    shots.assign(bullets.begin(), bullets.end());
    // placed keeps the order of shots, so an index that Take reports leads back to the same bullet
    // in shots.
    std::vector<model::FieldBullet> placed;
    placed.reserve(shots.size());
    for (const auto& [bid, b] : shots) {
        const engine::Vec2 p = b->Position();
        placed.push_back({p.x, p.y, b->gunPos});
    }
    model::BulletField field;
    field.Reset(placed);
    std::vector<std::uint32_t> struck;
    for (const auto& [id, f] : fish) {
        if (!f) continue;
        const engine::Vec3 p = f->transform().position();
        if (model::FishOutOfField(p.x, p.y)) {
            removeFish(id, f);
            continue;
        }
        f->FishMove();
        const engine::Vec3 at = f->transform().position();
        field.Take(at.x, at.y, f->hitRadious, struck);
        for (std::uint32_t i : struck) {
            const auto& [bid, b] = shots[i];
            // The field is built once per tick and still reports bullets that an earlier fish has
            // used up. This check lets a bullet inside two overlapping fish count for the first
            // one only.
            if (!bullets.contains(bid)) continue;
            bullets.erase(bid);
            // The net copies the bullet's name and position, so it is spawned before removeBullet
            // gives that object away.
            if (pool)
                if (engine::GameObject* net = pool->SpawnSnare(b->gameObject().name(), b->transform().position()))
                    pool->RemoveObject(net, kNetSeconds, kNetCap);
            removeBullet(bid, b);
        }
    }
}

}  // namespace finshot
