#pragma once
// A "Menu" scene with the main menu and every panel it switches, the kept presentation
// objects, a loopback game server and a loopback HTTP API, and stand-ins for the owners
// that other parts build.
#include "tests/client/core/ClientTest.h"
#include "tests/platform/http/LoopbackServer.h"
#include "tests/client/net/Stepping.h"
#include "tests/client/net/session/SessionStandIns.h"
#include "tests/platform/gameclient/TestPeer.h"

#include "client/core/GlobalData.h"
#include "client/account/AccountOwners.h"
#include "client/lobby/MenuFeatures.h"
#include "client/lobby/UIMenu.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace finshot::test {

// Notes the functions text of the latest version check and how many there were; the rest comes
// from the stub it extends.
struct MenuStore : StubCatalogueStore {
    void SaveCheckVersion(const std::string& functions, const platform::typed::Object&) override {
        savedFunctions = functions;
        ++checkVersions;
    }
    int checkVersions = 0;
    std::string savedFunctions;
};

// Both ways of opening count into the same number and the argument of the second is ignored. The
// frame is the last one set, whether by the normal or the VIP call.
struct MenuShop : IMenuShop {
    void OpenShop() override { ++opens; }
    void OpenShopAddButton(int) override { ++opens; }
    void CloseShop() override { ++closes; }
    void SetDialogNor(const engine::SpritePtr& s) override { frame = s; }
    void SetDialogVip(const engine::SpritePtr& s) override { frame = s; }
    int opens = 0, closes = 0;
    engine::SpritePtr frame;
    engine::Object life;
};

// Every sign-out of the profile forgets the check-in, so this counts them.
struct MenuCheckIn : IAccountCheckIn {
    void ResetCheckIn() override { ++resets; }
    int resets = 0;
    engine::Object life;
};

// Keeps just the length of each delivered list, in order, so an empty delivery (0) can be told
// from none (no element).
struct MenuMail : IMailbox {
    void GetMail(const platform::typed::Array& list) override { lists.push_back(list.Size()); }
    std::vector<std::size_t> lists;
    engine::Object life;
};

// Stores whole replies in order of arrival, so a test can look into their fields.
struct MenuRankings : IMenuRankings {
    void LoadDataTopRespone(const platform::typed::Object& reply) override { replies.push_back(reply); }
    std::vector<platform::typed::Object> replies;
    engine::Object life;
};

class MenuTest : public ClientTest {
protected:
    using Json = nlohmann::json;
    // Replies of the HTTP API by method; a method without one answers message_code 0.
    using ApiReplies = std::map<std::string, Json>;

    MenuTest()
        : http([this](const LoopbackServer::Received& r) { return Answer(r); }) {
        SFSManager::sfs().ProcessEvents();  // nothing of an earlier test may reach this one
        // Both addresses are replaced before NetworkManager and SFSManager are created below, so
        // neither can start out with a real one.
        Network::Info.apiproxy.android = http.Url("/api/");
        Network::Info.sfsproxy.android = "127.0.0.1:" + std::to_string(game.port());
        UserManager::UserName = "alice";
        UserManager::DisplayName = "Alice";
        UserManager::AccessToken = "tok-1";
        // Gives the mailbox an empty but successful answer by default. Without it a fetch would
        // get the message_code 0 reply meant for unknown methods.
        api["getmailbox"] = {{"message_code", 1}, {"list", Json::array()}};

        // The owners' slots receive pointers to members of this fixture, which is why the
        // destructor has to empty them before the members go.
        ICatalogueStore::Instance.Set(&store, store.life);
        IMenuShop::Instance.Set(&shop, shop.life);
        IMailbox::Instance.Set(&mail, mail.life);
        IAccountCheckIn::Instance.Set(&checkIn, checkIn.life);
        IMenuRankings::Instance.Set(&rankings, rankings.life);
        app.scenes().Register(GlobalData::sceneMenu, [] { engine::GameObject::Create("menu-root"); });

        auto* kept = engine::GameObject::Create("kept");
        messageBox = kept->AddComponent<MessageBox>();
        loading = kept->AddComponent<Loading>();
        kept->AddComponent<LoadLevel>();
        network = kept->AddComponent<NetworkManager>();
        sfs = kept->AddComponent<SFSManager>();
    }

    ~MenuTest() override {
        // The game connection goes first: the component is destroyed, a step lets that take
        // effect, and only then is the client disconnected and the owners cleared.
        engine::Destroy(sfs);
        app.Step(0.01);
        DisconnectGameClient();
        // The plus turns each lambda into a plain function pointer; without it the elements would
        // have different types and could not share one list. ILobbyMenu is cleared too although
        // the constructor does not set it, so nothing a test put there remains.
        for (auto reset : {+[] { ICatalogueStore::Instance.Reset(); }, +[] { IMenuShop::Instance.Reset(); },
                           +[] { IMailbox::Instance.Reset(); }, +[] { IAccountCheckIn::Instance.Reset(); }, +[] { IMenuRankings::Instance.Reset(); },
                           +[] { ILobbyMenu::Instance.Reset(); }})
            reset();
    }

    LoopbackServer::Reply Answer(const LoopbackServer::Received& r) {
        // Held for the whole answer, because the logs filled here are read by the test through
        // Methods and Bodies.
        std::lock_guard lock(mutex);
        if (r.method == "GET") {
            auto it = files.find(r.target);
            return it == files.end() ? LoopbackServer::Reply{404, "missing"} : LoopbackServer::Reply{200, it->second};
        }
        // The request is a form whose "data" field carries enciphered JSON. If it cannot be
        // deciphered, an empty object is logged with an empty method name.
        auto plain = Crypto::Decrypt(FormField(r.body, "data"));
        const Json sent = plain ? Json::parse(*plain) : Json::object();
        const std::string method = sent.value("method", "");
        methods.push_back(method);
        bodies.push_back(sent);
        auto it = api.find(method);
        // A method "foo" without an entry gets message_code 0 and the message "no foo", so a
        // forgotten reply shows up by name. Replies are enciphered like the requests.
        const Json reply = it == api.end() ? Json{{"message_code", 0}, {"message", "no " + method}} : it->second;
        return {200, Crypto::Encrypt(reply.dump())};
    }

    std::vector<std::string> Methods() {
        // Returns a copy made under the lock, so the caller can go through it while further
        // requests come in.
        std::lock_guard lock(mutex);
        return methods;
    }
    // The deciphered requests, in order.
    std::vector<Json> Bodies() {
        std::lock_guard lock(mutex);
        return bodies;
    }

    // The menu with every panel it switches, as the scene sets it up.
    UIMenu* BuildMenu() {
        auto* root = engine::GameObject::Create("Menu");
        auto panel = [&](const char* name, engine::GameObject* parent = nullptr) {
            // Without a parent given, the object is placed directly under the menu root.
            auto* go = engine::GameObject::Create(name, parent ? parent : root);
            go->AddComponent<engine::ui::RectTransform>();
            return go;
        };
        // A popup starts hidden and has its dialog, with an image, as child 0.
        auto popup = [&](const char* name) {
            auto* go = panel(name);
            panel("dialog", go)->AddComponent<engine::ui::Image>();
            go->SetActive(false);
            return go;
        };
        auto text = [&](const char* name) { return panel(name)->AddComponent<engine::ui::Text>(); };
        auto* m = root->AddComponent<UIMenu>();
        m->loginPanel = panel("loginPanel");
        m->menuPanel = panel("menuPanel");
        m->mainMenu = panel("mainMenu", m->menuPanel);
        // The parts become children 0, 1 and 2 of the main menu in this order.
        for (const char* part : {"middle", "bottom", "topRight"}) panel(part, m->mainMenu);
        m->arenaMenu = panel("arenaMenu", m->menuPanel);
        m->arenaMenu->SetActive(false);
        m->missionPanel = panel("missionPanel", m->menuPanel);
        m->missionPanel->SetActive(false);
        m->topPanel = panel("topPanel")->GetComponent<engine::ui::RectTransform>();
        m->settingPanel = popup("settingPanel");
        m->InfoPlayerPanel = popup("InfoPlayerPanel");
        m->eventContentPanel = popup("eventContentPanel");
        m->duatopContentPanel = popup("duatopContentPanel");
        m->setDisplayNamePanel = popup("setDisplayNamePanel");
        m->JackpotRoomGem = text("JackpotRoomGem");
        m->txtValueJackpotGold = text("txtValueJackpotGold");
        m->LevelLabel = text("LevelLabel");
        m->displayName = text("displayName");
        m->displayNameMenu = text("displayNameMenu");
        m->changNameBtn = panel("changNameBtn");
        m->connectfbBtn = panel("connectfbBtn");
        // Event pictures are requested from the same local server, where Answer serves GETs from
        // the files table and replies 404 for the rest.
        m->eventImageHost = http.Url("");
        return m;
    }

    // Signs the session into the loopback game server and parks it in the lobby.
    void SignInGameServer() {
        sfs->Login();
        // A failed ASSERT leaves only this helper, not the test that called it; a test that cannot
        // go on without the sign-in has to check for the failure itself.
        ASSERT_TRUE(StepUntil(app, [&] { return sfs->isLogInSfs; }));
    }

    // Extension requests the game server has received, by command name, in order.
    std::vector<std::string> Commands() {
        std::vector<std::string> out;
        // The wait is zero, so this sees what has arrived so far. Step the app until the request
        // is expected before reading it.
        for (auto& m : game.Received(0, std::chrono::milliseconds(0)))
            if (m.controller == 1) out.push_back(m.params.GetUtfString("c"));
        return out;
    }
    // Gives the parameters ("p") of the requests whose command name ("c") equals cmd, one element
    // per request, so repeated commands stay apart.
    std::vector<platform::typed::Object> Params(const std::string& cmd) {
        std::vector<platform::typed::Object> out;
        for (auto& m : game.Received(0, std::chrono::milliseconds(0)))
            if (m.controller == 1 && m.params.GetUtfString("c") == cmd) out.push_back(m.params.GetObject("p"));
        return out;
    }

    // Reads as empty while the box has no content label, so a comparison fails cleanly instead of
    // following a null pointer.
    std::string BoxText() const { return messageBox->content ? messageBox->content->text() : ""; }
    bool BoxShown() const { return messageBox->IsShowing(); }

    // Exact frames of dt seconds.
    void Frames(int n, double dt = 0.02) {
        // Time is passed in, not measured: 50 frames at the default 0.02 advance the app by one
        // second.
        for (int i = 0; i < n; ++i) app.Step(dt);
    }

    std::mutex mutex;
    ApiReplies api;
    std::map<std::string, std::string> files;  // GET target -> body
    std::vector<std::string> methods;
    std::vector<Json> bodies;
    // Must stay below the mutex, the tables and the logs. Members are built in order of
    // declaration and destroyed in reverse, so what Answer uses exists for as long as the server
    // can call it.
    LoopbackServer http;
    TestPeer game;
    MenuStore store;
    MenuShop shop;
    MenuMail mail;
    MenuRankings rankings;
    MessageBox* messageBox = nullptr;
    Loading* loading = nullptr;
    NetworkManager* network = nullptr;
    SFSManager* sfs = nullptr;
    MenuCheckIn checkIn;
    int Resets() const { return checkIn.resets; }
};

}  // namespace finshot::test
