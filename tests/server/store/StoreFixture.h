#pragma once
#include "server/store/PgStorage.h"
#include "server/store/Pq.h"
#include "server/store/SqliteStorage.h"
#include "tests/support/PostgresServer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace finshot::server::test {

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// A fresh database file per test, a clock the test moves, and cheap password hashing.
// Used as is by the tests about SQLite itself; StoresTest below runs a test on both back ends.
class StoreTest : public ::testing::Test {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& ch : name)
            if (ch == '/') ch = '_';
        dir_ = std::filesystem::temp_directory_path() / ("finshot-store-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        clock_->store(1'767'000'000);  // a Monday, 2025-12-29 09:20 UTC
    }
    void TearDown() override {
        store_.reset();
        std::filesystem::remove_all(dir_);
        pg_.reset();
    }

    std::string Path() const { return (dir_ / "finshot.db").string(); }

    // The options of either back end (path and busy timeout only matter to SQLite).
    SqliteOptions Options() const {
        SqliteOptions o;
        o.path = Path();
        o.passwordIterations = 1000;
        o.startingGem = 500;
        o.tokenLifetimeSeconds = 3600;
        auto clock = clock_;
        o.clock = [clock] { return clock->load(); };
        return o;
    }

    SqliteStorage& Open() { return Open(Options()); }
    SqliteStorage& Open(SqliteOptions options) {
        store_.reset();
        auto store = std::make_unique<SqliteStorage>(std::move(options));
        auto& opened = *store;
        store_ = std::move(store);
        return opened;
    }
    void Close() { store_.reset(); }

    void Advance(std::int64_t seconds) { clock_->fetch_add(seconds); }
    std::int64_t Now() const { return clock_->load(); }

    // Runs one query on a separate connection and returns the first column of the first row
    // as text ("" when there is no row). Plain SQL that both back ends understand.
    std::string RawQuery(const std::string& sql) const {
        const std::string all = RawColumn(sql);
        return all.empty() ? std::string() : all.substr(0, all.find('\n'));
    }
    // Every text of every row of one column, joined by newlines.
    std::string RawColumn(const std::string& sql) const {
        std::string out;
        if (pg_) {
            pq::Connection c(pg_->Url());
            auto rows = c.Exec(sql);
            for (int i = 0; i < rows.Rows(); ++i) out += rows.Text(i, 0) + "\n";
            return out;
        }
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(stmt, 0);
                if (text) out += reinterpret_cast<const char*>(text);
                out += "\n";
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
    // Changes the database behind the store's back (for tests of what the store finds).
    void RawExec(const std::string& sql) const {
        if (pg_) {
            pq::Connection c(pg_->Url());
            c.ExecScript(sql.c_str());
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    std::filesystem::path dir_;
    std::shared_ptr<std::atomic<std::int64_t>> clock_ = std::make_shared<std::atomic<std::int64_t>>(0);
    std::unique_ptr<Storage> store_;
    std::optional<finshot::test::TestDatabase> pg_;  // set: the test runs on PostgreSQL
};

// The same test on SQLite and on PostgreSQL (a fresh database of the test run's server).
class StoresTest : public StoreTest, public ::testing::WithParamInterface<Backend> {
public:
    void SetUp() override {
        StoreTest::SetUp();
        if (GetParam() == Backend::Postgres) pg_.emplace(finshot::test::PostgresServer::Shared().CreateDatabase());
    }

    bool postgres() const { return pg_.has_value(); }

    PgOptions PgFrom(const SqliteOptions& o) const {
        PgOptions p;
        p.url = pg_->Url();
        p.connections = 4;
        p.hotPathThreads = 2;
        p.tokenLifetimeSeconds = o.tokenLifetimeSeconds;
        p.passwordIterations = o.passwordIterations;
        p.startingGem = o.startingGem;
        p.utcOffsetSeconds = o.utcOffsetSeconds;
        p.clock = o.clock;
        p.midChangeHook = o.midChangeHook;
        return p;
    }

    Storage& Open() { return Open(Options()); }
    Storage& Open(SqliteOptions options) {
        if (!pg_) return StoreTest::Open(std::move(options));
        store_.reset();
        store_ = std::make_unique<PgStorage>(PgFrom(options));
        return *store_;
    }
};

#define FINSHOT_ON_BOTH_STORES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Store, Suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName)

}  // namespace finshot::server::test

namespace finshot::server {
// Readable failures in test output.
inline void PrintTo(StoreError e, std::ostream* os) { *os << ErrorText(e); }
}  // namespace finshot::server
