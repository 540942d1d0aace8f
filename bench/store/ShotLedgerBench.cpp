// The ledger under a crowd's shots: 5 000 accounts, a batch of shot charges (each with its
// jackpot feed) and a kill credit for every fifth, all in flight at once, as the rooms send
// them. Reports the process's CPU time per change (and the kernel's part of it) and the
// changes per group commit. BM_LedgerLatency sends the same changes at a steady rate instead
// and reports the tail of their answer times.
#include "server/store/GroupCommit.h"
#include "server/store/SqliteStorage.h"
#include "server/store/Storage.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace finshot::server;

namespace {

constexpr int kAccounts = 5'000;

// This clock sums the CPU time of every thread in the process, so work the store does on threads
// of its own is counted along with the caller's.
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

// The i-th change of a crowd: four shots (each feeding the jackpot), then a kill credit.
void Fire(SqliteStorage& store, AccountId account, std::size_t i, std::function<void(bool ok)> done) {
    if (i % 5 == 4) {
        KillCredit kill;
        kill.account = account;
        kill.win = 250;
        kill.reason = reason::kKill;
        kill.detail = "room-1 fish 12";
        store.CreditKill(kill, [done = std::move(done)](StoreResult<KillCredited> r) { done(r.ok()); });
    } else {
        ShotCharge shot;
        shot.account = account;
        shot.cost = 10;
        shot.detail = "room-1 bullet1";
        shot.pool = "gem";
        shot.poolFeed = 1;
        store.ChargeShot(shot, [done = std::move(done)](StoreResult<ShotCharged> r) { done(r.ok()); });
    }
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
            Fire(*store, accounts[random() % accounts.size()], i, [&](bool ok) {
                if (!ok) refused += 1;
                finished();
            });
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

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The ledger at a steady rate, as a crowd plays: every change's time from submission to its
// answer and every group's commit time, over range(0) seconds at range(1) changes a second.
// Whatever stops the writer (a checkpoint on its path) shows in the tail, not in the mean.
void BM_LedgerLatency(benchmark::State& state) {
    const auto seconds = static_cast<std::size_t>(state.range(0));
    const auto rate = static_cast<std::size_t>(state.range(1));
    Ledger ledger = OpenLedger({});
    auto& store = *ledger.store;
    std::vector<double> groupMs;  // filled on the writer thread, read once it is stopped
    groupMs.reserve(seconds * 2000);
    store.OnCommit([&](std::size_t, std::chrono::microseconds took) { groupMs.push_back(static_cast<double>(took.count()) / 1e3); });

    const std::size_t total = seconds * rate;
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> sent(total);
    std::vector<double> latencyMs(total);
    std::mutex m;
    std::condition_variable cv;
    std::size_t answered = 0;
    std::atomic<std::uint64_t> refused{0};
    std::uintmax_t largestWal = 0;
    const auto wal = ledger.dir / "shots.db-wal";
    std::mt19937 random(9);
    double cpu = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const auto start = Clock::now();
        // Paced in 1 ms steps: every change due by then is submitted at once.
        auto due = [&](std::size_t i) {
            return start + std::chrono::nanoseconds(static_cast<std::int64_t>(i * 1'000'000'000 / rate));
        };
        auto nextLook = start;
        for (std::size_t i = 0, step = 1; i < total; ++step) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(step));
            const auto now = Clock::now();
            for (; i < total && due(i) <= now; ++i) {
                sent[i] = now;
                Fire(store, ledger.accounts[random() % ledger.accounts.size()], i, [&, i](bool ok) {
                    latencyMs[i] = std::chrono::duration<double, std::milli>(Clock::now() - sent[i]).count();
                    if (!ok) refused += 1;
                    std::lock_guard lock(m);
                    if (++answered == total) cv.notify_one();
                });
            }
            if (now >= nextLook) {
                std::error_code ec;
                const auto size = std::filesystem::file_size(wal, ec);
                if (!ec) largestWal = std::max(largestWal, size);
                nextLook = now + std::chrono::milliseconds(100);
            }
        }
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return answered == total; });
        cpu += ProcessCpuSeconds() - cpuStart;
    }
    store.OnCommit({});
    if (refused > 0) state.SkipWithError("changes refused by the ledger");
    state.counters["change_p50_ms"] = Percentile(latencyMs, 0.5);
    state.counters["change_p99_ms"] = Percentile(latencyMs, 0.99);
    state.counters["change_max_ms"] = Percentile(latencyMs, 1.0);
    state.counters["group_p99_ms"] = Percentile(groupMs, 0.99);
    state.counters["group_max_ms"] = Percentile(groupMs, 1.0);
    state.counters["groups_over_50ms"] =
        static_cast<double>(std::count_if(groupMs.begin(), groupMs.end(), [](double ms) { return ms > 50; }));
    state.counters["wal_max_mib"] = static_cast<double>(largestWal) / (1 << 20);
    state.counters["cpu_us_per_change"] = cpu * 1e6 / static_cast<double>(total);
    CloseLedger(ledger);
}

}  // namespace

// Arguments: seconds, changes a second.
BENCHMARK(BM_LedgerLatency)->Args({30, 40'000})->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
// Argument: the commit window in microseconds.
BENCHMARK(BM_ShotLedger)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
