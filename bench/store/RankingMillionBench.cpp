// The ranking queries over a ledger of a million rows: 20 000 players, a week of play (every
// row a kill credit or a shot), and 10 000 jackpot wins. The rows and their per-day sums are
// written straight into the file, so the set-up is not the store's one-change-at-a-time path.
#include "server/store/Sqlite.h"
#include "server/store/SqliteStorage.h"
#include "server/store/Storage.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

using namespace finshot::server;

namespace {

constexpr int kAccounts = 20'000;
constexpr int kLedgerRows = 1'000'000;
constexpr int kJackpotWins = 10'000;
constexpr std::int64_t kNow = 1'798'200'000;  // a Thursday
constexpr std::int64_t kWeek = 7 * 86'400;

struct MillionRows {
    std::filesystem::path dir;
    std::unique_ptr<SqliteStorage> store;

    MillionRows() {
        dir = std::filesystem::temp_directory_path() / ("finshot-bench-rank-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        SqliteOptions o;
        o.path = (dir / "rank.db").string();
        o.clock = [] { return kNow; };
        // Open once for the schema, fill the file, then open again to measure.
        std::make_unique<SqliteStorage>(o).reset();
        {
            sqlite::Connection c(o.path, 5000);
            c.Exec("BEGIN");
            // Prepare hands out one use of a cached statement, so it is asked for per row.
            for (int i = 1; i <= kAccounts; ++i)
                c.Prepare("INSERT INTO accounts(id, user_name, display_name, display_key, created_at) VALUES (?1, ?2, ?2, ?2, 0)")
                    .Bind(1, static_cast<std::int64_t>(i))
                    .Bind(2, std::string_view("player" + std::to_string(i)))
                    .Run();
            std::mt19937_64 random(7);
            for (int i = 0; i < kLedgerRows; ++i) {
                const bool kill = random() % 3 == 0;
                c.Prepare("INSERT INTO ledger(account_id, currency, delta, balance_after, reason, at) VALUES (?1, 'gem', ?2, 0, ?3, ?4)")
                    .Bind(1, static_cast<std::int64_t>(1 + random() % kAccounts))
                    .Bind(2, kill ? static_cast<std::int64_t>(100 + random() % 5000) : -100)
                    .Bind(3, std::string_view(kill ? "kill" : "shot"))
                    .Bind(4, kNow - static_cast<std::int64_t>(random() % kWeek))
                    .Run();
            }
            c.Exec("INSERT INTO gem_won_daily(day, account_id, won) SELECT at / 86400, account_id, SUM(delta) FROM ledger "
                   "WHERE reason = 'kill' GROUP BY at / 86400, account_id");
            for (int i = 0; i < kJackpotWins; ++i)
                c.Prepare("INSERT INTO jackpot_wins(account_id, kind, amount, room, at) VALUES (?1, 'gem', ?2, 'r', ?3)")
                    .Bind(1, static_cast<std::int64_t>(1 + random() % kAccounts))
                    .Bind(2, static_cast<std::int64_t>(1000 + random() % 100000))
                    .Bind(3, kNow - static_cast<std::int64_t>(random() % kWeek))
                    .Run();
            c.Exec("COMMIT");
        }
        store = std::make_unique<SqliteStorage>(o);
    }
    ~MillionRows() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

MillionRows& Rows() {
    static MillionRows rows;
    return rows;
}

void BM_RankingMillionLedgerRows(benchmark::State& state) {
    const Period period = state.range(0) == 0 ? Period::Day : Period::Week;
    auto& store = *Rows().store;
    for (auto _ : state) {
        auto rows = store.TopGemWon(period, 50);
        if (!rows || rows->size() != 50) state.SkipWithError("the ranking did not come back whole");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_RankingMillionLedgerRows)->Arg(0)->Arg(1)->ArgName("week")->Unit(benchmark::kMillisecond);

void BM_JackpotHistoryMillionLedgerRows(benchmark::State& state) {
    const Period period = state.range(0) == 0 ? Period::Day : Period::Week;
    auto& store = *Rows().store;
    for (auto _ : state) {
        auto wins = store.JackpotHistory(period, 50);
        if (!wins || wins->size() != 50) state.SkipWithError("the history did not come back whole");
        benchmark::DoNotOptimize(wins);
    }
}
BENCHMARK(BM_JackpotHistoryMillionLedgerRows)->Arg(0)->Arg(1)->ArgName("week")->Unit(benchmark::kMillisecond);

}  // namespace
