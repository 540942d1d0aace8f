#pragma once
#include "server/store/SqliteStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace finshot::server::test {

// A fresh database file per test, a clock the test moves, and cheap password hashing.
class StoreTest : public ::testing::Test {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("finshot-store-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        clock_->store(1'767'000'000);  // a Monday, 2025-12-29 09:20 UTC
    }
    void TearDown() override {
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::string Path() const { return (dir_ / "finshot.db").string(); }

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
        store_ = std::make_unique<SqliteStorage>(std::move(options));
        return *store_;
    }
    void Close() { store_.reset(); }

    void Advance(std::int64_t seconds) { clock_->fetch_add(seconds); }
    std::int64_t Now() const { return clock_->load(); }

    // Runs one query on a separate connection and returns the first column of the first row
    // as text ("" when there is no row).
    std::string RawQuery(const std::string& sql) const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            if (text) out = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
    // Every text of every row of one column, joined by newlines.
    std::string RawColumn(const std::string& sql) const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        std::string out;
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

    std::filesystem::path dir_;
    std::shared_ptr<std::atomic<std::int64_t>> clock_ = std::make_shared<std::atomic<std::int64_t>>(0);
    std::unique_ptr<SqliteStorage> store_;
};

}  // namespace finshot::server::test

namespace finshot::server {
// Readable failures in test output.
inline void PrintTo(StoreError e, std::ostream* os) { *os << ErrorText(e); }
}  // namespace finshot::server
