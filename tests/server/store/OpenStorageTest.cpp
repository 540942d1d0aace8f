#include "server/store/OpenStorage.h"

#include "server/store/PgStorage.h"
#include "server/store/SqliteStorage.h"
#include "tests/server/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace finshot::server::test {
namespace {

StoreSetup SetupFrom(const SqliteOptions& o) {
    StoreSetup setup;
    static_cast<StoreOptions&>(setup) = o;
    return setup;
}

// Which back end the setup names, and that its options reach it (the starting gems).
TEST_F(StoreTest, OpenStorageOpensTheSqliteFileWithoutAUrlAndTheDatabaseAUrlNames) {
    StoreSetup setup = SetupFrom(Options());
    setup.file = Path();
    setup.startingGem = 700;
    EXPECT_EQ(StoreName(setup), Path());
    {
        const auto store = OpenStorage(setup);
        EXPECT_NE(dynamic_cast<SqliteStorage*>(store.get()), nullptr);
        EXPECT_EQ(store->Register("alice_01", "secret1")->gem, 700);
    }
    EXPECT_TRUE(std::filesystem::exists(Path()));

    const auto db = finshot::test::PostgresServer::Shared().CreateDatabase();
    setup.url = db.Url();
    setup.connections = 1;
    setup.hotPathThreads = 1;
    const auto store = OpenStorage(setup);
    EXPECT_NE(dynamic_cast<PgStorage*>(store.get()), nullptr);
    EXPECT_EQ(store->Register("bob_0001", "secret1")->gem, 700);
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM accounts"), "1");  // the file kept only alice
}

TEST_F(StoreTest, ADatabaseThatCannotBeReachedIsNamedWithoutItsPassword) {
    StoreSetup setup = SetupFrom(Options());
    setup.url = "postgresql://finshot:s3cret-pw@127.0.0.1:1/finshot";
    setup.connections = 1;
    EXPECT_EQ(StoreName(setup).find("s3cret-pw"), std::string::npos);
    try {
        OpenStorage(setup);
        FAIL() << "opened a database nothing listens for";
    } catch (const StorageOpenError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret-pw"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace finshot::server::test
