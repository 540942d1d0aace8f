#include "server/store/Pq.h"

#include "tests/support/PostgresServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace finshot::server::pq {
namespace {

class PqTest : public ::testing::Test {
protected:
    test::TestDatabase db_ = test::PostgresServer::Shared().CreateDatabase();
    Connection c_{db_.Url()};
};

TEST_F(PqTest, BoundParametersRoundTripAsData) {
    c_.ExecScript("CREATE TABLE t (id bigint PRIMARY KEY, name text)");
    const std::string hostile = "x'); DROP TABLE t; --";
    EXPECT_EQ(c_.Exec("INSERT INTO t VALUES ($1, $2), ($3, $4)", {std::int64_t{1}, hostile, 2, nullptr}).Affected(), 2);

    auto rows = c_.Exec("SELECT id, name, name IS NULL FROM t ORDER BY id");
    ASSERT_EQ(rows.Rows(), 2);
    EXPECT_EQ(rows.Int(0, 0), 1);
    EXPECT_EQ(rows.Text(0, 1), hostile);
    EXPECT_FALSE(rows.Bool(0, 2));
    EXPECT_TRUE(rows.IsNull(1, 1));
    EXPECT_TRUE(rows.Bool(1, 2));
    EXPECT_EQ(c_.Exec("SELECT $1::bigint + 1", {std::int64_t{9'000'000'000'000'000'000}}).Int(), 9'000'000'000'000'000'001);
    EXPECT_TRUE(c_.Exec("SELECT 1 WHERE false").Empty());
}

TEST_F(PqTest, ErrorsCarryTheirStateAndLeaveTheConnectionUsable) {
    c_.ExecScript("CREATE TABLE t (id bigint PRIMARY KEY)");
    c_.Exec("INSERT INTO t VALUES (1)");
    try {
        c_.Exec("INSERT INTO t VALUES ($1)", {1});
        FAIL() << "duplicate accepted";
    } catch (const PqError& e) {
        EXPECT_TRUE(e.uniqueViolation());
        EXPECT_TRUE(e.constraint());
        EXPECT_FALSE(e.retryable());
    }
    EXPECT_THROW(c_.Exec("SELEKT 1"), PqError);
    EXPECT_EQ(c_.Exec("SELECT count(*) FROM t").Int(), 1);
}

TEST_F(PqTest, TransactionRollsBackUnlessCommitted) {
    c_.ExecScript("CREATE TABLE t (id bigint)");
    {
        Transaction tx(c_);
        c_.Exec("INSERT INTO t VALUES (1)");
    }
    {
        Transaction tx(c_, Isolation::Serializable);
        c_.Exec("INSERT INTO t VALUES (2)");
        tx.Commit();
    }
    EXPECT_EQ(c_.Exec("SELECT string_agg(id::text, ',') FROM t").Text(), "2");
}

TEST_F(PqTest, NotificationsReachAListener) {
    Connection listener(db_.Url());
    listener.Listen("lobby \"events\"");  // any channel name is quoted, never spliced
    EXPECT_TRUE(listener.WaitNotifications(std::chrono::milliseconds(0)).empty());

    c_.Notify("lobby \"events\"", "ticker:hello");
    c_.Notify("other", "not for the listener");
    const auto got = listener.WaitNotifications(std::chrono::seconds(10));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].channel, "lobby \"events\"");
    EXPECT_EQ(got[0].payload, "ticker:hello");
    EXPECT_GT(got[0].senderPid, 0);
    EXPECT_GE(listener.Socket(), 0);
}

TEST(PqUrl, PasswordsAreMasked) {
    const std::pair<std::string, std::string> cases[] = {
        {"postgresql://game:s3cret@db.local:5432/finshot", "postgresql://game:***@db.local:5432/finshot"},
        {"postgres://game:p%40ss@db/finshot?sslmode=require", "postgres://game:***@db/finshot?sslmode=require"},
        {"postgresql://game@db/finshot?password=s3cret&sslmode=require",
         "postgresql://game@db/finshot?password=***&sslmode=require"},
        {"host=db user=game password = 's3 cret' dbname=finshot", "host=db user=game password = *** dbname=finshot"},
        {"postgresql://db/finshot", "postgresql://db/finshot"},
        {"mysql://game:s3cret@db/finshot", "mysql://game:***@db/finshot"},  // a wrong setting is shown masked too
    };
    for (const auto& [url, masked] : cases) EXPECT_EQ(MaskUrl(url), masked) << url;
    EXPECT_TRUE(IsUrl("postgres://x"));
    EXPECT_TRUE(IsUrl("postgresql://x"));
    EXPECT_FALSE(IsUrl("server.db"));
}

TEST(PqUrl, ConnectFailureNamesTheServerButNotThePassword) {
    const auto& server = test::PostgresServer::Shared();
    const std::string url = "postgresql://postgres:hunter22@127.0.0.1:" + std::to_string(server.port()) + "/no_such_db";
    try {
        Connection c(url);
        FAIL() << "connected to a missing database";
    } catch (const PqError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find("hunter22"), std::string::npos) << what;
        EXPECT_NE(what.find("no_such_db"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace finshot::server::pq
