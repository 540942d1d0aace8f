// The ledger under a crowd's shots: 5 000 accounts, a batch of shot charges (each with its
// jackpot feed) and a kill credit for every fifth, all in flight at once, as the rooms send
// them. Reports the process's CPU time per change (and the kernel's part of it) and the
// changes per group commit.
#include "server/store/GroupCommit.h"
#include "server/store/SqliteStorage.h"
#include "server/store/Storage.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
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

// The process's CPU time in the kernel (writes, syncs, locks, wake-ups).
double ProcessSystemSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) * 1e-6;
}

struct Ledger {
    std::filesystem::path dir;
    std::unique_ptr<SqliteStorage> store;
    std::vector<AccountId> accounts;
};

// Not inlined, so that an instruction count can leave out the set-up and the closing
// (bench/store/ledger-instructions dumps its profile after one and before the other).
[[gnu::noinline]] Ledger OpenLedger(std::chrono::microseconds window) {
    Ledger l;
    l.dir = std::filesystem::temp_directory_path() / ("finshot-bench-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(l.dir);
    SqliteOptions o;
    o.path = (l.dir / "shots.db").string();
    o.passwordIterations = 1;
    o.startingGem = 1'000'000'000;
    o.commitWindow = window;
    l.store = std::make_unique<SqliteStorage>(o);
    for (int i = 0; i < kAccounts; ++i) l.accounts.push_back(l.store->SignInDevice("bench-device-" + std::to_string(i))->account.id);
    return l;
}

[[gnu::noinline]] void CloseLedger(Ledger& l) {
    l.store.reset();
    std::filesystem::remove_all(l.dir);
}

void BM_ShotLedger(benchmark::State& state) {
    Ledger ledger = OpenLedger(std::chrono::microseconds(state.range(0)));
    auto& store = ledger.store;
    const auto& accounts = ledger.accounts;

    std::mt19937 random(5);
    constexpr int kBatch = 2'000;
    std::uint64_t changes = 0;
    double cpu = 0, system = 0;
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
        const double start = ProcessCpuSeconds(), startSystem = ProcessSystemSeconds();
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
        system += ProcessSystemSeconds() - startSystem;
        changes += kBatch;
    }
    if (refused > 0) state.SkipWithError("changes refused by the ledger");
    const auto after = store->CommitStats();
    state.counters["cpu_us_per_change"] = cpu * 1e6 / static_cast<double>(changes);
    state.counters["sys_us_per_change"] = system * 1e6 / static_cast<double>(changes);
    state.counters["changes_per_group"] =
        static_cast<double>(after.changes - before.changes) / static_cast<double>(std::max<std::uint64_t>(1, after.groups - before.groups));
    state.SetItemsProcessed(static_cast<std::int64_t>(changes));
    CloseLedger(ledger);
}

}  // namespace

// Argument: the commit window in microseconds.
BENCHMARK(BM_ShotLedger)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
