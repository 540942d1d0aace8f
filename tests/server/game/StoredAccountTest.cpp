// The game server over the real SQLite storage and the shipped catalogues: a device
// account's token opens the session, and every catalogue reply parses with no row dropped.
#include "TestServer.h"

#include "model/catalogue/CatalogueParse.h"
#include "server/store/SqliteStorage.h"

#include <atomic>
#include <filesystem>

using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;

namespace {

struct StoredServer {
    std::filesystem::path dir;
    std::atomic<std::int64_t> now{1'800'000'000};
    std::unique_ptr<SqliteStorage> storage;
    boost::asio::io_context io;
    std::unique_ptr<GameServer> server;
    std::thread thread;

    StoredServer() {
        dir = std::filesystem::temp_directory_path() / ("finshot-game-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        SqliteOptions o;
        o.path = (dir / "game.db").string();
        o.tokenLifetimeSeconds = 3600;
        o.clock = [this] { return now.load(); };
        storage = std::make_unique<SqliteStorage>(o);
        server = std::make_unique<GameServer>(io, *storage, SharedCatalogues(), TestOptions());
        thread = std::thread([this] { io.run(); });
    }
    ~StoredServer() {
        server->Stop();
        server.reset();
        thread.join();
        storage.reset();
        std::filesystem::remove_all(dir);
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
    EXPECT_EQ(coin->GetInt("gem"), *s.storage->Balance(account.id, Currency::Gem));

    for (const char* cmd : {"version_bullet", "version_fish", "version_responsecode", "version_path"}) ASSERT_TRUE(p.Send(cmd));
    ASSERT_TRUE(p.Send("version_quest", Object().PutInt("date", 1)));
    const auto& cat = *SharedCatalogues();

    const auto bullets = finshot::model::ParseBulletCatalogue(p.WaitCommand("version_bullet")->GetUtfString("bullet"));
    EXPECT_TRUE(bullets.ok());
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
    EXPECT_FALSE(quests.rows.empty());
}

TEST(GameServerStored, AnExpiredTokenIsRefused) {
    StoredServer s;
    const auto signIn = s.storage->SignInDevice("device-0002");
    ASSERT_TRUE(signIn);
    const auto token = s.storage->IssueToken(signIn->account.id);
    ASSERT_TRUE(token);
    s.now += 3601;

    Player p;
    const auto res = p.SignIn(s.server->TcpPort(), signIn->account.userName, token->token);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 0);
}
