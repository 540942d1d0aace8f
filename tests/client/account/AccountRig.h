/*
 * Runs account code against a scripted HTTP peer and records what comes out at both ends. A test
 * scripts replies by method name, triggers a client operation and steps the app until the answer
 * has been handled. Requests are decrypted to pick the reply and can be read back afterwards as
 * JSON, while effects on the lobby land in the recorder and sign-in results in a counter and a
 * list. The reply table is shared between the test and the peer's handler, so both reach it under
 * one mutex.
 */
#pragma once
// The sign-in screens against an API peer on loopback: the start scene's event hub, the
// lobby components the profile operations talk to (recording what they are told), and the
// peer answering each API method with a scripted reply.
#include "client/account/AccountOwners.h"
#include "client/core/FinshotEvents.h"
#include "client/core/Network.h"
#include "client/net/Crypto.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "client/net/owners/ILobbyMenu.h"
#include "engine/object/GameObject.h"

#include "../core/ClientTest.h"
#include "tests/platform/http/LoopbackServer.h"
#include "../net/Stepping.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace finshot::test {

using Json = nlohmann::ordered_json;

// Stands in for the menu, shop, profile, missions, daily gifts and mailbox.
class LobbyRecorder : public engine::Component,
                      public ILobbyMenu,
                      public IAccountShop,
                      public IAccountAvatar,
                      public IAccountMissions,
                      public IAccountCheckIn,
                      public IMailbox {
public:
    // Names in call order, with an argument appended where one matters. The empty overrides and
    // the two avatar setters add nothing here.
    std::vector<std::string> calls;
    engine::SpritePtr shopAvatar, profileAvatar;
    platform::typed::Object missions;
    // Size of the latest list handed over, not a running total; it stays 0 until GetMail is
    // called.
    std::size_t mails = 0;

    // Registers this one component as the instance of all six interfaces, so code that looks any
    // of them up reaches the same recorder.
    void Awake() override {
        ILobbyMenu::Instance.Set(this, gameObject());
        IAccountShop::Instance.Set(this, gameObject());
        IAccountAvatar::Instance.Set(this, gameObject());
        IAccountMissions::Instance.Set(this, gameObject());
        IAccountCheckIn::Instance.Set(this, gameObject());
        IMailbox::Instance.Set(this, gameObject());
    }
    void UpdateVip() override {}
    void GetJackPot(const platform::typed::Object&) override {}
    void LogInSuccess() override {}
    void LogOutSuccess() override {}
    bool IsLoggedIn() const override { return false; }
    void SetUserName() override { calls.push_back("SetUserName"); }
    void ActiveAvatarVip() override { calls.push_back("ActiveAvatarVip"); }
    void ON_CONNECT_FB() override { calls.push_back("ON_CONNECT_FB"); }
    void OFF_CONNECT_FB() override { calls.push_back("OFF_CONNECT_FB"); }
    // The name follows after a space, so a test looks for "FINISH_CHANGE_NAME Alice_1" as one
    // string.
    void FINISH_CHANGE_NAME(const std::string& name) override { calls.push_back("FINISH_CHANGE_NAME " + name); }
    void SetInfo() override { calls.push_back("Shop.SetInfo"); }
    void SetUserAvatar(const engine::SpritePtr& avatar) override { shopAvatar = avatar; }
    void SetAvatarFB(const engine::SpritePtr& avatar) override { profileAvatar = avatar; }
    void LoadUserMission(const platform::typed::Object& reply) override {
        missions = reply;
        calls.push_back("LoadUserMission");
    }
    void ResetCheckIn() override { calls.push_back("ResetCheckIn"); }
    void GetMail(const platform::typed::Array& list) override {
        mails = list.Size();
        calls.push_back("GetMail");
    }
    // Matches the whole entry, argument included; a bare method name does not find an entry that
    // carries one.
    bool Called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
};

class AccountTest : public ClientTest {
protected:
    AccountTest()
        : peer([this](const LoopbackServer::Received& r) { return Answer(r); }) {
        // Points the client's API address at the peer, so this has to happen before a test sends
        // its first request.
        Network::Info.apiproxy.android = peer.Url("/api/");
        events = engine::GameObject::Create("Events")->AddComponent<FinshotEvents>();
        lobby = engine::GameObject::Create("Lobby")->AddComponent<LobbyRecorder>();
        events->OnLoginSuccess.Add([this] { ++successes; });
        events->OnLoginFail.Add([this](const std::string& m) { failures.push_back(m); });
        // Default replies for three methods, so a test scripts only what it cares about; a later
        // Reply for the same method replaces the default. With these, a mailbox fetch hands over
        // two mails.
        Reply("getcoin", R"({"message_code":1,"gem":1500})");
        Reply("getmailbox", R"({"message_code":1,"list":[{"id":1},{"id":2}]})");
        Reply("getuserquest", R"({"message_code":1,"quests":[]})");
    }

    // The key is the API method for a POST, or "GET " plus the request target for a GET. The JSON
    // is given in plain text, as Answer encrypts it for POST replies.
    void Reply(const std::string& method, const std::string& json, int status = 200) {
        std::lock_guard lock(mutex_);
        replies_[method] = {status, json};
    }
    // The JSON objects the peer received, in arrival order.
    std::vector<Json> Received() const {
        std::vector<Json> out;
        for (const auto& r : peer.Requests()) {
            if (r.method != "POST") continue;
            auto plain = Crypto::Decrypt(FormField(r.body, "data"));
            // A body that cannot be decrypted stays in the list as a null value, so positions
            // still match the order of the POSTs.
            out.push_back(plain ? Json::parse(*plain) : Json());
        }
        return out;
    }
    std::vector<Json> ReceivedMethod(const std::string& method) const {
        std::vector<Json> out;
        for (auto& j : Received())
            if (j.value("method", "") == method) out.push_back(j);
        return out;
    }
    // Json is the ordered variant, so the keys come back in the order the client wrote them and a
    // test can check field order too.
    static std::vector<std::string> Keys(const Json& j) {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    // The leading :: picks the free helper; the bare name would find this member instead.
    bool StepUntil(std::function<bool()> done) { return ::StepUntil(app, done); }
    // A few frames, for asserting that nothing happens.
    void Settle() {
        // Thirty frames make half a second of app time, and the sleeps add at least 60 ms of real
        // time in which a late reply could still arrive.
        for (int i = 0; i < 30; ++i) {
            app.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    LoopbackServer peer;
    FinshotEvents* events = nullptr;
    LobbyRecorder* lobby = nullptr;
    int successes = 0;
    std::vector<std::string> failures;

private:
    LoopbackServer::Reply Answer(const LoopbackServer::Received& r) {
        std::lock_guard lock(mutex_);
        // GET bodies go out exactly as scripted, without encryption, and an unscripted target gets
        // 404.
        if (r.method == "GET") {
            auto it = replies_.find("GET " + r.target);
            return it == replies_.end() ? LoopbackServer::Reply{404, ""} : LoopbackServer::Reply{it->second.first, it->second.second};
        }
        // A POST carries its encrypted JSON in the form field "data". Failed decryption gives 400
        // and a method without a script gives 404, both with an empty body.
        auto plain = Crypto::Decrypt(FormField(r.body, "data"));
        if (!plain) return {400, ""};
        const auto method = Json::parse(*plain).value("method", "");
        auto it = replies_.find(method);
        if (it == replies_.end()) return {404, ""};
        // The body is encrypted whatever the status, so a scripted error also reaches the client
        // in encrypted form.
        return {it->second.first, Crypto::Encrypt(it->second.second)};
    }
    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> replies_;
};

}  // namespace finshot::test
