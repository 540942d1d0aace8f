// The whole road from a fresh device to a loaded lobby, with the client's own network layer
// against the whole reference server on loopback: quick sign-in and balance over the HTTP
// API, then the game-server session up to the token check and the five catalogues. On the
// embedded SQLite file and on PostgreSQL (store.url).
#include "client/core/GlobalData.h"
#include "client/core/Network.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkHttp.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "model/catalogue/CatalogueParse.h"
#include "platform/config/Settings.h"
#include "server/data/CatalogueSet.h"
#include "server/host/ReferenceServer.h"
#include "tests/client/net/Stepping.h"
#include "tests/support/PostgresServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

using namespace finshot;

namespace {

// Keeps the catalogue texts as the dispatcher hands them over.
struct RecordingStore : ICatalogueStore {
    // Kept under one key per catalogue, so a repeated reply overwrites its text and a size of 5
    // means five different catalogues have arrived.
    void Bullet(const std::string& t) override { texts["bullet"] = t; }
    void Fish(const std::string& t) override { texts["fish"] = t; }
    void Path(const std::string& t) override { texts["path"] = t; }
    void Quest(const std::string& t) override { texts["quest"] = t; }
    void Responsecode(const std::string& t) override { texts["responsecode"] = t; }
    // The interface demands these, but the tests look at nothing they deliver.
    void SetGemNumber(const platform::typed::Object&) override {}
    void SetGoldNumber(const platform::typed::Object&) override {}
    void DropUser(const platform::typed::Object&) override {}
    void SendUpdateMission() override {}
    std::map<std::string, std::string> texts;
    // Handed to Instance.Set beside the store itself, and lives exactly as long as the store.
    engine::Object life;
};

// Turns the client's sign-in callback into a flag that the test can wait for. Logging out does not
// clear it, so it means "has signed in once".
struct RecordingMenu : ILobbyMenu {
    void UpdateVip() override {}
    void GetJackPot(const platform::typed::Object&) override {}
    void LogInSuccess() override { signedIn = true; }
    void LogOutSuccess() override {}
    bool IsLoggedIn() const override { return signedIn; }
    bool signedIn = false;
    engine::Object life;
};

// Starts a complete server and a complete client in one process for each test. The parameter picks
// the store: true for PostgreSQL, false for the SQLite file.
class ClientAgainstServer : public ::testing::TestWithParam<bool> {
protected:
    ClientAgainstServer() {
        // The process id keeps test processes running at the same time out of each other's
        // directory; within one process the destructor removes it before the next test makes it
        // again.
        dir = std::filesystem::temp_directory_path() / ("finshot-host-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The settings are declared first, then the ones this test needs are overridden, and only
        // then are the options read from them.
        server::DeclareServerSettings(settings);
        if (GetParam()) {
            database.emplace(test::PostgresServer::Shared().CreateDatabase());
            settings.Set("store.url", database->Url());
        }
        // All three ports are left to the system. The real numbers exist once the server is built,
        // which is why the client's addresses are filled in after that.
        settings.Set("api.port", "0");
        settings.Set("game.port", "0");
        settings.Set("game.ws_port", "0");
        settings.Set("server.db", (dir / "server.db").string());
        auto options = server::OptionsFromSettings(settings);
        options.threads = 2;
        host = std::make_unique<server::ReferenceServer>(options, settings);

        // These values are static and outlive a test, so they are reset both here and in the
        // destructor; otherwise a user name or token of one test could leak into the next. The
        // reset comes before the addresses are written, so that it cannot undo them.
        Session::RestoreInitialValues();
        UserManager::RestoreInitialValues();
        Network::RestoreInitialValues();
        Network::Info.apiproxy.android =
            "http://127.0.0.1:" + std::to_string(host->HttpPort()) + "/API_Brisca-1/webresources/";
        Network::Info.sfsproxy.android = "127.0.0.1:" + std::to_string(host->GamePort());
        // Set before the network components exist, so their callbacks find a receiver from the
        // start.
        ICatalogueStore::Instance.Set(&store, store.life);
        ILobbyMenu::Instance.Set(&menu, menu.life);

        // The App is a member and therefore already built when this body runs. One object carries
        // all the components; only the SFSManager pointer is kept, because the tests call it
        // directly.
        auto* kept = engine::GameObject::Create("kept");
        kept->AddComponent<MessageBox>();
        kept->AddComponent<Loading>();
        kept->AddComponent<LoadLevel>();
        kept->AddComponent<NetworkManager>();
        sfs = kept->AddComponent<SFSManager>();
    }

    ~ClientAgainstServer() override {
        // The component goes first, and a frame is stepped before the connection is dropped. The
        // client is then wound down completely before the server stops.
        engine::Destroy(sfs);
        app.Step(0.01);
        SFSManager::sfs().Disconnect();
        // The session object is gone, so the loss event is drained here.
        StepUntil(app, [] {
            SFSManager::sfs().ProcessEvents();
            return !SFSManager::sfs().IsConnected() && !SFSManager::sfs().IsLoggedIn();
        });
        // Both point at members of this fixture, so they are cleared before those members are
        // destroyed.
        ICatalogueStore::Instance.Reset();
        ILobbyMenu::Instance.Reset();
        Session::RestoreInitialValues();
        UserManager::RestoreInitialValues();
        Network::RestoreInitialValues();
        host->Stop();
        std::filesystem::remove_all(dir);
    }

    // Posts and waits for the deciphered, parsed reply.
    nlohmann::json Post(const std::string& endpoint, const std::vector<Network::ParameterPair>& pairs) {
        // The reply comes through callbacks while frames are stepped, so the result is held in
        // locals until one of them has run. A failed request ends the wait at once instead of
        // letting it time out.
        std::optional<std::string> body;
        bool failed = false;
        Network::PostToServer(endpoint, pairs)
            ->IfError([&](const std::string&) { failed = true; })
            .Then([&](const ResponseBody& r) { body = r.text; });
        EXPECT_TRUE(StepUntil(app, [&] { return body || failed; }));
        // A failed request gives a null value. A text that deciphers but is not JSON gives a
        // discarded value, since the last argument of parse turns exceptions off.
        if (!body) return {};
        auto plain = Crypto::Decrypt(*body);
        EXPECT_TRUE(plain) << "the reply does not decipher";
        return plain ? nlohmann::json::parse(*plain, nullptr, false) : nlohmann::json{};
    }

    // Declared before the host: members are destroyed in reverse order, so the database outlives
    // the server that uses it.
    std::optional<test::TestDatabase> database;  // set: the server stores in PostgreSQL
    std::filesystem::path dir;
    platform::config::Settings settings;
    std::unique_ptr<server::ReferenceServer> host;
    engine::App app;
    RecordingStore store;
    RecordingMenu menu;
    // Not owned here: it belongs to the "kept" object and is ended with engine::Destroy.
    SFSManager* sfs = nullptr;
};

// Each stage feeds the next: the HTTP sign-in yields the name and token, the game-server session
// is opened with them, and the catalogues are asked for once that session is accepted.
TEST_P(ClientAgainstServer, ADeviceSignsInReachesTheLobbyAndLoadsEveryCatalogueRow) {
    const auto login = Post("Login", {{"method", "quicklogin"}});
    // The default of -1 makes a reply without the field fail here as well, with the whole reply
    // printed.
    ASSERT_EQ(login.value("message_code", -1), 1) << login.dump();
    // Neither the Coin request nor sfs->Login() is passed an identity below, so it has to be
    // stored here first.
    UserManager::UserName = login.value("username", "");
    UserManager::AccessToken = login.value("access_token", "");
    ASSERT_FALSE(UserManager::UserName->empty());
    ASSERT_FALSE(UserManager::AccessToken->empty());

    const auto coin = Post("Coin", {{"method", "getcoin"}});
    ASSERT_EQ(coin.value("message_code", -1), 1) << coin.dump();
    EXPECT_GT(coin.value("gem", 0), 0);  // a new account starts with gems

    sfs->Login();  // connect, zone login, join "lobby"; the server then asks for the token
    ASSERT_TRUE(StepUntil(app, [&] { return menu.signedIn; })) << "no res_sent_token";

    // Sent one after another without waiting. The replies may come in any order, because the store
    // files each under its own name.
    sfs->Bullet();
    sfs->Fish();
    sfs->Responsecode();
    sfs->Path();
    sfs->Quest();
    ASSERT_TRUE(StepUntil(app, [&] { return store.texts.size() == 5; }));

    // Loaded independently of the client, to give the expected row counts: a row lost on the way
    // or skipped by a parser shows up as a difference in size. For quests it is only checked that
    // there are some.
    const auto catalogues = server::CatalogueSet::Load(server::CatalogueSet::DefaultDir());
    const auto bullets = model::ParseBulletCatalogue(store.texts["bullet"]);
    const auto fish = model::ParseFishCatalogue(store.texts["fish"]);
    const auto codes = model::ParseResponseCodes(store.texts["responsecode"]);
    const auto paths = model::ParsePathCatalogue(store.texts["path"]);
    const auto quests = model::ParseQuestCatalogue(store.texts["quest"]);
    EXPECT_TRUE(bullets.ok() && fish.ok() && codes.ok() && paths.ok() && quests.ok());
    EXPECT_EQ(bullets.rows.size(), catalogues->Bullets().size());
    EXPECT_EQ(fish.rows.size(), catalogues->Fish().size());
    EXPECT_EQ(codes.rows.size(), catalogues->ResponseCodes().size());
    EXPECT_EQ(paths.rows.size(), catalogues->Paths().size());
    EXPECT_FALSE(quests.rows.empty());
}

TEST_P(ClientAgainstServer, ARefusedSignInLeavesTheClientSignedOut) {
    const auto login = Post("Login", {{"method", "login"}, {"username", "nobody_here"}, {"password", "wrong-pass"}});
    EXPECT_EQ(login.value("code", ""), "lobby_failed_024") << login.dump();
    // A missing token and an empty one both pass, only a non-empty one fails. The contains() test
    // comes first, so the lookup is reached only when the key is there.
    EXPECT_FALSE(login.contains("access_token") && !login["access_token"].get<std::string>().empty());
}

// Bool() runs each test twice, and the lambda gives the runs readable endings, as in
// Store/ClientAgainstServer.ARefusedSignInLeavesTheClientSignedOut/Sqlite.
INSTANTIATE_TEST_SUITE_P(Store, ClientAgainstServer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });

}  // namespace
