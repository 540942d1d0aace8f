#include "client/rooms/FieldStep.h"

#include "client/world/PoolingSystem.h"
#include "model/motion/PlayField.h"

namespace finshot {

void FieldStep::Run(const FishList& fish, OrderedMap<std::string, BulletMovement*>& bullets, PoolingSystem* pool) const {
    std::vector<std::pair<std::string, BulletMovement*>> shots(bullets.begin(), bullets.end());
    for (auto& [id, b] : shots) {
        const engine::Vec2 p = b->Position();
        if (model::BulletOutOfField(p.x, p.y))
            removeBullet(id, b);
        else
            b->BulletMove();
    }

    shots.assign(bullets.begin(), bullets.end());
    bool changed = false;
    for (const auto& [id, f] : fish) {
        if (!f) continue;
        const engine::Vec3 p = f->transform().position();
        if (model::FishOutOfField(p.x, p.y)) {
            removeFish(id, f);
            continue;
        }
        f->FishMove();
        // A fresh look at the bullets only when a strike took one away.
        if (changed) {
            shots.assign(bullets.begin(), bullets.end());
            changed = false;
        }
        for (const auto& [bid, b] : shots) {
            if (!f->CheckHit(*b)) continue;
            if (!bullets.contains(bid)) continue;
            bullets.erase(bid);
            if (pool)
                if (engine::GameObject* net = pool->SpawnSnare(b->gameObject().name(), b->transform().position()))
                    pool->RemoveObject(net, kNetSeconds, kNetCap);
            removeBullet(bid, b);
            changed = true;
        }
    }
}

}  // namespace finshot
