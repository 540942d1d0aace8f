// The game server over the real SQLite storage and the shipped catalogues: a device
// account's token opens the session, and every catalogue reply parses with no row dropped.
#include "SqliteServer.h"

#include "model/catalogue/CatalogueParse.h"

#include <atomic>

using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;

namespace {

// Checks the path from a stored device account to a trusted game session, using SQLite storage and
// a clock the test can move. The storage signs a device in and issues a token, and a client then
// presents that token to the server over TCP. The clock is atomic because the test thread may
// change it while the server's thread reads it. StoredServer lists it as the first base, so it is
// built before the storage that refers to it and destroyed after it.
struct TestClock {
    std::atomic<std::int64_t> now{1'800'000'000};
};

// Tokens last an hour by the test's own clock.
struct StoredServer : TestClock, SqliteServer {
    StoredServer() : SqliteServer("game", Options(*this)) {}

    static SqliteOptions Options(TestClock& clock) {
        SqliteOptions o;
        o.tokenLifetimeSeconds = 3600;
        // Captures the clock by reference, so a later change to now is seen by the storage at its
        // next time check.
        o.clock = [&clock] { return clock.now.load(); };
        return o;
    }
};

}  // namespace

TEST(GameServerStored, DeviceAccountSignsInAndLoadsEveryCatalogueRow) {
    StoredServer s;
    const auto signIn = s.storage->SignInDevice("device-0001");
    ASSERT_TRUE(signIn) << ErrorText(signIn.error());
    const Account& account = signIn->account;
    const auto token = s.storage->IssueToken(account.id);
    ASSERT_TRUE(token);

    Player p;
    const auto res = p.SignIn(s.server->TcpPort(), account.userName, token->token);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->GetInt("message_code"), 1);
    ASSERT_TRUE(p.SendUser("get_coin", account.userName));
    const auto coin = p.WaitCommand("update_coin");
    ASSERT_TRUE(coin);
    // The expected balance is read from storage, so the test does not depend on what a new device
    // account starts with.
    EXPECT_EQ(coin->GetInt("gem"), *s.storage->Balance(account.id, Currency::Gem));

    for (const char* cmd : {"version_bullet", "version_fish", "version_responsecode", "version_path"}) ASSERT_TRUE(p.Send(cmd));
    ASSERT_TRUE(p.Send("version_quest", Object().PutInt("date", 1)));
    const auto& cat = *SharedCatalogues();

    const auto bullets = finshot::model::ParseBulletCatalogue(p.WaitCommand("version_bullet")->GetUtfString("bullet"));
    EXPECT_TRUE(bullets.ok());
    // Comparing row counts with the catalogue set catches rows lost between the server's text and
    // the client's parser.
    EXPECT_EQ(bullets.rows.size(), cat.Bullets().size());
    const auto fish = finshot::model::ParseFishCatalogue(p.WaitCommand("version_fish")->GetUtfString("fish"));
    EXPECT_TRUE(fish.ok());
    EXPECT_EQ(fish.rows.size(), cat.Fish().size());
    const auto codes = finshot::model::ParseResponseCodes(p.WaitCommand("version_responsecode")->GetUtfString("responsecode"));
    EXPECT_TRUE(codes.ok());
    EXPECT_EQ(codes.rows.size(), cat.ResponseCodes().size());
    const auto paths = finshot::model::ParsePathCatalogue(p.WaitCommand("version_path")->GetUtfString("path"));
    EXPECT_TRUE(paths.ok());
    EXPECT_EQ(paths.rows.size(), cat.Paths().size());
    const auto quests = finshot::model::ParseQuestCatalogue(p.WaitCommand("version_quest")->GetUtfString("quest"));
    EXPECT_TRUE(quests.ok());
    // The reply covers the requested date only, so the check is that it has rows, not how many.
    EXPECT_FALSE(quests.rows.empty());
}

TEST(GameServerStored, AnExpiredTokenIsRefused) {
    StoredServer s;
    const auto signIn = s.storage->SignInDevice("device-0002");
    ASSERT_TRUE(signIn);
    const auto token = s.storage->IssueToken(signIn->account.id);
    ASSERT_TRUE(token);
    // Moved after the token is issued: with a lifetime of 3600, a token from 1800000000 is checked
    // at 1800003601, one second past its hour.
    s.now += 3601;

    Player p;
    const auto res = p.SignIn(s.server->TcpPort(), signIn->account.userName, token->token);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 0);
}
