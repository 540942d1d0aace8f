// The room's hot path on PostgreSQL: shots charged (each with its jackpot feed) with many
// in flight at once, on a throw-away server that flushes every commit to disk. Each shot is
// its own transaction; the server's WAL flush serves the commits that wait together.
#include "server/store/PgStorage.h"
#include "tests/support/PostgresServer.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace finshot::server;

namespace {

struct Shooters {
    std::unique_ptr<finshot::test::PostgresServer> server = finshot::test::PostgresServer::Start(true);
    std::unique_ptr<finshot::test::TestDatabase> db = std::make_unique<finshot::test::TestDatabase>(server->CreateDatabase());
    std::unique_ptr<PgStorage> store;
    std::vector<AccountId> ids;

    explicit Shooters(int threads) {
        PgOptions o;
        o.url = db->Url();
        o.passwordIterations = 1000;
        o.startingGem = 1'000'000'000;
        o.hotPathThreads = threads;
        o.connections = threads + 2;
        store = std::make_unique<PgStorage>(o);
        for (int i = 0; i < 256; ++i) ids.push_back(store->Register("bench" + std::to_string(i) + "x", "abcdef")->id);
    }
    ~Shooters() {
        store.reset();
        db.reset();
    }
};

// range(0): shots in flight; range(1): hot-path threads (connections committing at once).
void BM_PgChargeShot(benchmark::State& state) {
    const int inflight = static_cast<int>(state.range(0));
    Shooters s(static_cast<int>(state.range(1)));
    std::mutex m;
    std::condition_variable cv;
    for (auto _ : state) {
        int left = inflight;
        for (int i = 0; i < inflight; ++i) {
            s.store->ChargeShot({s.ids[static_cast<std::size_t>(i) % s.ids.size()], 1, "bench", "gold", 1},
                                [&](StoreResult<ShotCharged> r) {
                                    if (!r) state.SkipWithError("shot refused");
                                    std::lock_guard lock(m);
                                    if (--left == 0) cv.notify_one();
                                });
        }
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return left == 0; });
    }
    state.SetItemsProcessed(state.iterations() * inflight);
}
BENCHMARK(BM_PgChargeShot)->Args({1, 1})->Args({256, 1})->Args({64, 4})->Args({256, 8})->Args({256, 16})->Args({256, 32})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
