// Cost of one room tick on the client: 100 bullets moved, 150 fish moved, and every fish
// tested against every bullet, through the fish and bullet components as the room drives
// them. A bullet that leaves the field or strikes is put back at its muzzle, so the work
// stays the same from tick to tick.
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"
#include "client/world/SaveLoadData.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "model/motion/BulletMotion.h"
#include "model/motion/FishMotion.h"
#include "model/motion/HitBox.h"
#include "model/motion/PlayField.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using finshot::BulletMovement;
using finshot::FishMovement;

constexpr int kFish = 150;
constexpr int kBullets = 100;

// BM_ModelRoomTick repeats these turns and starting angles by hand, so an edit here needs the same
// edit there for the two benchmarks to stay comparable.
const char* kPaths = R"({"paths":[
    {"id":"a","initPosition":"0_0","initAngel":"0","Frame":[{"0":"40_60"},{"1":"120_-60"},{"2":"400_30"},{"3":"100000_0"}]},
    {"id":"b","initPosition":"0_0","initAngel":"180","Frame":[{"0":"50_240"},{"1":"200_120"},{"2":"100000_180"}]}]})";

// app is declared first, so it exists before the constructor body creates objects and is destroyed
// after both vectors. The vectors hold the plain pointers AddComponent returned and free nothing.
struct Room {
    engine::App app;
    std::vector<FishMovement*> fish;
    std::vector<BulletMovement*> bullets;

    Room() {
        // The catalogue and paths are loaded before any fish or bullet names a row in them: "cua",
        // "bullet100", "a" and "b".
        auto* store = engine::GameObject::Create("SaveLoadData")->AddComponent<finshot::SaveLoadData>();
        store->Fish(R"({"list":[{"type":"cua","speed":0.04,"mutiplie":15,"radius":0.5,"name":"Crab"}]})");
        store->Bullet(R"({"list":[{"id":"bullet100","cost":100,"speed":0.3}]})");
        store->Path(kPaths);
        auto* field = engine::GameObject::Create("field");
        for (int i = 0; i < kFish; ++i) {
            auto* f = engine::GameObject::Create("cua", field)->AddComponent<FishMovement>();
            // Fish are spread without random numbers, so every run starts alike. Fish 10 gets x =
            // -6 + 12 * 10 / 150 = -5.2 and y = -4 + 10 % 9 = -3.
            const float x = -6.0f + 12.0f * static_cast<float>(i) / kFish;
            const float y = -4.0f + static_cast<float>(i % 9);
            f->Add_Bird("f" + std::to_string(i), "cua", "none", i % 2 ? "a" : "b",
                        std::to_string(x) + "_" + std::to_string(y), 0, 0.0005f);
            fish.push_back(f);
        }
        for (int i = 0; i < kBullets; ++i) {
            auto* b = engine::GameObject::Create("bullet100")->AddComponent<BulletMovement>();
            b->id = "b" + std::to_string(i);
            b->type = "bullet100";
            Respawn(*b, i);
            bullets.push_back(b);
        }
        // One frame passes during set-up, which keeps its work out of the timed loop.
        app.Step(1.0 / 60);
    }

    // Everything derives from i, so a bullet always returns to its own muzzle and angle. Angles
    // stay within 20 to 159: bullet 10 gets 20 + 370 % 140 = 110, x = 2 and Init(10, 3). No speed
    // is passed here, while the model benchmark passes 0.3f, the figure in the bullet100 row.
    static void Respawn(BulletMovement& b, int i) {
        b.currentAngle = static_cast<float>(20 + (i * 37) % 140);
        b.posX = -8.0f + static_cast<float>(i % 16);
        b.posY = -5.9f;
        b.Init(i % 60, 1 + i % 4);
    }

    void Tick() {
        for (int i = 0; i < kBullets; ++i) {
            const engine::Vec2 p = bullets[i]->Position();
            // Checked before the move, so a bullet put back here still moves this tick. One that
            // leaves during its move is tested against the fish first and put back on the next
            // tick.
            if (finshot::model::BulletOutOfField(p.x, p.y)) Respawn(*bullets[i], i);
            bullets[i]->BulletMove();
        }
        int hits = 0;
        for (FishMovement* f : fish) {
            f->FishMove();
            for (int i = 0; i < kBullets; ++i) {
                // There is no break after a hit: each tick makes the full 150 * 100 = 15,000
                // tests, and later fish meet the struck bullet at its muzzle.
                if (f->CheckHit(*bullets[i])) {
                    Respawn(*bullets[i], i);
                    ++hits;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
};

void BM_ClientRoomTick(benchmark::State& state) {
    // Built once, outside the timed loop; each tick continues from the state the last one left.
    Room room;
    for (auto _ : state) room.Tick();
    state.counters["fish"] = kFish;
    state.counters["bullets"] = kBullets;
}
BENCHMARK(BM_ClientRoomTick)->Unit(benchmark::kMicrosecond);

// The same tick over the bare shared rule, as a room without components steps it.
void BM_ModelRoomTick(benchmark::State& state) {
    namespace model = finshot::model;
    std::vector<model::FishPath> paths(2);
    paths[0].initAngel = 0;
    for (const char* turn : {"40_60", "120_-60", "400_30", "100000_0"}) paths[0].AddTurn(turn);
    paths[1].initAngel = 180;
    for (const char* turn : {"50_240", "200_120", "100000_180"}) paths[1].AddTurn(turn);
    std::vector<model::FishMotion> fish(kFish);
    for (int i = 0; i < kFish; ++i)
        model::PlaceFish(fish[i], paths[i % 2], -6.0f + 12.0f * i / kFish, -4.0f + i % 9, 0.0005f, 0);
    std::vector<model::BulletMotion> bullets(kBullets);
    auto respawn = [](model::BulletMotion& b, int i) {
        model::PlaceBullet(b, -8.0f + i % 16, -5.9f, static_cast<float>(20 + (i * 37) % 140), 0.3f, i % 60, 1 + i % 4);
    };
    for (int i = 0; i < kBullets; ++i) respawn(bullets[i], i);
    for (auto _ : state) {
        for (int i = 0; i < kBullets; ++i) {
            if (model::BulletOutOfField(bullets[i].posX, bullets[i].posY)) respawn(bullets[i], i);
            model::StepBullet(bullets[i]);
        }
        for (int f = 0; f < kFish; ++f) {
            // f % 2 must match the path index given to PlaceFish above, or a fish would be stepped
            // along a path it was not placed on.
            model::StepFish(fish[f], paths[f % 2]);
            for (int i = 0; i < kBullets; ++i)
                if (model::BulletHitsFish(fish[f].posX, fish[f].posY, 0.5f, bullets[i].posX, bullets[i].posY,
                                          bullets[i].gunPos))
                    respawn(bullets[i], i);
        }
        benchmark::DoNotOptimize(fish.data());
    }
}
BENCHMARK(BM_ModelRoomTick)->Unit(benchmark::kMicrosecond);

}  // namespace
