#include "tests/server/store/StoreFixture.h"

#include "server/store/Migrations.h"

#include <fstream>

namespace finshot::server::test {
namespace {

using MigrationTest = StoreTest;

// Changes the closed file behind the store's back, as an older server would have left it.
void Rewrite(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(MigrationTest, EmptyFileGetsTheWholeSchemaInWalMode) {
    auto& store = Open();
    EXPECT_EQ(store.SchemaVersion(), LatestSchemaVersion());
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM schema_migrations"), std::to_string(LatestSchemaVersion()));
    EXPECT_EQ(RawQuery("PRAGMA journal_mode"), "wal");
    for (const char* table : {"accounts", "tokens", "ledger", "mail", "quests", "checkins", "jackpot_pools",
                              "jackpot_wins"}) {
        EXPECT_EQ(RawQuery(std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '") + table +
                           "'"),
                  "1")
            << table;
    }
}

TEST_F(MigrationTest, ReopeningKeepsDataAndAppliesNothingTwice) {
    AccountId id = 0;
    {
        auto& store = Open();
        id = store.Register("uma001", "abcdef")->id;
        ASSERT_TRUE(store.SendMail(id, "hello", "first"));
    }
    Close();
    const std::string applied = RawColumn("SELECT version || ':' || applied_at FROM schema_migrations ORDER BY version");
    Advance(1000);
    auto& again = Open();
    EXPECT_EQ(again.SchemaVersion(), LatestSchemaVersion());
    EXPECT_EQ(RawColumn("SELECT version || ':' || applied_at FROM schema_migrations ORDER BY version"), applied);
    EXPECT_TRUE(again.SignInPassword("uma001", "abcdef"));
    EXPECT_EQ(again.ListMail(id)->size(), 1u);
}

TEST_F(MigrationTest, PartlyMigratedFileIsCompleted) {
    // A file left at version 1 (say, by an older server) gets only the later steps.
    {
        auto& store = Open();
        auto a = store.Register("vera01", "abcdef");
        ASSERT_TRUE(a);
        ASSERT_TRUE(store.ChangeBalance(a->id, {Currency::Gem, 70, reason::kKill}));
    }
    Close();
    Rewrite(Path(),
            "CREATE INDEX ledger_wins ON ledger(currency, reason, at); "
            "DROP TABLE fair_seeds; DROP TABLE arena_players; DROP TABLE arena_matches; "
            "DROP INDEX accounts_display_look; ALTER TABLE accounts DROP COLUMN display_look; "
            "DROP TABLE operator_tickers; DROP INDEX ledger_ad_rewards; DROP TABLE gift_code_uses; DROP TABLE gift_codes; "
            "DROP TABLE gem_won_daily; DROP TABLE store_settings; "
            "DROP INDEX accounts_display_key; ALTER TABLE accounts DROP COLUMN display_key; "
            "DROP TABLE skill_stock; DROP TABLE jackpot_wins; DROP TABLE jackpot_pools; DROP TABLE checkins; DROP TABLE quests; "
            "DROP TABLE mail; DELETE FROM schema_migrations WHERE version > 1");
    auto& store = Open();
    EXPECT_EQ(store.SchemaVersion(), LatestSchemaVersion());
    auto a = store.FindAccount("vera01");
    ASSERT_TRUE(a);
    EXPECT_TRUE(store.SendMail(a->id, "hi", "there"));
    // The accounts from before the step have their name keys.
    ASSERT_TRUE(store.Register("walt01", "abcdef"));
    EXPECT_EQ(store.SetDisplayName(store.FindAccount("walt01")->id, "VERA01").error(), StoreError::NameTaken);
    // The wins from before count, and so do the ones since.
    ASSERT_TRUE(store.ChangeBalance(a->id, {Currency::Gem, 40, reason::kRoomPrize}));
    const auto day = store.TopGemWon(Period::Day, 10);
    ASSERT_TRUE(day);
    ASSERT_EQ(day->size(), 1u);
    EXPECT_EQ((*day)[0].value, 110);
}

TEST_F(MigrationTest, NamesKeptBeforeTheLookAlikeKeyStillHoldTheirName) {
    {
        auto& store = Open();
        auto a = store.Register("vera01", "abcdef");
        ASSERT_TRUE(a && store.SetDisplayName(a->id, "Alice Sea"));
    }
    Close();
    Rewrite(Path(),
            "DROP TABLE fair_seeds; DROP TABLE arena_players; DROP TABLE arena_matches; "
            "DROP INDEX accounts_display_look; ALTER TABLE accounts DROP COLUMN display_look; "
            "UPDATE accounts SET display_key = lower(display_name); DELETE FROM schema_migrations WHERE version > 8");
    auto& store = Open();
    auto b = store.Register("walt01", "abcdef");
    ASSERT_TRUE(b);
    EXPECT_EQ(store.SetDisplayName(b->id, "AIice Sea").error(), StoreError::NameTaken);          // capital i
    EXPECT_EQ(store.SetDisplayName(b->id, "\xD0\x90lice Sea").error(), StoreError::NameTaken);  // Cyrillic A
}

TEST_F(MigrationTest, RefusesFilesItCannotUse) {
    {
        auto& store = Open();
        (void)store;
    }
    Close();
    Rewrite(Path(), "INSERT INTO schema_migrations VALUES (999, 'future', 0)");
    EXPECT_THROW(Open(), StorageOpenError);  // written by a newer server

    const std::string garbage = (dir_ / "garbage.db").string();
    std::ofstream(garbage) << "this is not a database, just some text that is long enough to have a header";
    auto options = Options();
    options.path = garbage;
    EXPECT_THROW(Open(options), StorageOpenError);

    options.path = (dir_ / "nested" / "dir" / "new.db").string();  // missing folders are made
    EXPECT_NO_THROW(Open(options));
}

}  // namespace
}  // namespace finshot::server::test
