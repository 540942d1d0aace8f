// Mission progress upload and the version-check follow-up, against an HTTP peer on loopback.
#include "tests/client/world/WorldFixture.h"

#include "client/core/Network.h"
#include "client/net/Crypto.h"
#include "client/world/SaveLoadData.h"
#include "engine/object/GameObject.h"

#include "tests/platform/http/LoopbackServer.h"
#include "tests/client/net/Stepping.h"

#include <nlohmann/json.hpp>

namespace finshot::test {
namespace {

using Json = nlohmann::ordered_json;

// The peer gives one answer to every request, whatever its method, and keeps the requests for
// Sent(). The reward list is encrypted and has id 3 before id 1, so a test can see that the client
// sorts it.
class MissionUploadTest : public WorldFixture {
protected:
    MissionUploadTest()
        : peer([](const LoopbackServer::Received&) {
              return LoopbackServer::Reply{200, Crypto::Encrypt(R"([{"id":3,"reward":30,"keyKhoBau":0,"skillData":[]},
                                                              {"id":1,"reward":10,"keyKhoBau":0,"skillData":[]}])")};
          }) {
        // Has to be set before the store sends anything. LoginRewards is static, so it is emptied
        // here and in the destructor to keep rewards from passing between tests.
        Network::Info.apiproxy.android = peer.Url("/api/");
        SaveLoadData::LoginRewards.clear();
        store = engine::GameObject::Create("SaveLoadData")->AddComponent<SaveLoadData>();
    }
    ~MissionUploadTest() override { SaveLoadData::LoginRewards.clear(); }

    // A body that cannot be decrypted becomes a null entry instead of being skipped, so the counts
    // still match the requests. The ordered JSON type keeps the keys as sent, which the pair order
    // check needs.
    std::vector<Json> Sent() {
        std::vector<Json> out;
        for (const auto& r : peer.Requests()) {
            auto plain = Crypto::Decrypt(FormField(r.body, "data"));
            out.push_back(plain ? Json::parse(*plain) : Json());
        }
        return out;
    }
    void Add(const std::string& id, int progress, int status) {
        Mission& m = store->listMission[id];
        m.id = id;
        m.progress = progress;
        m.target = 10;
        m.status = status;
    }

    LoopbackServer peer;
    SaveLoadData* store = nullptr;
};

// A mission is sent when its progress is above 0 and its status is not 1. "done" has reached its
// target of 10 but is unclaimed, so it is sent as well.
TEST_F(MissionUploadTest, OnlyUnclaimedMissionsWithProgressAreUploadedInPairOrder) {
    Add("untouched", 0, 0);
    Add("claimed", 10, 1);
    Add("running", 4, 0);
    Add("done", 10, 0);
    store->SendUpdateMission();
    ASSERT_TRUE(StepUntil(app, [&] { return peer.Requests().size() >= 2; }));
    // Gives a surplus third request time to arrive before the count is checked.
    Frames(5);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(peer.Requests()[0].target, "/api/BehindLogin");
    std::vector<std::string> ids;
    for (const auto& j : sent) {
        auto it = j.begin();
        EXPECT_EQ(it.key(), "method");
        EXPECT_EQ(j.at("method"), "updatequest");
        EXPECT_EQ((++it).key(), "questid");
        EXPECT_EQ((++it).key(), "progress");
        ids.push_back(j.at("questid"));
        // Progress travels as a string, not a number.
        EXPECT_EQ(j.at("progress"), j.at("questid") == "running" ? "4" : "10");
    }
    // The test does not fix which mission is sent first, so the ids are sorted before comparing.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"done", "running"}));
}

TEST_F(MissionUploadTest, PauseUploadsAndVersionCheckFetchesTheCheckInCycle) {
    Add("running", 4, 0);
    // Resuming must send nothing: the single upload counted at the end belongs to the pause on the
    // next line.
    store->OnApplicationPause(false);
    store->OnApplicationPause(true);
    platform::typed::Object version;
    version.PutUtfString("faceappid", "123").PutUtfString("faceapplink", "fb://page").PutUtfString("homepage", "https://example.org");
    store->SaveCheckVersion("checkversion", version);
    EXPECT_EQ(store->faceappid, "123");
    EXPECT_EQ(store->homepage, "https://example.org");
    // Waits for the parsed rewards and not just the request, since the list is filled only after
    // the reply is read.
    ASSERT_TRUE(StepUntil(app, [&] { return SaveLoadData::LoginRewards.size() == 2; }));
    EXPECT_EQ(SaveLoadData::LoginRewards[0].ID, 1);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    int rewards = 0, uploads = 0;
    for (const auto& j : sent) (j.at("method") == "getreward7day" ? rewards : uploads) += 1;
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(uploads, 1);
}

}  // namespace
}  // namespace finshot::test
