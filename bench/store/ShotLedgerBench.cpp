// The ledger under a crowd's shots: 5 000 accounts, a batch of shot charges (each with its
// jackpot feed) and a kill credit for every fifth, all in flight at once, as the rooms send
// them. Reports the process's CPU time per change and the changes per group commit.
#include "server/store/GroupCommit.h"
#include "server/store/SqliteStorage.h"
#include "server/store/Storage.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

using namespace finshot::server;

namespace {

constexpr int kAccounts = 5'000;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ShotLedger(benchmark::State& state) {
    const auto window = std::chrono::microseconds(state.range(0));
    const auto dir = std::filesystem::temp_directory_path() / ("finshot-bench-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    SqliteOptions o;
    o.path = (dir / "shots.db").string();
    o.passwordIterations = 1;
    o.startingGem = 1'000'000'000;
    o.commitWindow = window;
    auto store = std::make_unique<SqliteStorage>(o);
    std::vector<AccountId> accounts;
    for (int i = 0; i < kAccounts; ++i) accounts.push_back(store->SignInDevice("bench-device-" + std::to_string(i))->account.id);

    std::mt19937 random(5);
    constexpr int kBatch = 2'000;
    std::uint64_t changes = 0;
    double cpu = 0;
    const auto before = store->CommitStats();
    std::atomic<std::uint64_t> refused{0};  // a refused change costs less: it must not count
    for (auto _ : state) {
        std::mutex m;
        std::condition_variable cv;
        int left = kBatch;
        auto finished = [&] {
            std::lock_guard lock(m);
            if (--left == 0) cv.notify_one();
        };
        const double start = ProcessCpuSeconds();
        for (int i = 0; i < kBatch; ++i) {
            const AccountId a = accounts[random() % accounts.size()];
            if (i % 5 == 4) {
                KillCredit kill;
                kill.account = a;
                kill.win = 250;
                kill.reason = reason::kKill;
                kill.detail = "room-1 fish 12";
                store->CreditKill(kill, [&](StoreResult<KillCredited> r) {
                    if (!r) refused += 1;
                    finished();
                });
            } else {
                ShotCharge shot;
                shot.account = a;
                shot.cost = 10;
                shot.detail = "room-1 bullet1";
                shot.pool = "gem";
                shot.poolFeed = 1;
                store->ChargeShot(shot, [&](StoreResult<ShotCharged> r) {
                    if (!r) refused += 1;
                    finished();
                });
            }
        }
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return left == 0; });
        cpu += ProcessCpuSeconds() - start;
        changes += kBatch;
    }
    if (refused > 0) state.SkipWithError("changes refused by the ledger");
    const auto after = store->CommitStats();
    state.counters["cpu_us_per_change"] = cpu * 1e6 / static_cast<double>(changes);
    state.counters["changes_per_group"] =
        static_cast<double>(after.changes - before.changes) / static_cast<double>(std::max<std::uint64_t>(1, after.groups - before.groups));
    state.SetItemsProcessed(static_cast<std::int64_t>(changes));
    store.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace

// Argument: the commit window in microseconds.
BENCHMARK(BM_ShotLedger)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
