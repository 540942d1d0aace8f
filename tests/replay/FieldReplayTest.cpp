// A busy coin room recorded on the server tick by tick and played into the client's field
// step as the messages bring it: the fish of each "add_fish" with its tick, each echoed shot,
// each "bonus_speed", each target lock and each kill. Both sides must spend the same bullets
// on the same fish in the same order, tick for tick.
#include "tests/client/core/ClientTest.h"

#include "client/core/OrderedMap.h"
#include "client/rooms/FieldStep.h"
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"
#include "client/world/SaveLoadData.h"
#include "model/catalogue/FishPath.h"
#include "server/data/CatalogueSet.h"
#include "server/game/GameRoom.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace finshot::test {
namespace {

using server::CatalogueSet;
using server::game::RoomKind;
using server::RoomOptions;
using server::game::GameRoom;
using Strikes = std::vector<std::pair<std::string, std::string>>;  // fish id, bullet id

// The client's side of the room: its fish and bullet tables, driven by what the server sent.
struct ClientField {
    FieldStep::FishList fish;  // in arrival order, as the room's table keeps them
    OrderedMap<std::string, BulletMovement*> bullets;
    FieldStep::SeatLocks locks;
    Strikes struck;
    FieldStep step;

    ClientField() {
        step.removeFish = [this](const std::string& id, FishMovement* f) { Drop(id, f); };
        step.removeBullet = [this](const std::string& id, BulletMovement* b) {
            bullets.erase(id);
            engine::Destroy(&b->gameObject());
        };
        step.onStrike = [this](const std::string& fishId, const std::string& bulletId) { struck.emplace_back(fishId, bulletId); };
    }
    void Drop(const std::string& id, FishMovement* f) {
        std::erase_if(fish, [&](const auto& e) { return e.first == id; });
        engine::Destroy(&f->gameObject());
    }
    FishMovement* Fish(const std::string& id) const {
        const auto at = std::find_if(fish.begin(), fish.end(), [&](const auto& e) { return e.first == id; });
        return at == fish.end() ? nullptr : at->second;
    }
    Strikes Tick() {
        struck.clear();
        step.Run(fish, bullets, nullptr, locks);
        return struck;
    }
};

class FieldReplay : public ClientTest {};

TEST_F(FieldReplay, ClientAndServerSpendTheSameBulletsOnTheSameFish) {
    const auto cat = CatalogueSet::Load(CatalogueSet::DefaultDir());
    auto* store = engine::GameObject::Create("SaveLoadData")->AddComponent<SaveLoadData>();
    store->Fish(cat->FishJson());
    store->Bullet(cat->BulletJson());
    store->Path(cat->PathJson());
    FishMovement::ResetSpeed();

    RoomOptions o;
    o.seed = 17;
    o.spawnEveryTicks = 4;
    o.maxFish = 60;
    o.maxBulletsPerSeat = 1000;
    o.bonusSpeedChance = 0.3;
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    for (std::int32_t u = 1; u <= 4; ++u) {
        server::game::Seat seat;
        seat.userId = u;
        ASSERT_NE(room.Sit(seat), nullptr);
    }
    const std::string type = room.bullets().front();
    const float speed = cat->FindBullet(type)->info.Speed;
    ClientField client;

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::size_t strikes = 0, lockedStrikes = 0;
    std::string locked;  // the fish user 1 is locked on
    for (int tick = 0; tick < 3000; ++tick) {
        for (std::int32_t u = 1; u <= 4; ++u) {
            const server::game::LiveBullet* shot = room.Fire(u, type, 100, speed, angle(rng));
            auto* b = engine::GameObject::Create(type)->AddComponent<BulletMovement>();
            b->id = shot->id;
            b->type = type;
            b->currentAngle = shot->motion.angle;
            model::SplitPosition(shot->init, b->posX, b->posY);
            ASSERT_TRUE(b->Init(0, shot->motion.gunPos));
            client.bullets.emplace(shot->id, b);
        }
        const std::size_t lockSeat = static_cast<std::size_t>(room.SeatOf(1)->position - 1);
        if (tick % 150 == 40 && !room.fish().empty()) {
            locked = room.fish()[room.fish().size() / 2].id;
            ASSERT_TRUE(room.Lock(1, locked));
            client.locks[lockSeat] = locked;
        }
        if (tick % 150 == 140) {
            room.Unlock(1);
            client.locks[lockSeat].clear();
        }

        const server::game::TickResult r = room.Tick();
        Strikes expected;
        for (const auto& s : r.strikes) expected.emplace_back(s.fishId, s.bullet.id);
        ASSERT_EQ(client.Tick(), expected) << "tick " << tick;
        ASSERT_EQ(client.bullets.size(), room.liveBullets().size()) << "tick " << tick;
        strikes += expected.size();

        for (const auto& g : r.spawned)
            for (std::size_t i = 0; i < g.ids.size(); ++i) {
                auto* f = engine::GameObject::Create(g.type)->AddComponent<FishMovement>();
                ASSERT_TRUE(f->Add_Bird(g.ids[i], g.type, g.color, g.path, g.inits[i], g.speedbonus, g.speed));
                f->bornTick = static_cast<std::int64_t>(room.ticks());
                client.fish.emplace_back(g.ids[i], f);
            }
        for (const auto& [id, bonus] : r.bonusSpeeds) {
            ASSERT_NE(client.Fish(id), nullptr) << "tick " << tick;
            client.Fish(id)->ChangeSpeed(bonus);
        }
        // The verdicts: a strike on the locked fish kills it, and so does every fifth other.
        for (std::size_t i = 0; i < r.strikes.size(); ++i) {
            const std::string& id = r.strikes[i].fishId;
            const bool onLock = id == room.LockOf(1) && r.strikes[i].bullet.userId == 1;
            lockedStrikes += onLock;
            if (!onLock && (strikes + i) % 5 != 0) continue;
            if (!room.RemoveFish(id)) continue;
            client.Drop(id, client.Fish(id));
        }
        ASSERT_EQ(client.fish.size(), room.fish().size()) << "tick " << tick;
    }
    EXPECT_GT(strikes, 1000u);     // the recording did exercise the search
    EXPECT_GT(lockedStrikes, 5u);  // and the locks
}

}  // namespace
}  // namespace finshot::test
