#pragma once
// A session against a loopback game server: the real game-server client, a headless app
// with the kept presentation objects, and stand-ins for the owners built elsewhere.
#include "client/core/GlobalData.h"
#include "client/core/Network.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "platform/wire/Replies.h"
#include "tests/client/net/Stepping.h"
#include "tests/client/net/session/SessionStandIns.h"
#include "tests/platform/gameclient/TestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace finshot::test {

using FakeStore = StubCatalogueStore;

struct FakeMenu : ILobbyMenu {
    void UpdateVip() override {}
    void GetJackPot(const platform::typed::Object&) override {}
    void LogInSuccess() override {}
    void LogOutSuccess() override { ++logOuts; }
    bool IsLoggedIn() const override { return true; }
    int logOuts = 0;
    engine::Object life;
};

// One extension request as the server received it.
struct Request {
    std::string cmd;
    // Stays -1 until Requests() fills it from the "r" field.
    int room = -1;
    platform::typed::Object params;
};

class SessionTest : public ::testing::Test {
protected:
    static constexpr int kArenaId = 7;

    SessionTest() {
        // These statics outlive a test, so they are reset before the lines below write to them.
        Session::RestoreInitialValues();
        UserManager::RestoreInitialValues();
        Network::RestoreInitialValues();
        SFSManager::sfs().ProcessEvents();  // nothing of an earlier test may reach this one
        // The port is known once the peer exists; as a member it is built before this body runs.
        Network::Info.sfsproxy.android = "127.0.0.1:" + std::to_string(peer.port());
        UserManager::UserName = "alice";
        UserManager::AccessToken = "tok-1";
        UserManager::AvatarLink = "http://pics/a.png";

        ICatalogueStore::Instance.Set(&store, store.life);
        ILobbyMenu::Instance.Set(&menu, menu.life);
        app.scenes().Register(GlobalData::sceneMenu, [] { engine::GameObject::Create("menu-root"); });
        app.scenes().Register(GlobalData::scenePlayCoin, [] { engine::GameObject::Create("coin-root"); });

        auto* kept = engine::GameObject::Create("kept");
        kept->AddComponent<MessageBox>();
        kept->AddComponent<Loading>();
        loadLevel = kept->AddComponent<LoadLevel>();
        network = kept->AddComponent<NetworkManager>();
        sfs = kept->AddComponent<SFSManager>();
        peer.SetHandler([](const platform::wire::Message& m) { return Answer(m); });
    }

    ~SessionTest() override {
        // The component is destroyed and one frame stepped before the disconnect, so the loss is
        // delivered by DisconnectGameClient() and not met by this test's component.
        engine::Destroy(sfs);
        app.Step(0.01);
        DisconnectGameClient();
        // Cleared while store and menu still exist: as members they are destroyed after this body.
        ICatalogueStore::Instance.Reset();
        ILobbyMenu::Instance.Reset();
        Session::RestoreInitialValues();
        UserManager::RestoreInitialValues();
        Network::RestoreInitialValues();
    }

    // The default server, plus an arena room "arena_1".
    static std::vector<platform::wire::Message> Answer(const platform::wire::Message& m) {
        // A join of "arena_1" gets a game room with id 7 and alice as its one user; other messages
        // fall through to the default answer.
        if (m.controller == 0 && m.action == 4 && m.params.GetUtfString("n") == "arena_1") {
            platform::wire::RoomData arena;
            arena.id = kArenaId;
            arena.name = "arena_1";
            arena.group = "arena";
            arena.isGame = true;
            arena.maxUsers = 4;
            arena.userCount = 1;
            return {platform::wire::JoinRoomReply(arena, {platform::wire::UserData{TestPeer::kUserId, "alice", 1, 0, {}}})};
        }
        return TestPeer::DefaultAnswer(m);
    }

    // The result tells whether done came to hold, which SignIn() asserts.
    bool Step(auto done) { return StepUntil(app, done); }

    // ASSERT_TRUE returns from this function alone, so after a failed sign-in the calling test
    // runs on unless it checks for the failure.
    void SignIn() {
        sfs->Login();
        ASSERT_TRUE(Step([&] { return sfs->isLogInSfs; }));
    }

    // Messages of one kind the server has received so far (system controller 0 actions).
    std::vector<platform::wire::Message> Received(int controller, int action) {
        std::vector<platform::wire::Message> out;
        // Zero count and zero wait take what has already arrived, so this can be polled between
        // steps.
        for (auto& m : peer.Received(0, std::chrono::milliseconds(0)))
            if (m.controller == controller && m.action == action) out.push_back(m);
        return out;
    }

    std::vector<Request> Requests() {
        std::vector<Request> out;
        // Controller 1 carries extension requests: "c" is the command, "r" the room and "p" the
        // parameters.
        for (auto& m : peer.Received(0, std::chrono::milliseconds(0)))
            if (m.controller == 1)
                out.push_back({m.params.GetUtfString("c"), m.params.GetInt("r"), m.params.GetObject("p")});
        return out;
    }

    // Waits until the server has received `count` extension requests in all.
    std::vector<Request> WaitRequests(std::size_t count) {
        // The result of Step() is dropped, so after a timeout the list can be shorter than count;
        // check its size before indexing.
        Step([&] { return Requests().size() >= count; });
        return Requests();
    }

    // Members are destroyed in reverse order: menu and store go before the app, and the peer goes
    // last.
    TestPeer peer;
    engine::App app;
    FakeStore store;
    FakeMenu menu;
    // Borrowed pointers: the components belong to the "kept" object.
    LoadLevel* loadLevel = nullptr;
    NetworkManager* network = nullptr;
    SFSManager* sfs = nullptr;
};

}  // namespace finshot::test
