// One server room tick with 150 fish and 100 bullets in flight.
#include "server/data/CatalogueSet.h"
#include "server/game/GameRoom.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace finshot::server;
using namespace finshot::server::game;

static void BM_ServerRoomTick(benchmark::State& state) {
    const auto cat = CatalogueSet::Load(CatalogueSet::DefaultDir());
    RoomOptions o;
    o.spawnEveryTicks = 0;
    o.waveEveryTicks = 0;
    o.weatherEveryTicks = 0;
    o.seed = 1;
    const auto& paths = cat->Paths();
    auto fill = [&](GameRoom& room) {
        for (int u = 1; u <= 4; ++u) {
            Seat s;
            s.userId = u;
            room.Sit(s);
        }
        // Fish spread over the field, slow enough to stay; bullets aimed away from them
        // (no strikes, so every tick tests all 100 against all 150).
        for (int i = 0; i < 150; ++i)
            room.PlaceFish("canho", paths[static_cast<std::size_t>(i) % paths.size()].id, -9.0f + 0.12f * static_cast<float>(i),
                           (i % 10) * 0.4f - 2.0f, 0.0001f);
        for (int i = 0; i < 100; ++i) room.Fire(1 + i % 4, "bullet100", 100, 0.0001f, 90.0f * static_cast<float>(i % 4));
    };
    std::optional<GameRoom> room;
    room.emplace(RoomKind::Coin, 100, *cat, o);
    fill(*room);
    for (auto _ : state) {
        auto r = room->Tick();
        benchmark::DoNotOptimize(r);
        if (room->liveBullets().size() != 100 || room->fish().size() != 150) {  // keep the load constant
            state.PauseTiming();
            room.emplace(RoomKind::Coin, 100, *cat, o);
            fill(*room);
            state.ResumeTiming();
        }
    }
    state.counters["fish"] = 150;
    state.counters["bullets"] = 100;
}
BENCHMARK(BM_ServerRoomTick);
